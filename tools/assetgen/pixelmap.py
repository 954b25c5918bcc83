# pixelmap.py -- reads the text pixel maps in tools/art: one character a pixel, with named palettes.
#
# File layout:
#   # a comment
#   palette NAME            then lines "C r g b  words", one colour per character, up to "end"
#   map NAME                then the rows of the picture, one character a pixel, up to "end"
import os

from .pngfile import Image

ART_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "art")


class ArtFile:
    def __init__(self, palettes, maps):
        self.palettes = palettes  # name -> {char: (r, g, b)}
        self.maps = maps          # name -> [row strings]

    def palette(self, name):
        return self.palettes[name]

    def rows(self, name):
        return self.maps[name]

    def image(self, name, palette, width=None, height=None):
        """The map painted with the palette; a map narrower or shorter than width x height
        is padded with the palette's '.' colour."""
        return paint(self.maps[name], self.palettes[palette] if isinstance(palette, str) else palette,
                     width, height)


def paint(rows, palette, width=None, height=None):
    width = width or max(len(r) for r in rows)
    height = height or len(rows)
    blank = palette.get(".", (0, 0, 0))
    image = Image(width, height, blank)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch not in palette:
                raise ValueError("character %r at (%d, %d) has no colour" % (ch, x, y))
            image.set(x, y, palette[ch])
    return image


def load(filename):
    path = os.path.join(ART_DIR, filename)
    palettes, maps = {}, {}
    with open(path, encoding="ascii") as f:
        lines = [line.rstrip("\n") for line in f]
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        i += 1
        if not line or line.startswith("#"):
            continue
        kind, name = line.split()[:2]
        body = []
        while lines[i].strip() != "end":
            body.append(lines[i])
            i += 1
        i += 1
        if kind == "palette":
            entries = {}
            for entry in body:
                # "C r g b words": anything else (blank lines, notes) is skipped, so even
                # '#' can name a colour.
                fields = entry.split()
                if len(fields) >= 4 and all(v.isdigit() for v in fields[1:4]):
                    entries[fields[0]] = tuple(int(v) for v in fields[1:4])
            palettes[name] = entries
        elif kind == "map":
            maps[name] = [row.rstrip() for row in body]
        else:
            raise ValueError("%s: unknown block %r" % (path, kind))
    return ArtFile(palettes, maps)
