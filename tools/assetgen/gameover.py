# gameover.py -- the GAME OVER sign: chamfered block capitals, bevel-lit, in a thick dark outline.
from . import pixelmap
from .pngfile import Image

WIDTH, HEIGHT = 196, 40
BLOCK = 4
STEEL = (128, 165, 202)
STEEL_LIGHT = (184, 210, 234)
STEEL_DARK = (86, 120, 160)
OUTLINE = (0, 53, 88)
TOP = 6             # first row of letter face
LETTER_GAP = 3
WORD_GAP = 10


def _block_pixel(ch, i, j):
    """Whether pixel (i, j) of a 4 x 4 block drawn as ch is part of the letter."""
    n = BLOCK - 1
    return {"#": True, ".": False, "q": i + j >= n, "p": j >= i, "d": i >= j, "b": i + j <= n}[ch]


def build():
    art = pixelmap.load("gameover.txt")
    words = ["GAME", "OVER"]
    letter_w = 5 * BLOCK
    total = sum(len(w) * letter_w + (len(w) - 1) * LETTER_GAP for w in words) + WORD_GAP
    x = (WIDTH - total) // 2
    face = set()
    for word in words:
        for letter in word:
            for gy, row in enumerate(art.rows(letter)):
                for gx, ch in enumerate(row):
                    for j in range(BLOCK):
                        for i in range(BLOCK):
                            if _block_pixel(ch, i, j):
                                face.add((x + gx * BLOCK + i, TOP + gy * BLOCK + j))
            x += letter_w + LETTER_GAP
        x += WORD_GAP - LETTER_GAP
    image = Image(WIDTH, HEIGHT)
    # Outline two pixels thick, with its outer corners rounded off.
    ring = [(dx, dy) for dx in range(-2, 3) for dy in range(-2, 3) if abs(dx) + abs(dy) <= 3]
    for (px, py) in face:
        for dx, dy in ring:
            image.set(px + dx, py + dy, OUTLINE)
    for (px, py) in face:
        lit = (px, py - 1) not in face or (px - 1, py) not in face
        shaded = (px, py + 1) not in face or (px, py + 2) not in face or (px + 1, py) not in face
        # Light from the upper left: a bright rim on top and left edges, shade under and right.
        image.set(px, py, STEEL_LIGHT if lit else (STEEL_DARK if shaded else STEEL))
    return image
