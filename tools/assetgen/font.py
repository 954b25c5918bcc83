# font.py -- draws text with the small proportional pixel font kept in tools/art/font.txt.
from . import pixelmap

NAMES = {" ": "space", ".": "dot", ",": "comma", ":": "colon", "-": "minus", "/": "slash",
         "_": "underscore", "(": "lparen", ")": "rparen", "'": "quote", "!": "bang",
         "=": "equals", "+": "plus"}
LINE_HEIGHT = 10  # 7 rows of capitals, 2 of descenders and one of air


class Font:
    def __init__(self):
        art = pixelmap.load("font.txt")
        self.glyphs = {}
        for name, rows in art.maps.items():
            self.glyphs[name[len("glyph-"):]] = rows

    def _rows(self, ch):
        return self.glyphs[NAMES.get(ch, ch)]

    def width(self, text):
        return sum(len(self._rows(ch)[0]) + 1 for ch in text) - 1 if text else 0

    def draw(self, image, x, y, text, colour):
        """Draws text with its top-left at (x, y); returns the x after the last glyph."""
        for ch in text:
            rows = self._rows(ch)
            for dy, row in enumerate(rows):
                for dx, c in enumerate(row):
                    if c == "#":
                        image.set(x + dx, y + dy, colour)
            x += len(rows[0]) + 1
        return x
