# climber.py -- the Climber's sheet: four poses in mirror pairs, with two pigtail positions.
from . import pixelmap
from .pngfile import Image

CELL = 32
POSES = ["leap", "pull", "fall", "reach"]   # cells 0/1, 2/3, 4/5, 6/7
TAILS = ["tail_hanging", "tail_flying"]     # top row, bottom row
# Where the pigtails leave the head in each pose: the left and the right side of the hair.
TAIL_ROOTS = {
    "leap": ((7, 9), (19, 9)),
    "pull": ((11, 11), (23, 11)),
    "fall": ((7, 11), (19, 11)),
    "reach": ((7, 7), (19, 7)),
}


def _tails(art, palette, pose, tail):
    rows = art.rows(tail)
    rx, ry = next((row.index("x"), y) for y, row in enumerate(rows) if "x" in row)
    (lx, ly), (qx, qy) = TAIL_ROOTS[pose]
    colours = dict(palette, x=palette["r"])  # the tie is a red band
    image = Image(CELL, CELL)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch != ".":
                image.set(lx - 1 + x - rx, ly + y - ry, colours[ch])
                image.set(qx + 1 - (x - rx), qy + y - ry, colours[ch])
    return image


def _outline(image, colour):
    out = Image(image.width, image.height)
    out.pixels = list(image.pixels)
    black = (0, 0, 0)
    for y in range(image.height):
        for x in range(image.width):
            if image.get(x, y) != black:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < image.width and 0 <= ny < image.height and image.get(nx, ny) != black:
                    out.set(x, y, colour)
                    break
    return out


def cell(pose, tail):
    art = pixelmap.load("climber.txt")
    palette = art.palette("climber")
    image = _tails(art, palette, pose, tail)
    image.paste(art.image(pose, palette, CELL, CELL), 0, 0, skip=(0, 0, 0))
    return _outline(image, palette["o"])


def build():
    sheet = Image(CELL * 8, CELL * 2)
    for row, tail in enumerate(TAILS):
        for i, pose in enumerate(POSES):
            left = cell(pose, tail)
            sheet.paste(left, CELL * 2 * i, CELL * row)
            sheet.paste(left.mirrored(), CELL * (2 * i + 1), CELL * row)
    return sheet
