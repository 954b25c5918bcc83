# sky.py -- the background: a vertical sky gradient, ordered-dithered in its upper half.
from .pngfile import Image

WIDTH, HEIGHT = 240, 320
TOP_GREEN, BOTTOM_GREEN = 117, 182   # the sky is (0, g, 255), g rising from top to bottom
DITHER_STEP = 4                      # shade spacing of the dithered upper half
BAYER4 = [
    [0, 8, 2, 10],
    [12, 4, 14, 6],
    [3, 11, 1, 9],
    [15, 7, 13, 5],
]


def green_at(y):
    return TOP_GREEN + (BOTTOM_GREEN - TOP_GREEN) * y / (HEIGHT - 1)


def build():
    image = Image(WIDTH, HEIGHT)
    for y in range(HEIGHT):
        g = green_at(y)
        for x in range(WIDTH):
            if y < HEIGHT // 2:
                # Fewer, wider-spaced shades up high, mixed with a Bayer pattern: the deep blue
                # gets a fine retro texture while keeping the same average brightness.
                steps = (g - TOP_GREEN) / DITHER_STEP
                base = int(steps)
                threshold = (BAYER4[y % 4][x % 4] + 0.5) / 16
                level = TOP_GREEN + DITHER_STEP * (base + (1 if steps - base > threshold else 0))
            else:
                level = int(g + 0.5)
            image.set(x, y, (0, level, 255))
    return image
