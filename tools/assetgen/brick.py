# brick.py -- the bevelled stone block that every ledge is built from.
from .pngfile import Image

WIDTH, HEIGHT = 20, 18
LIGHT = (204, 204, 204)   # top and left bevel, lit from the upper left
DARK = (71, 71, 71)       # right and bottom bevel
FACE = (146, 146, 146)
CORNER = (0, 146, 255)    # the sky-blue corner pixels round the block off against the sky
FLECK_DARK = (128, 128, 128)
FLECK_LIGHT = (166, 166, 166)

# A few flecks and a hairline crack keep the face from looking like flat plastic. Hand-placed
# so the pattern does not line up into stripes when bricks sit side by side.
FACE_DETAIL = [
    "................",
    "..d.........l...",
    "......l.........",
    "...........dd...",
    ".l.........d....",
    "..........d..l..",
    "....d.....d.....",
    "..........l.....",
    "..l......d......",
    ".........d...d..",
    ".....d...l......",
    "..............l.",
    "...l............",
    "................",
]


def build():
    image = Image(WIDTH, HEIGHT, FACE)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            top, left = y < 2, x < 2
            right, bottom = x >= WIDTH - 2, y >= HEIGHT - 2
            if top and right:
                # Where the light and dark bevels meet, split the square on its diagonal.
                colour = LIGHT if (x - (WIDTH - 2)) + y < 2 else DARK
            elif bottom and left:
                colour = LIGHT if x + (y - (HEIGHT - 2)) < 2 else DARK
            elif top or left:
                colour = LIGHT
            elif right or bottom:
                colour = DARK
            else:
                ch = FACE_DETAIL[y - 2][x - 2]
                colour = {"d": FLECK_DARK, "l": FLECK_LIGHT}.get(ch, FACE)
            image.set(x, y, colour)
    for x, y in ((0, 0), (WIDTH - 1, 0), (0, HEIGHT - 1), (WIDTH - 1, HEIGHT - 1)):
        image.set(x, y, CORNER)
    return image
