# icon.py -- the game's icon: the climber hanging on a patch of sky, or at 16 pixels the grapnel alone; and the page's home-screen icons.
import math

from . import climber, hook, sky
from .pngfile import Image

SIZES = [16, 24, 32, 48, 64, 128, 256]
RIM = (0, 56, 150)  # a deep blue edge keeps the patch apart from a light panel


def _sky_patch(size, rim=True):
    """Sky as the game shows it, its whole gradient squeezed into the patch, with a rim or to the edges."""
    patch = Image(size, size)
    for y in range(size):
        g = round(sky.TOP_GREEN + (sky.BOTTOM_GREEN - sky.TOP_GREEN) * y / max(1, size - 1))
        for x in range(size):
            edge = rim and (x in (0, size - 1) or y in (0, size - 1))
            patch.set(x, y, RIM if edge else (0, g, 255))
    return patch


def _enlarged(image, factor):
    out = Image(image.width * factor, image.height * factor)
    for y in range(out.height):
        for x in range(out.width):
            out.set(x, y, image.get(x // factor, y // factor))
    return out


def _cropped(image):
    """The image cut down to the box around its drawn (not black) pixels."""
    drawn = [(x, y) for y in range(image.height) for x in range(image.width) if image.get(x, y) != (0, 0, 0)]
    x0, y0 = min(x for x, _ in drawn), min(y for _, y in drawn)
    x1, y1 = max(x for x, _ in drawn) + 1, max(y for _, y in drawn) + 1
    out = Image(x1 - x0, y1 - y0)
    out.paste(image, -x0, -y0)
    return out


def _motif(size):
    """The picture on the patch at 1:1: the grapnel below 32 pixels, the climber from there up."""
    if size < 32:
        return _cropped(hook.frames()[2])
    return _cropped(climber.cell("pull", "tail_hanging"))


def _centred(patch, motif, factor):
    picture = _enlarged(motif, max(1, factor))
    size = patch.width
    patch.paste(picture, (size - picture.width) // 2, (size - picture.height + 1) // 2, skip=(0, 0, 0))
    return patch


def build(size):
    motif = _motif(size)
    # The largest whole enlargement that leaves the rim free, centred.
    inside = size - 2
    return _centred(_sky_patch(size), motif, min(inside // motif.width, inside // motif.height))


def build_maskable(size):
    """Sky to the edges, the climber inside the middle circle (four fifths of the width) that every mask keeps."""
    motif = _motif(size)
    return _centred(_sky_patch(size, rim=False), motif, int(size * 0.8 / math.hypot(motif.width, motif.height)))


def build_touch(size):
    """Sky to the edges for the rounded corners iOS cuts, the climber within the middle four fifths."""
    motif = _motif(size)
    inside = size * 4 // 5
    return _centred(_sky_patch(size, rim=False), motif, min(inside // motif.width, inside // motif.height))


# The page's icons for a phone's home screen: (file name, builder).
PAGE_ICONS = [
    ("icon-192.png", lambda: build(192)),
    ("icon-512.png", lambda: build(512)),
    ("icon-maskable-512.png", lambda: build_maskable(512)),
    ("apple-touch-icon.png", lambda: build_touch(180)),
]
