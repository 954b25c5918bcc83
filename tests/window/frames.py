"""frames.py -- pictures read off the screen or from the game's picture files, and the game's font to read text with.

A Frame is a rectangle of 8-bit RGB pixels held as bytes, row by row. Standard library only; the
screen is read with xwd's window dumps and the picture files are decoded by ImageMagick's convert.
"""

import re
import struct
import subprocess

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)

GLYPH_WIDTH = 8
GLYPH_HEIGHT = 16
# Lines of text are stacked 13 pixels apart, so a glyph's lowest rows may hold the next line's ink:
# their blank pixels prove nothing.
CHECKED_BLANK_ROWS = 13


def parse_ppm(data):
    """(width, height, rgb bytes) of a binary 8-bit PPM, or None."""
    if not data.startswith(b"P6"):
        return None
    fields, pos = [], 2
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(int(data[start:pos]))
    width, height, _ = fields
    rgb = data[pos + 1:pos + 1 + width * height * 3]
    return (width, height, rgb) if len(rgb) == width * height * 3 else None


def parse_xwd(data):
    """(width, height, rgb bytes) of an X window dump of a 24- or 32-bit true-colour window, or None."""
    if len(data) < 100:
        return None
    fields = struct.unpack(">25I", data[:100])
    header_size, version, _, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks, colours = fields[14:17], fields[19]
    if version != 7 or bits_per_pixel != 32:
        return None
    start = header_size + 12 * colours
    if len(data) < start + bytes_per_line * height:
        return None
    pixels = b"".join(data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width] for y in range(height))
    # Each mask picks one byte of the 32-bit pixel; find where that byte sits in memory.
    rgb = bytearray(3 * width * height)
    for channel, mask in enumerate(masks):
        shift = {0xFF: 0, 0xFF00: 1, 0xFF0000: 2, 0xFF000000: 3}.get(mask)
        if shift is None:
            return None
        offset = shift if byte_order == 0 else 3 - shift
        rgb[channel::3] = pixels[offset::4]
    return width, height, bytes(rgb)


class Frame:
    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = bytes(rgb)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def row(self, y, x0=0, x1=None):
        x1 = self.width if x1 is None else x1
        start = (y * self.width + x0) * 3
        return self.rgb[start:start + (x1 - x0) * 3]

    def crop(self, x, y, width, height):
        """The part at (x, y); None unless it lies wholly inside."""
        if x < 0 or y < 0 or x + width > self.width or y + height > self.height:
            return None
        return Frame(width, height, b"".join(self.row(y + r, x, x + width) for r in range(height)))

    def pixels(self, x0=0, y0=0, x1=None, y1=None):
        """(x, y, (r, g, b)) for every pixel of the box [x0, x1) x [y0, y1)."""
        x1 = self.width if x1 is None else x1
        y1 = self.height if y1 is None else y1
        for y in range(max(0, y0), min(self.height, y1)):
            row = self.row(y)
            for x in range(max(0, x0), min(self.width, x1)):
                yield x, y, tuple(row[x * 3:x * 3 + 3])

    def count(self, colour, x0=0, y0=0, x1=None, y1=None):
        return sum(1 for _, _, p in self.pixels(x0, y0, x1, y1) if p == colour)

    def find(self, colours):
        """(x, y) of every pixel whose colour is one of colours, row by row."""
        pattern = re.compile(b"(?=" + b"|".join(re.escape(bytes(c)) for c in colours) + b")")
        spots = []
        for match in pattern.finditer(self.rgb):
            if match.start() % 3 == 0:
                spots.append(divmod(match.start() // 3, self.width)[::-1])
        return spots

    def same_box(self, other, x0, y0, x1, y1):
        """Whether both frames hold the same pixels in the box [x0, x1) x [y0, y1)."""
        return all(self.row(y, x0, x1) == other.row(y, x0, x1) for y in range(y0, y1))

    def shrink(self, scale):
        """One pixel out of every scale x scale block: the top-left one."""
        width, height = self.width // scale, self.height // scale
        step = 3 * scale
        rows = []
        for y in range(height):
            row = self.row(y * scale)
            rows.append(bytes(b for x in range(0, width * step, step) for b in row[x:x + 3]))
        return Frame(width, height, b"".join(rows))

    def first_uneven_block(self, scale):
        """The first scale x scale block (in this frame's pixels) that is not one flat colour, or None."""
        small = self.shrink(scale)
        for y in range(small.height):
            source = small.row(y)
            expected = b"".join(source[x:x + 3] * scale for x in range(0, len(source), 3))
            for k in range(scale):
                if self.row(y * scale + k, 0, small.width * scale) != expected:
                    actual = self.row(y * scale + k, 0, small.width * scale)
                    first = next(i for i in range(len(expected)) if expected[i] != actual[i]) // 3
                    return first - first % scale, y * scale
        return None

    def save_ppm(self, path):
        with open(path, "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb)


def load_picture(path):
    """A picture file as a Frame, decoded by ImageMagick."""
    run = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, timeout=60)
    parsed = parse_ppm(run.stdout) if run.returncode == 0 else None
    if parsed is None:
        raise RuntimeError(f"cannot decode {path}: {run.stderr.decode(errors='replace')}")
    return Frame(*parsed)


class Font:
    """The game's own 8 x 16 font, as printed by the font_table tool."""

    def __init__(self, table_program):
        out = subprocess.run([table_program], stdout=subprocess.PIPE, check=True, timeout=60).stdout
        self.glyphs = {}
        for line in out.decode().splitlines():
            fields = line.split()
            self.glyphs[chr(int(fields[0]))] = [int(value, 16) for value in fields[1:]]
        if len(self.glyphs) != 95 or any(len(rows) != GLYPH_HEIGHT for rows in self.glyphs.values()):
            raise RuntimeError(f"{table_program} printed no usable font")

    def ink(self, character, column, row):
        return (self.glyphs[character][row] >> (7 - column)) & 1 == 1

    def text_mismatch(self, frame, x, y, text, colour):
        """None when frame shows text in colour with its top-left at (x, y): every inked pixel has the
        colour and no blank pixel of the checked rows has it. Otherwise where it first differs."""
        for n, character in enumerate(text):
            for row in range(GLYPH_HEIGHT):
                for column in range(GLYPH_WIDTH):
                    px, py = x + n * GLYPH_WIDTH + column, y + row
                    if not (0 <= px < frame.width and 0 <= py < frame.height):
                        continue
                    ink = self.ink(character, column, row)
                    if not ink and row >= CHECKED_BLANK_ROWS:
                        continue
                    if ink != (frame.pixel(px, py) == colour):
                        return (f"{text!r} at ({x}, {y}): character {n} {character!r} differs at ({px}, {py}), "
                                f"which is {frame.pixel(px, py)}")
        return None

    def read(self, frame, x, y, count, colour, alphabet):
        """The characters of alphabet shown one after another from (x, y), up to count of them,
        stopping at the first cell that shows none of them."""
        text = ""
        for n in range(count):
            cell_x = x + n * GLYPH_WIDTH
            match = next((c for c in alphabet
                          if self.text_mismatch(frame, cell_x, y, c, colour) is None), None)
            if match is None:
                break
            text += match
        return text

    def right_field(self, text, width):
        """The last width characters of text, padded on the left with blanks."""
        return text[-width:].rjust(width)
