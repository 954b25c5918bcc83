# welcome.py -- the title picture: a flying grappling hook, the Climber giving a thumbs-up, the title.
import math

from . import pixelmap
from .pngfile import Image
from .raster import Scene, capsule, circle, curve, ellipse, polygon, stroke

WIDTH, HEIGHT = 190, 191
CYAN = (0, 255, 255)      # the background: the game's mask colour for this picture
INK = (0, 0, 0)           # opaque here: outlines

SKIN = ((255, 224, 192), (250, 198, 158), (214, 142, 104))
HAIR = ((200, 128, 66), (144, 80, 40), (92, 46, 22))
WHITE = ((255, 255, 255), (234, 238, 248), (172, 186, 212))
NAVY = ((74, 88, 176), (36, 46, 124), (18, 22, 74))
RED = ((255, 112, 100), (224, 40, 40), (140, 20, 28))
METAL = ((246, 249, 251), (180, 190, 202), (102, 112, 132))
ROPE = ((238, 210, 152), (204, 164, 100), (148, 108, 60))
BLUSH = (244, 150, 146)
TITLE_FACE = (255, 255, 255)
TITLE_SHADE = (206, 226, 255)
TITLE_SHADOW = (24, 40, 120)


def _direction(degrees):
    a = math.radians(degrees)
    return math.cos(a), math.sin(a)


def _hook(scene):
    """A grapnel flying up and to the left: ball hub, three curled claws, shaft and ring."""
    hx, hy = 40.0, 38.0
    back = 45.0  # the shaft trails down and to the right, towards the rope
    bx, by = _direction(back)
    ring_x, ring_y = hx + bx * 33, hy + by * 33
    rope = curve((ring_x + 2, ring_y + 3), (78, 118), (122, 110), 16)
    scene.add(stroke(rope, 2.0), ROPE, "rope", 1, 1)
    ring = circle(ring_x, ring_y, 6.5) - circle(ring_x, ring_y, 3.0)
    scene.add(ring, METAL, "ring", 1, 2)
    scene.add(capsule((hx, hy), (hx + bx * 27, hy + by * 27), 4.0), METAL, "shaft", 2, 2)
    for angle, reach in ((150.0, 27.0), (300.0, 27.0), (225.0, 19.0)):
        dx, dy = _direction(angle)
        start = (hx + dx * 6, hy + dy * 6)
        bend = (hx + dx * (reach + 9), hy + dy * (reach + 9))
        tip = (hx + dx * reach + bx * 13, hy + dy * reach + by * 13)
        scene.add(stroke(curve(start, bend, tip, 14), 5.5, 1.2), METAL, "claw%d" % angle, 2, 2)
    scene.add(circle(hx, hy, 13.0), METAL, "hub", 3, 3)


def _girl(scene):
    """The Climber mid-leap, winking, one fist up with the thumb raised."""
    # Pigtails and back hair first: they sit behind everything else of her.
    # Pigtails streaming up in waves as she jumps.
    left = curve((119, 52), (100, 62), (97, 46), 8) + curve((97, 46), (94, 32), (82, 30), 8)[1:]
    right = curve((158, 50), (178, 60), (180, 42), 8) + curve((180, 42), (182, 28), (174, 18), 8)[1:]
    scene.add(stroke(left, 7.0, 2.0), HAIR, "tail-l", 2, 2)
    scene.add(stroke(right, 7.0, 2.0), HAIR, "tail-r", 2, 2)
    scene.add(circle(119, 52, 4.0), RED, "tie-l", 1, 1)
    scene.add(circle(158, 50, 4.0), RED, "tie-r", 1, 1)
    scene.add(ellipse(139, 53, 24, 23), HAIR, "hair", 3, 4)
    # Legs: the near one kicked forward and bent, the far one stretched back.
    scene.add(capsule((151, 117), (164, 131), 5.5, 4.5), SKIN, "leg-b", 2, 2)
    scene.add(capsule((164, 131), (178, 140), 4.5, 3.5), SKIN, "shin-b", 2, 2)
    scene.add(capsule((172, 136), (180, 141), 4.5), WHITE, "sock-b", 1, 2)
    scene.add(ellipse(184, 142, 5, 6.5), RED, "shoe-b", 1, 2)
    scene.add(capsule((128, 116), (113, 121), 6.0, 5.0), SKIN, "leg-f", 2, 2)
    scene.add(capsule((113, 121), (113, 139), 4.5, 3.5), SKIN, "shin-f", 2, 2)
    scene.add(capsule((113, 132), (113, 141), 4.5), WHITE, "sock-f", 1, 2)
    scene.add(ellipse(110, 144, 8, 4.5), RED, "shoe-f", 1, 2)
    # Shorts and top.
    scene.add(polygon([(121, 101), (157, 101), (161, 121), (142, 123), (139, 114), (136, 123), (117, 121)]),
              NAVY, "shorts", 2, 3)
    scene.add(polygon([(127, 76), (150, 76), (157, 106), (120, 106)]), WHITE, "top", 2, 4)
    # The far arm swings back and up behind her.
    scene.add(capsule((155, 85), (170, 95), 4.5, 4.0), SKIN, "arm-b", 2, 2)
    scene.add(capsule((170, 95), (178, 80), 4.0, 3.5), SKIN, "fore-b", 2, 2)
    scene.add(circle(178, 77, 4.5), SKIN, "hand-b", 2, 2)
    scene.add(ellipse(154, 84, 7, 7), WHITE, "sleeve-b", 2, 3)
    scene.add(polygon([(133, 76), (143, 76), (138, 84)]), RED, "bow", 1, 1)
    # Head.
    scene.add(capsule((138, 70), (138, 79), 5.0), SKIN, "neck", 1, 3)
    scene.add(ellipse(138, 59, 18, 17), SKIN, "face", 3, 4)
    scene.add(polygon([(119, 58), (121, 43), (130, 35), (145, 34), (156, 41), (159, 56), (153, 47), (147, 52),
                       (141, 45), (135, 52), (128, 46), (123, 55)]), HAIR, "bangs", 2, 2)
    # The thumbs-up arm comes last: it is nearest to the viewer.
    scene.add(ellipse(122, 85, 7, 7), WHITE, "sleeve-f", 2, 3)
    scene.add(capsule((120, 90), (107, 98), 4.5, 4.0), SKIN, "arm-f", 2, 2)
    scene.add(capsule((107, 98), (105, 83), 4.0, 3.5), SKIN, "fore-f", 2, 2)
    scene.add(capsule((103, 73), (103, 65), 2.6), SKIN, "thumb", 1, 2)
    scene.add(ellipse(105, 78, 6.5, 6.0), SKIN, "fist", 2, 2)


def _face(image, art):
    for name, left, top in (("eye-open", 127, 56), ("eye-wink", 143, 59), ("mouth", 134, 67)):
        for dy, row in enumerate(art.rows(name)):
            for dx, ch in enumerate(row):
                if ch != ".":
                    image.set(left + dx, top + dy, art.palette("face")[ch])
    for cx in (126, 151):
        for dx in (-2, -1, 0, 1):
            image.set(cx + dx, 66, BLUSH)
    # Knuckle lines on the fist.
    for y in (77, 80):
        for x in (101, 102, 103):
            image.set(x, y, SKIN[2])


def _title(image, art):
    """Title words in white capitals: dark outline, a deep blue drop shadow, a cool lower half."""
    lines = [("big", "SKY", 7, 105), ("big", "HOOK", 7, 131), ("small", "TOWER", 11, 158)]
    face = {}
    for size, word, x, top in lines:
        for letter in word:
            rows = art.rows("%s-%s" % (size, letter))
            for dy, row in enumerate(rows):
                for dx, ch in enumerate(row):
                    if ch == "#":
                        face[(x + dx, top + dy)] = TITLE_FACE if dy < len(rows) * 0.55 else TITLE_SHADE
            x += len(rows[0]) + (3 if size == "big" else 2)
    outline = {(x + dx, y + dy) for (x, y) in face for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
    for (x, y) in outline:
        for d in (1, 2):
            image.set(x + d, y + d, TITLE_SHADOW)
    for p in outline:
        image.set(p[0], p[1], INK)
    for p, colour in face.items():
        image.set(p[0], p[1], colour)


def build():
    art = pixelmap.load("title.txt")
    image = Image(WIDTH, HEIGHT, CYAN)
    scene = Scene(WIDTH, HEIGHT)
    _hook(scene)
    _girl(scene)
    scene.paint(image, INK)
    _face(image, art)
    _title(image, art)
    return image
