# hook.py -- the grappling hook strip: five headings from left to right, drawn from tools/art/hook.txt.
from . import pixelmap
from .pngfile import Image

CELL = 16


def frames():
    art = pixelmap.load("hook.txt")
    left = art.image("left", "hook", CELL, CELL)
    up_left = art.image("up_left", "hook", CELL, CELL)
    up = art.image("up", "hook", CELL, CELL)
    # A rebound mirrors the heading, so the right-hand frames are exact mirror images.
    return [left, up_left, up, up_left.mirrored(), left.mirrored()]


def build():
    strip = Image(CELL * 5, CELL)
    for i, frame in enumerate(frames()):
        strip.paste(frame, CELL * i, 0)
    return strip
