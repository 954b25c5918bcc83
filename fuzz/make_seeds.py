#!/usr/bin/env python3
"""make_seeds.py -- writes the small hand-made starting inputs of the fuzz targets into fuzz/seeds/.

The real pictures, sounds and recorded runs of the game are added by tools/fuzz.sh at run time; these cover
what they do not: other PNG colour types and depths, interlacing, transparency chunks, damaged and oversized
headers; WAVE files with extra, odd-sized, missing, misplaced or cut-short chunks and other sample formats;
recorded runs at the limits of the format and just past them; the browser build's unpacked pictures, whole,
cut short and with every kind of record.
Only the standard library is used, and the output is the same on every run.

    python3 fuzz/make_seeds.py            # rewrites fuzz/seeds/picture, sound, unpacked_picture and recorded_run
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


# --- PNG ---------------------------------------------------------------------------------

def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def png(width, height, depth, colour, rows, palette=None, trns=None, interlace=0, extra=b""):
    """rows: the raw scanlines, each already with its filter byte."""
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))
    if palette is not None:
        out += chunk(b"PLTE", bytes(palette))
    if trns is not None:
        out += chunk(b"tRNS", bytes(trns))
    out += extra
    out += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    out += chunk(b"IEND", b"")
    return out


def adam7(width, height, pixel):
    """The scanlines of an interlaced image, pass by pass; pixel(x, y) gives one pixel's bytes."""
    rows = []
    for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)):
        xs = range(x0, width, dx)
        if not xs:
            continue
        for y in range(y0, height, dy):
            rows.append(b"\x00" + b"".join(pixel(x, y) for x in xs))
    return rows


def settings(mode, cell_w=0, cell_h=0, first=0, count=1, mask=(0, 0, 0), x=0, y=0, view=0):
    """The 16 bytes the picture target reads after the file: how to cut and where to draw."""
    return struct.pack("<BHHHB3BhhB", mode, cell_w, cell_h, first, count, *mask, x, y, view)


def picture_seeds():
    grey_ramp = [bytes([0]) + bytes(range(i * 4, i * 4 + 4)) for i in range(4)]
    palette16 = [v for i in range(16) for v in (i * 16, 255 - i * 16, (i * 40) % 256)]
    palette16[0:3] = [0, 0, 0]
    nibbles = [bytes([0, 0x01, 0x23, 0x45, 0x67]), bytes([0, 0x89, 0xAB, 0xCD, 0xEF])]
    seeds = {
        # One opaque-or-mask pixel, palette of one entry.
        "palette8-1x1": png(1, 1, 8, 3, [b"\x00\x00"], palette=[0, 255, 255]) + settings(0x02, mask=(0, 255, 255)),
        # A 4-bit palette strip of two 4 x 2 cells, drawn filtered at a fraction.
        "palette4-8x2-strip": png(8, 2, 4, 3, [bytes([0, 0x01, 0x23, 0x45, 0x67]), bytes([1, 0x11, 0x11, 0x11, 0x11])],
                                  palette=palette16) + settings(0x07, 5, 3, 1, 3, x=80, y=-44, view=0x31),
        # Greyscale, 8-bit, every scanline filter in turn.
        "grey8-4x4-filters": png(4, 4, 8, 0, [bytes([f]) + bytes(range(f * 9, f * 9 + 4)) for f in range(4)])
                             + settings(0x11, 3, 3, 0, 2, x=-12, y=1000),
        "grey1-8x3": png(8, 3, 1, 0, [b"\x00\xa5", b"\x00\x5a", b"\x00\xff"]) + settings(0x23),
        "grey-alpha8-2x3": png(2, 3, 8, 4, [b"\x00\x10\x80\x20\xff"] * 3) + settings(0x02),
        "rgb16-2x2": png(2, 2, 16, 2, [b"\x00" + bytes(range(12)), b"\x02" + bytes(range(12, 24))])
                     + settings(0x06, x=1919, y=2560),
        "rgba8-3x1": png(3, 1, 8, 6, [b"\x00\xff\x00\x00\xff\x00\xff\x00\x7f\x00\x00\xff\x00"]) + settings(0x82),
        "rgb8-5x5-interlaced": png(5, 5, 8, 2, adam7(5, 5, lambda x, y: bytes([x * 50, y * 50, (x * y * 9) % 256])),
                                   interlace=1) + settings(0x09, 0xFFFF, 2, 7, 0xFE),
        "palette8-trns": png(2, 2, 8, 3, [b"\x00\x00\x01", b"\x00\x01\x00"], palette=[0, 0, 0, 255, 0, 0],
                             trns=[0]) + settings(0x03, 1, 1, 0, 4),
        "palette-with-text": png(2, 1, 8, 3, [b"\x00\x00\x01"], palette=[1, 2, 3, 4, 5, 6],
                                 extra=chunk(b"tEXt", b"Comment\x00skyhook")) + settings(0x02),
        "grey4-ramp": png(8, 4, 4, 0, nibbles * 2) + settings(0x41, 2, 2, 3, 5, mask=(0x11, 0x11, 0x11)),
        "grey8-ramp": png(4, 4, 8, 0, grey_ramp) + settings(0x13, 1, 1, 0, 16, x=-3, y=-3, view=0xFF),
    }
    base = seeds["palette4-8x2-strip"][:-16]
    # Damaged files: cut short, a bad checksum, no image data, a header claiming a huge image.
    seeds["cut-short"] = base[:45] + settings(0x01)
    bad_crc = bytearray(base)
    bad_crc[29] ^= 0xFF
    seeds["bad-crc"] = bytes(bad_crc) + settings(0)
    seeds["no-idat"] = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 0, 0, 0, 0))
                        + chunk(b"IEND", b"") + settings(0))
    seeds["huge-header"] = png(5000, 1, 8, 0, [b"\x00" + bytes(5000)]) + settings(0)
    seeds["widest-allowed"] = png(4096, 1, 1, 0, [b"\x00" + bytes(512)]) + settings(0x19, 0x8000, 1, 0, 0x40)
    seeds["short-idat"] = png(16, 16, 8, 0, [b"\x00" + bytes(16)] * 3) + settings(0)
    seeds["signature-only"] = b"\x89PNG\r\n\x1a\n" + settings(0)
    # A text chunk whose length claims 1.7 GB in a file of a hundred bytes: once made libpng zero a buffer
    # that size before finding the data missing.
    text = seeds["palette-with-text"][:-16]
    at = text.index(b"tEXt") - 4
    seeds["text-chunk-claims-gigabytes"] = text[:at] + b"\x6b\x00\x00\x0f" + text[at + 4:] + settings(0xFA)
    # The last chunk's checksum cut short by one to four bytes.
    for cut in range(1, 5):
        seeds[f"checksum-short-by-{cut}"] = base[:-cut] + settings(0)
    # The largest sides allowed, and one pixel more.
    seeds["tallest-allowed"] = png(1, 4096, 1, 0, [b"\x00\x80"] * 4096) + settings(0x19, 1, 0x8000, 0, 0x40)
    seeds["one-too-wide"] = png(4097, 1, 1, 0, [b"\x00" + bytes(513)]) + settings(0)
    seeds["one-too-tall"] = png(1, 4097, 1, 0, [b"\x00\x00"] * 4097) + settings(0)
    return seeds


# --- WAVE --------------------------------------------------------------------------------

def riff(chunks, size_fix=None):
    body = b"WAVE" + b"".join(chunks)
    size = len(body) if size_fix is None else size_fix
    return b"RIFF" + struct.pack("<I", size) + body


def wave_chunk(kind, body, declared=None):
    length = len(body) if declared is None else declared
    pad = b"\x00" if len(body) % 2 else b""
    return kind + struct.pack("<I", length) + body + pad


def fmt(tag=1, channels=1, rate=8000, bits=16, extra=None):
    align = channels * bits // 8
    body = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    if extra is not None:
        body += struct.pack("<H", len(extra)) + extra
    return wave_chunk(b"fmt ", body)


def pcm_format(tag=1, channels=1, rate=8000, align=2, bits=16):
    """The 16 bytes every format chunk starts with, the block alignment as given."""
    return struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)


def bare_chunk(kind, body):
    """A chunk with no pad byte, as a file that ends with it."""
    return kind + struct.pack("<I", len(body)) + body


def samples(count, step=997):
    return b"".join(struct.pack("<h", ((i * step) % 65536) - 32768) for i in range(count))


def sound_seeds():
    data = wave_chunk(b"data", samples(16))
    extensible = struct.pack("<HI", 16, 4) + bytes.fromhex("0100000000001000800000aa00389b71")
    pcm_one = bare_chunk(b"data", struct.pack("<4h", 1, 32767, -32768, 4660))
    return {
        "pcm16-mono": riff([fmt(), data]),
        "pcm16-with-list": riff([fmt(rate=44100), wave_chunk(b"LIST", b"INFOISFT\x05\x00\x00\x00sky\x00\x00\x00"), data]),
        "odd-chunk-padded": riff([fmt(rate=22050), wave_chunk(b"junk", b"abc"), data]),
        "fmt-with-extension": riff([fmt(extra=b""), data]),
        "extensible": riff([fmt(tag=0xFFFE, extra=extensible), data]),
        "stereo": riff([fmt(channels=2), data]),
        "pcm8": riff([fmt(bits=8), wave_chunk(b"data", bytes(range(32)))]),
        "float32": riff([fmt(tag=3, bits=32), wave_chunk(b"data", bytes(64))]),
        "mulaw": riff([fmt(tag=7, bits=8), wave_chunk(b"data", bytes(range(64)))]),
        "data-before-fmt": riff([data, fmt()]),
        "data-cut-short": riff([fmt(), wave_chunk(b"data", samples(4), declared=4000)]),
        "no-data": riff([fmt()]),
        "empty-data": riff([fmt(), wave_chunk(b"data", b"")]),
        "one-byte-data": riff([fmt(), wave_chunk(b"data", b"\x01")]),
        "zero-rate": riff([fmt(rate=0), data]),
        "riff-size-wrong": riff([fmt(), data], size_fix=0xFFFFFFF0),
        "header-only": b"RIFF\x04\x00\x00\x00WAVE",
        # Format chunks too short for their fields, ending the file or followed by samples whose first one
        # reads as 1 (PCM), should it be taken for the extensible sub-format.
        "fmt-14-ending-file": riff([bare_chunk(b"fmt ", pcm_format()[:14])]),
        "fmt-15-ending-file": riff([bare_chunk(b"fmt ", pcm_format()[:15])]),
        "fmt-14-before-data": riff([bare_chunk(b"fmt ", pcm_format()[:14]), pcm_one]),
        "extensible-fmt-16-ending-file": riff([bare_chunk(b"fmt ", pcm_format(tag=0xFFFE))]),
        "extensible-fmt-16-before-data": riff([bare_chunk(b"fmt ", pcm_format(tag=0xFFFE)), pcm_one]),
        "extensible-fmt-38": riff([bare_chunk(b"fmt ", (pcm_format(tag=0xFFFE) + struct.pack("<H", 22) + extensible)[:38]), pcm_one]),
        # Sample sizes and alignments that disagree.
        "pcm24-align2": riff([bare_chunk(b"fmt ", pcm_format(bits=24)), pcm_one]),
        "pcm32-align2": riff([bare_chunk(b"fmt ", pcm_format(bits=32)), pcm_one]),
        "pcm16-align4": riff([bare_chunk(b"fmt ", pcm_format(align=4)), pcm_one]),
        "pcm16-align1": riff([bare_chunk(b"fmt ", pcm_format(align=1)), pcm_one]),
    }


# --- Recorded runs ----------------------------------------------------------------------

def recorded_run_seeds():
    head = "skyhook-run 1\nseed 4242\n"
    return {
        "every-kind": head + "1 click\n95 mouse 40 120 click\n300 key 32\n400 down 27\n401 up 27\n"
                             "420 stick -32768 32767 down 256\n421 up 256 stick 0 0\npasses 5000\n",
        "stick-too-far": head + "3 stick 32768 0\npasses 3\n",
        "stick-twice": head + "3 stick 1 2 stick 3 4\npasses 3\n",
        "far-mouse": head + "7 mouse -100000 100000 key 9 key 9\npasses 7\n",
        "no-input": head + "passes 0\n",
        "largest": "skyhook-run 1\nseed 4294967295\n100000000 key 511\npasses 100000000\n",
        "crlf": head.replace("\n", "\r\n") + "passes 1\r\n",
        "no-final-newline": head + "passes 3",
        "leading-zero": head + "01 click\npasses 3\n",
        "double-blank": head + "1  click\npasses 3\n",
        "pass-beyond": head + "9 click\npasses 3\n",
        "falling-passes": head + "5 click\n4 click\npasses 9\n",
        "mouse-twice": head + "2 mouse 1 2 mouse 3 4\npasses 9\n",
        "minus-zero": head + "2 mouse -0 4\npasses 9\n",
        "version-2": "skyhook-run 2\nseed 1\npasses 1\n",
        "overflow": head + "4294967296 click\npasses 4294967297\n",
    }


# --- Unpacked pictures (the browser build's) -----------------------------------------------

def unpacked(width, height, colours, code):
    """A palette picture: colours as 0xRRGGBB, code the PackBits-coded colour numbers."""
    return b"SKYPIXEL" + struct.pack("<III", width, height, len(colours)) + b"".join(
        struct.pack("<I", c) for c in colours) + bytes(code)


def unpacked_picture_seeds():
    return {
        "one-pixel": unpacked(1, 1, [0x0A4C75], [0, 0]),
        "run-then-literal": unpacked(3, 2, [0x102030, 0x405060, 0x708090, 0xA0B0C0], [254, 0, 2, 1, 2, 3]),
        "longest-run": unpacked(128, 1, [0xFFFFFF], [129, 0]),
        "no-op-record": unpacked(2, 1, [0, 0xFF00FF], [128, 1, 0, 1]),
        "every-pixel": b"SKYPIXEL" + struct.pack("<III", 2, 2, 0) + struct.pack("<IIII", 1, 0xFFFFFF, 0x00FF00, 7),
        "cut-short": unpacked(3, 2, [0x102030, 0x405060], [254, 0, 2, 1]),
        "png-signature": b"\x89PNG\r\n\x1a\n" + bytes(12),
    }


def write(folder, seeds):
    path = os.path.join(HERE, "seeds", folder)
    os.makedirs(path, exist_ok=True)
    for old in os.listdir(path):
        os.remove(os.path.join(path, old))
    for name, content in sorted(seeds.items()):
        with open(os.path.join(path, name), "wb") as out:
            out.write(content)


def main():
    write("picture", picture_seeds())
    write("sound", sound_seeds())
    write("unpacked_picture", unpacked_picture_seeds())
    write("recorded_run", {name: text.encode() for name, text in recorded_run_seeds().items()})
    return 0


if __name__ == "__main__":
    sys.exit(main())
