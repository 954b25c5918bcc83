# dial.py -- the launcher dial: thirteen marks on a half circle around the launcher's pivot.
import math

from .pngfile import Image

WIDTH, HEIGHT = 81, 41
PIVOT = (39, 40)          # the column the picture's handle puts on the launcher pivot, bottom row
MARK = (33, 32, 33)       # dark grey of strokes and dots
GLINT = (57, 190, 255)    # the bright pixel of each minor mark
OUTER = 40.0              # radius of the outer end of every stroke


def _point(angle, radius):
    # 0 degrees points left, 90 straight up, 180 right: the same sense as the aim.
    a = math.radians(angle)
    return (int(round(PIVOT[0] - radius * math.cos(a))), int(round(PIVOT[1] - radius * math.sin(a))))


def build():
    image = Image(WIDTH, HEIGHT)
    for angle in range(0, 181, 15):
        if angle % 45 == 0:
            # Major mark: a stroke of 7 pixels along the radius, pointing at the pivot.
            for step in range(7):
                image.set(*_point(angle, OUTER - step), MARK)
        else:
            # Minor mark: a short dark dash with a bright glint at its outer end.
            image.set(*_point(angle, OUTER - 3), MARK)
            image.set(*_point(angle, OUTER - 2), MARK)
            image.set(*_point(angle, OUTER - 1), GLINT)
    return image
