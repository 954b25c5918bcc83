"""picture.py -- finding the game's picture on a whole output's screenshot, and telling sharp from blurred.

A compositor places the window where it likes and draws its own title bar and shadows around it, so
the picture is found by what it shows: the title screen's score lines, which never move, scaled by a
whole factor. A sharp picture is every game pixel a flat N x N block of device pixels, each in a
colour the game draws; a picture scaled by the compositor's filter has colours between them.
"""

import os

from frames import load_picture
from harness import NotYet
from view import HEIGHT, WIDTH

SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# The title screen at twice its size, as the headless backend draws it (docs/title.png), and the
# part of it that every launch shows the same: the score lines' corner, (x0, y0, x1, y1) exclusive.
TITLE = os.path.join(SOURCE_DIR, "docs", "title.png")
CORNER = (0, 0, 110, 34)
# A row of the corner with the most ink of "HI SCORE:", searched for first.
KEY_ROW = 8
# Whole factors a picture may be shown at on the outputs the checks use.
FACTORS = range(1, 13)


def _title():
    frame = load_picture(TITLE)
    return frame.shrink(frame.width // WIDTH)


_reference = None
_palette = None


def reference():
    """The title screen at 1:1."""
    global _reference
    if _reference is None:
        _reference = _title()
    return _reference


def game_colours():
    """The colours of the game's pictures, of its two reference frames (text, sky, clear colour) and the
    letterbox's black, the aim marker's red and blue: all it draws but for its clouds' sub-pixel blends."""
    global _palette
    if _palette is None:
        colours = {(0, 0, 0), (255, 0, 0), (0, 0, 255)}
        graphics = os.path.join(SOURCE_DIR, "graphics")
        files = [os.path.join(graphics, name) for name in os.listdir(graphics) if name.endswith(".png")]
        files += [TITLE, os.path.join(SOURCE_DIR, "docs", "climb.png")]
        for path in files:
            frame = load_picture(path)
            colours.update(frame.rgb[i:i + 3] for i in range(0, len(frame.rgb), 3))
        _palette = {tuple(c) for c in colours}
    return _palette


def locate(frame, factors=FACTORS):
    """(factor, left, top) of the title screen's corner shown sharp at a whole factor, or None."""
    corner = reference().crop(CORNER[0], CORNER[1], CORNER[2] - CORNER[0], CORNER[3] - CORNER[1])
    for factor in factors:
        key = b"".join(corner.row(KEY_ROW)[i:i + 3] * factor for i in range(0, corner.width * 3, 3))
        start = 0
        while (found := frame.rgb.find(key, start)) >= 0:
            start = found + 1
            if found % 3:
                continue
            y, x = divmod(found // 3, frame.width)
            top = y - KEY_ROW * factor
            if x + corner.width * factor > frame.width or top < 0:
                continue
            part = frame.crop(x, top, corner.width * factor, corner.height * factor)
            if part is not None and part.first_uneven_block(factor) is None and part.shrink(factor).rgb == corner.rgb:
                return factor, x, top
    return None


def solid_picture(frame, factor, left, top):
    """The game's picture at 1:1 when every one of its pixels shows as one flat factor x factor block,
    else NotYet saying where it does not. (Any filtering, or a scale that is not whole in device pixels,
    leaves blocks of mixed colours; the colours themselves cannot be listed, since the game blends its
    clouds at sub-pixel positions, so the exact colours are checked on the still corner by locate.)"""
    if frame is None:
        return NotYet("no screenshot")
    picture = frame.crop(left, top, WIDTH * factor, HEIGHT * factor)
    if picture is None:
        return NotYet(f"the picture at {factor} times from ({left}, {top}) runs off the output")
    uneven = picture.first_uneven_block(factor)
    if uneven is not None:
        return NotYet(f"the {factor} x {factor} block at {uneven} of the picture is not one colour")
    return picture.shrink(factor)


def letterboxed(frame, factor, left, top, width, height, pointer=None):
    """Whether the output's box (0, 0, width, height) is black outside the picture at (left, top), but
    for the box pointer (x0, y0, x1, y1) where the compositor may draw the pointer."""
    right, bottom = left + WIDTH * factor, top + HEIGHT * factor
    black = bytes(3 * width)
    for y in range(height):
        row = frame.row(y, 0, width)
        if pointer is not None and pointer[1] <= y < pointer[3]:
            row = row[:3 * pointer[0]] + black[3 * pointer[0]:3 * pointer[2]] + row[3 * pointer[2]:]
        if y < top or y >= bottom:
            if row != black:
                return NotYet(f"row {y} above or below the picture is not black")
        elif row[:3 * left] != black[:3 * left] or row[3 * right:] != black[3 * right:]:
            return NotYet(f"row {y} beside the picture is not black")
    return True


def sharpness(frame, left, top, width, height, block):
    """(share of the box's pixels in colours the game never draws, share of its block x block squares
    holding more than one colour): both 0 for a picture scaled sharp by that whole factor."""
    palette = game_colours()
    box = frame.crop(left, top, width, height)
    pixels = [p for _, _, p in box.pixels()]
    foreign = sum(1 for p in pixels if p not in palette) / len(pixels)
    blocks = mixed = 0
    for y in range(0, height - block + 1, block):
        rows = [box.row(y + k) for k in range(block)]
        for x in range(0, (width - block + 1) * 3, 3 * block):
            colours = {row[x + i:x + i + 3] for row in rows for i in range(0, 3 * block, 3)}
            blocks += 1
            mixed += len(colours) > 1
    return foreign, mixed / max(1, blocks)
