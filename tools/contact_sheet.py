#!/usr/bin/python3
# contact_sheet.py -- review sheets of the game's pictures: every picture and cell enlarged,
# the climber's cells on the sky, and mock screens that put the pictures together at 1:1.
#
# Usage: /usr/bin/python3 tools/contact_sheet.py OUTDIR [ASSETDIR]
# Reads ASSETDIR/graphics (default: this repository) and writes OUTDIR/contact-sheet.png,
# OUTDIR/climber-sheet.png and OUTDIR/scene-sheet.png.
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen.font import Font  # noqa: E402
from assetgen.pngfile import Image, decode_png, encode_rgb_png  # noqa: E402

NEUTRAL = (112, 112, 112)
LABEL = (255, 255, 255)
BLACK = (0, 0, 0)
CYAN = (0, 255, 255)
SHEET_WIDTH = 1480
GAP = 12

# (file, cell width, cell height); the strips are shown cell by cell.
PICTURES = [
    ("angles", 81, 41), ("brick", 20, 18), ("hook", 16, 16), ("gameover", 196, 40),
    ("cloud1", 221, 96), ("cloud2", 142, 96), ("cloud3", 184, 96), ("cloud4", 222, 96),
    ("cloud5", 240, 96), ("sprite", 32, 32), ("welcome", 190, 191), ("boss", 240, 320),
    ("back", 240, 320),
]


def load(assets, name):
    with open(os.path.join(assets, "graphics", name + ".png"), "rb") as f:
        return decode_png(f.read())


def crop(image, left, top, width, height):
    out = Image(width, height)
    for y in range(height):
        for x in range(width):
            out.set(x, y, image.get(left + x, top + y))
    return out


def enlarge(image, scale, transparent, background):
    out = Image(image.width * scale, image.height * scale)
    for y in range(image.height):
        for x in range(image.width):
            c = image.get(x, y)
            if c == transparent:
                c = background
            for dy in range(scale):
                for dx in range(scale):
                    out.set(x * scale + dx, y * scale + dy, c)
    return out


def cells(image, cw, ch):
    return [crop(image, cx * cw, cy * ch, cw, ch)
            for cy in range(image.height // ch) for cx in range(image.width // cw)]


def shelf(items, font, background):
    """Lays labelled images out left to right in rows; returns the sheet."""
    placed, x, y, row_height = [], GAP, GAP, 0
    for label, picture in items:
        w = max(picture.width, font.width(label))
        h = picture.height + 12
        if x + w > SHEET_WIDTH - GAP and x > GAP:
            x, y, row_height = GAP, y + row_height + GAP, 0
        placed.append((x, y, label, picture))
        x += w + GAP
        row_height = max(row_height, h)
    sheet = Image(SHEET_WIDTH, y + row_height + GAP, background)
    for x, y, label, picture in placed:
        font.draw(sheet, x, y, label, LABEL)
        sheet.paste(picture, x, y + 12)
    return sheet


def contact_sheet(assets, font):
    items = []
    for name, cw, ch in PICTURES:
        image = load(assets, name)
        transparent = CYAN if name == "welcome" else BLACK
        parts = cells(image, cw, ch)
        for i, part in enumerate(parts):
            label = name if len(parts) == 1 else "%s %d" % (name, i)
            items.append((label, enlarge(part, 3, transparent, NEUTRAL)))
    return shelf(items, font, NEUTRAL)


def composite(target, picture, left, top, transparent):
    for y in range(picture.height):
        for x in range(picture.width):
            c = picture.get(x, y)
            if c != transparent:
                target.set(left + x, top + y, c)


def climber_sheet(assets, font):
    sky = load(assets, "back")
    sprite = load(assets, "sprite")
    items = []
    for i, part in enumerate(cells(sprite, 32, 32)):
        backdrop = crop(sky, 40 + 8 * (i % 8), 60 + 100 * (i // 8), 32, 32)
        composite(backdrop, part, 0, 0, BLACK)
        items.append(("cell %d" % i, enlarge(backdrop, 4, None, None)))
    strip = crop(sky, 0, 0, 256, 64)
    composite(strip, sprite, 0, 0, BLACK)
    items.append(("1:1", strip))
    return shelf(items, font, NEUTRAL)


def screen(assets, kind):
    """A mock 240 x 320 frame of the game built from the pictures, at 1:1."""
    frame = load(assets, "back")
    clip = Image(240, 64)
    for x in range(240):
        for y in range(64):
            clip.set(x, y, frame.get(x, 256 + y))
    for k, base in zip(range(1, 6), (272, 268, 264, 260, 256)):
        cloud = load(assets, "cloud%d" % k)
        for left in range(-(k * 37) % cloud.width - cloud.width, 240, cloud.width):
            composite(clip, cloud, left, base - 256, BLACK)
    composite(frame, clip, 0, 256, None)
    if kind == "boss":
        frame = Image(240, 320, (10, 76, 117))
        composite(frame, load(assets, "boss"), 0, 0, BLACK)
        return frame
    brick = load(assets, "brick")
    if kind == "play":
        for lx, ly, n in ((40, 60, 3), (120, 190, 2), (0, 130, 1), (160, 20, 4)):
            for b in range(n):
                composite(frame, brick, lx + 20 * b, ly, None)
    composite(frame, load(assets, "angles"), 81, 270, BLACK)
    hook = cells(load(assets, "hook"), 16, 16)
    sprite = cells(load(assets, "sprite"), 32, 32)
    if kind == "play":
        for i, (hx, hy) in enumerate(((30, 240), (60, 215), (96, 206), (150, 215), (190, 240))):
            composite(frame, hook[i], hx - 8, hy - 8, BLACK)
        composite(frame, sprite[2], 100, 120, BLACK)
        composite(frame, sprite[13], 30, 170, BLACK)
        composite(frame, sprite[6], 180, 90, BLACK)
    else:
        composite(frame, sprite[0], 120 - 16, 278 - 16, BLACK)
    if kind == "title":
        composite(frame, load(assets, "welcome"), 25, 40, CYAN)
    if kind == "results":
        composite(frame, load(assets, "gameover"), 22, 50, BLACK)
    return frame


def scene_sheet(assets, font):
    items = [(kind, screen(assets, kind)) for kind in ("title", "play", "results", "boss")]
    items += [(kind + " x2", enlarge(screen(assets, kind), 2, None, None)) for kind in ("title", "play")]
    return shelf(items, font, NEUTRAL)


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write("usage: %s OUTDIR [ASSETDIR]\n" % argv[0])
        return 2
    out = argv[1]
    assets = argv[2] if len(argv) == 3 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.makedirs(out, exist_ok=True)
    font = Font()
    for name, build in (("contact-sheet.png", contact_sheet), ("climber-sheet.png", climber_sheet),
                        ("scene-sheet.png", scene_sheet)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(encode_rgb_png(build(assets, font)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
