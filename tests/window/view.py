"""view.py -- what the game's own 240 x 320 picture shows, read as a player reads it: text, aim marker, hook.

Everything here works on a Frame of the game's picture at 1:1 (a scaled window is shrunk first).
"""

import math
import os
import struct

from frames import BLACK, WHITE, Frame, load_picture

WIDTH, HEIGHT = 240, 320
PIVOT = (120, 310)  # the launcher dial's pivot
MARKER_RADIUS = 25
MARKER_SIZE = 5
RED = (255, 0, 0)  # the marker between runs
BLUE = (0, 0, 255)  # the marker during a run
LEVEL_GREY = (32, 32, 32)
CLEAR_COLOUR = (10, 76, 117)
# The hook picture's own colours: outlines, shaft, highlight, shade. No other picture of the game has them.
HOOK_COLOURS = {(41, 41, 41), (198, 198, 198), (231, 247, 247), (132, 140, 140)}
# The climber standing at rest: the box her 32 x 32 picture covers, centred on (120, 278).
REST_BOX = (104, 262, 136, 294)
CLIMBER_OUTLINE = (40, 24, 16)  # her darkest colour: hair and outline

SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def game_picture(name):
    """One of the game's own pictures, e.g. "boss.png", from the source tree."""
    return load_picture(os.path.join(SOURCE_DIR, "graphics", name))


def boss_screen():
    """The window as the pause shows it: the boss picture, its black see-through to the clear colour."""
    boss = game_picture("boss.png")
    return Frame(boss.width, boss.height,
                 b"".join(bytes(CLEAR_COLOUR if p == BLACK else p) for _, _, p in boss.pixels()))


def f32(value):
    """value rounded to single precision, as the game holds its positions."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def aim_for(x, y):
    """The aim angle the game takes from a pointer at game point (x, y): 0 left, 90 up, 180 right."""
    angle = int(math.degrees(math.atan2(PIVOT[1] - y, PIVOT[0] - x)))  # truncated toward zero
    if angle < 0:
        angle = 0 if angle >= -90 else 180
    return angle


def point_for(aim, distance=100):
    """A game point about distance from the pivot whose direction gives the aim angle, its exact
    angle well inside the whole degree, so that no rounding can tip it into the next one."""
    for d in range(distance, distance + 40):
        radians = math.radians(aim + 0.5)
        x, y = round(PIVOT[0] - d * math.cos(radians)), round(PIVOT[1] - d * math.sin(radians))
        exact = math.degrees(math.atan2(PIVOT[1] - y, PIVOT[0] - x))
        if 0.2 <= exact - aim <= 0.8 and aim_for(x, y) == aim:
            return x, y
    raise ValueError(f"no clear pointer position for aim {aim}")


def marker_box(aim):
    """(x0, y0, x1, y1): the pixels the aim marker covers, x1 and y1 exclusive."""
    radians = aim * math.pi / 180.0
    cos_entry = f32(25.0 * math.cos(radians))
    sin_entry = f32(25.0 * math.sin(radians))
    left = f32(f32(float(PIVOT[0]) - cos_entry) - 2.0)
    top = f32(f32(float(PIVOT[1]) - sin_entry) - 2.0)
    # A rectangle covers the pixels whose centres it contains.
    x0, y0 = math.ceil(left - 0.5), math.ceil(top - 0.5)
    return x0, y0, x0 + MARKER_SIZE, y0 + MARKER_SIZE


def marker_colour(frame, aim):
    """RED or BLUE when the marker for this aim shows whole in that colour, else None."""
    x0, y0, x1, y1 = marker_box(aim)
    colours = {p for _, _, p in frame.pixels(x0, y0, x1, y1)}
    return colours.pop() if len(colours) == 1 and colours <= {RED, BLUE} else None


def marker_pixels(frame, colour):
    """Where the marker colour shows anywhere in the marker's reach around the pivot."""
    reach = MARKER_RADIUS + MARKER_SIZE
    return [(x, y) for x, y, p in frame.pixels(PIVOT[0] - reach, PIVOT[1] - reach, PIVOT[0] + reach + 1, HEIGHT)
            if p == colour]


def climber_at_rest(frame):
    """Whether the climber's picture stands in its rest place at the foot of the shaft."""
    x0, y0, x1, y1 = REST_BOX
    return frame.count(CLIMBER_OUTLINE, x0, y0, x1, y1) >= 20


def between_runs(frame):
    """The climber stands at rest and no blue marker shows: no run is going on."""
    return climber_at_rest(frame) and not marker_pixels(frame, BLUE)


def hook_sighting(frame):
    """The centre of the hook picture if the frame shows it, else None."""
    spots = frame.find(HOOK_COLOURS)
    if not spots:
        return None
    # Keep the spots of one 16 x 16 picture around the middle of them all.
    mid_x = sorted(x for x, _ in spots)[len(spots) // 2]
    mid_y = sorted(y for _, y in spots)[len(spots) // 2]
    spots = [(x, y) for x, y in spots if abs(x - mid_x) <= 12 and abs(y - mid_y) <= 12]
    if len(spots) < 6:
        return None
    return sum(x for x, _ in spots) / len(spots), sum(y for _, y in spots) / len(spots)


def read_number(font, frame, x, y, caption, colour=WHITE, width=11):
    """The number shown in the width cells after caption at (x, y), blanks around it allowed;
    None if the caption is not there or no number follows."""
    if font.text_mismatch(frame, x, y, caption, colour) is not None:
        return None
    cells = font.read(frame, x + 8 * len(caption), y, width, colour, " -0123456789")
    try:
        return int(cells.strip())
    except ValueError:
        return None


def score_lines(font, frame):
    """(HI SCORE, SCORE, LEVEL) as shown, each None if unreadable."""
    return (read_number(font, frame, 2, 2, "HI SCORE:"), read_number(font, frame, 2, 15, "SCORE:"),
            read_number(font, frame, 2, 305, "LEVEL ", LEVEL_GREY))
