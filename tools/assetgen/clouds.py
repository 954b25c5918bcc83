# clouds.py -- the five cloud bands: flat colour under a row of round bumps, tiling sideways.
import math

from .pngfile import Image
from .rng import Lcg

HEIGHT = 96
BAND_END = 63  # every band fills rows down to here; rows below are transparent
PALE_EDGE = (198, 231, 239)

# name, width, band colour, top row of the highest bump, first fully solid row,
# smallest and largest bump radius, random seed. Farther layers have smaller, flatter bumps.
BANDS = [
    ("cloud1", 221, (24, 181, 255), 13, 20, 5, 9, 11),
    ("cloud2", 142, (66, 198, 255), 17, 23, 6, 10, 23),
    ("cloud3", 184, (132, 222, 255), 22, 30, 7, 13, 37),
    ("cloud4", 222, (189, 239, 255), 29, 40, 9, 16, 41),
    ("cloud5", 240, (255, 255, 255), 35, 50, 11, 19, 53),
]


def _wrapped(dx, width):
    return (dx + width / 2) % width - width / 2


def bump_profile(width, top, solid, rmin, rmax, seed):
    """For each column, the first row of the band. Bumps are circle caps laid edge to edge
    around the picture's width, so column 0 continues from column width-1. The first bump
    reaches exactly `top`; one gap between bumps drops to exactly `solid`."""
    rng = Lcg(seed)
    bumps = []  # (centre x, top row, radius)
    prev_r = rmax
    x = width * 0.3
    gap_left = True
    while True:
        r = rng.between(rmin, rmax)
        if not bumps:
            # The tallest puff: a big circle whose top sits exactly on the highest bump row.
            r = rmax
            bumps.append((x + 0.5, top, r))
            prev_r = r
            continue
        # Circles centred a little below the solid row overlap their neighbours, which
        # leaves the scalloped valleys of a heap of puffs.
        peak = max(top + 1, solid + rng.between(-1, 3) - r)
        step = 0.62 * (prev_r + r) * (1.0 + 0.25 * rng.unit())
        if gap_left and x > width * 0.55:
            step += 0.5 * (prev_r + r)  # one clear dip right down to the solid row
            gap_left = False
        x += step
        if x + r * 0.62 > bumps[0][0] + width - bumps[0][2] * 0.62:
            break
        bumps.append((x, peak, r))
        prev_r = r
    tops = []
    for col in range(width):
        best = float(solid)
        for cx, peak, r in bumps:
            dx = _wrapped(col + 0.5 - cx, width)
            if abs(dx) < r:
                cy = peak + r
                best = min(best, cy - math.sqrt(r * r - dx * dx))
        tops.append(max(top, int(math.ceil(best - 0.5))))
    return tops


def build(name):
    for band_name, width, colour, top, solid, rmin, rmax, seed in BANDS:
        if band_name == name:
            break
    else:
        raise KeyError(name)
    tops = bump_profile(width, top, solid, rmin, rmax, seed)
    if min(tops) != top or max(tops) != solid:
        raise ValueError("%s: bump rows %d..%d, wanted %d..%d" % (name, min(tops), max(tops), top, solid))
    image = Image(width, HEIGHT)
    for x in range(width):
        for y in range(tops[x], BAND_END + 1):
            image.set(x, y, colour)
    if name == "cloud5":
        # The nearest band gets a pale rim along its bumps, so it reads as soft, lit from above.
        for x in range(width):
            for y in range(tops[x], solid):
                left, right = tops[(x - 1) % width], tops[(x + 1) % width]
                if y == tops[x] or y < left or y < right:
                    image.set(x, y, PALE_EDGE)
    return image


def names():
    return [b[0] for b in BANDS]
