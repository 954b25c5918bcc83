# pngfile.py -- writes and reads the palette PNGs of the game, byte for byte reproducibly.
import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


class Image:
    """A picture as a grid of (r, g, b) tuples, row by row."""

    def __init__(self, width, height, fill=(0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [fill] * (width * height)

    def get(self, x, y):
        return self.pixels[y * self.width + x]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = colour

    def row(self, y):
        return self.pixels[y * self.width:(y + 1) * self.width]

    def paste(self, other, left, top, skip=None):
        """Copies other onto this picture; pixels equal to skip are left out."""
        for y in range(other.height):
            for x in range(other.width):
                c = other.get(x, y)
                if c != skip:
                    self.set(left + x, top + y, c)

    def mirrored(self):
        out = Image(self.width, self.height)
        for y in range(self.height):
            for x in range(self.width):
                out.set(self.width - 1 - x, y, self.get(x, y))
        return out

    def colours(self):
        return sorted(set(self.pixels))


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_palette_png(image, bit_depth):
    """A colour-type-3 PNG with no transparency chunk. The palette is the picture's colours
    sorted by value, so black (when present) is entry 0 and the output never depends on
    the order the picture was painted in."""
    palette = image.colours()
    if len(palette) > (1 << bit_depth):
        raise ValueError("%d colours do not fit a %d-bit palette" % (len(palette), bit_depth))
    index = {c: i for i, c in enumerate(palette)}
    raw = bytearray()
    per_byte = 8 // bit_depth
    for y in range(image.height):
        raw.append(0)  # filter: none, the usual choice for palette pictures
        row = [index[c] for c in image.row(y)]
        for start in range(0, len(row), per_byte):
            byte = 0
            group = row[start:start + per_byte]
            for i in range(per_byte):
                value = group[i] if i < len(group) else 0
                byte = (byte << bit_depth) | value
            raw.append(byte)
    header = struct.pack(">IIBBBBB", image.width, image.height, bit_depth, 3, 0, 0, 0)
    plte = b"".join(struct.pack("BBB", *c) for c in palette)
    return (SIGNATURE + _chunk(b"IHDR", header) + _chunk(b"PLTE", plte)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + _chunk(b"IEND", b""))


def encode_rgb_png(image):
    """A plain 8-bit RGB PNG, for review sheets with more colours than a palette holds."""
    raw = bytearray()
    for y in range(image.height):
        raw.append(0)
        for c in image.row(y):
            raw.extend(c)
    header = struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)
    return (SIGNATURE + _chunk(b"IHDR", header)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + _chunk(b"IEND", b""))


def chunks(data):
    """The (type, body) pairs of a PNG file, in order."""
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG file")
    pos = 8
    out = []
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        out.append((kind, data[pos + 8:pos + 8 + length]))
        pos += 12 + length
    return out


def _unfilter(raw, width_bytes, height, bpp):
    rows = []
    prev = bytearray(width_bytes)
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + width_bytes])
        pos += 1 + width_bytes
        for i in range(width_bytes):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        prev = line
    return rows


def decode_png(data):
    """Reads a non-interlaced palette (depth 1-8) or 8-bit RGB PNG back into an Image."""
    parts = chunks(data)
    header = dict(parts)[b"IHDR"]
    width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if interlace or colour_type not in (2, 3):
        raise ValueError("unsupported PNG layout")
    raw = zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT"))
    image = Image(width, height)
    if colour_type == 3:
        plte = dict(parts)[b"PLTE"]
        palette = [tuple(plte[i:i + 3]) for i in range(0, len(plte), 3)]
        rows = _unfilter(raw, (width * depth + 7) // 8, height, 1)
        mask = (1 << depth) - 1
        for y, line in enumerate(rows):
            for x in range(width):
                bit = x * depth
                value = (line[bit // 8] >> (8 - depth - bit % 8)) & mask
                image.set(x, y, palette[value])
    else:
        rows = _unfilter(raw, width * 3, height, 3)
        for y, line in enumerate(rows):
            for x in range(width):
                image.set(x, y, tuple(line[3 * x:3 * x + 3]))
    return image
