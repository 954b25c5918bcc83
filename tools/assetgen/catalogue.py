# catalogue.py -- which file is built by what: every picture with its palette depth, every sound.
from . import boss, brick, climber, clouds, dial, gameover, hook, icon, sky, sounds, welcome
from .pngfile import encode_palette_png


def pictures():
    """(file name, bit depth, builder) for each picture, in the game's loading order."""
    out = [
        ("graphics/angles.png", 8, dial.build),
        ("graphics/brick.png", 8, brick.build),
        ("graphics/boss.png", 4, boss.build),
        ("graphics/back.png", 8, sky.build),
    ]
    for name in clouds.names():
        out.append(("graphics/%s.png" % name, 8, lambda n=name: clouds.build(n)))
    out.append(("graphics/hook.png", 4, hook.build))
    out.append(("graphics/sprite.png", 8, climber.build))
    out.append(("graphics/gameover.png", 4, gameover.build))
    out.append(("graphics/welcome.png", 8, welcome.build))
    return out


def icons():
    """(file name, builder) for each size of the game's icon: installed, and one size shown by the window."""
    return [("graphics/icons/%d.png" % size, lambda s=size: icon.build(s)) for size in icon.SIZES]


def page_icons():
    """(file name, builder) for each home-screen icon of the web page, apart from the installed sizes."""
    return [("graphics/page/" + name, build) for name, build in icon.PAGE_ICONS]


def all_files():
    for name, depth, build in pictures():
        yield name, encode_palette_png(build(), depth)
    for name, build in icons() + page_icons():
        yield name, encode_palette_png(build(), 8)
    yield from sounds.all_files()
