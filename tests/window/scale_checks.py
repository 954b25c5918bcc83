"""scale_checks.py -- an enlarged window shows the game scaled by a whole factor, centred on black, and still aims true.

  scaled-window   the window is resized to exactly twice the game's size, to a size that fits twice
                  with wide black bars, to one that fits three times, to the game's width but taller, and back
                  to 1:1: the picture is the game's own, every game pixel a flat square of scale x scale,
                  centred with black around it frame after frame,
                  and a pointer put over a game point aims the marker exactly as at 1:1
"""

import time

from harness import NotYet, wait_for
import view
from view import HEIGHT, RED, WIDTH

# Window sizes to try: exact double, double with bars on all sides, triple with a narrow border, 1:1
# width with bars above and below (the picture must not be drawn in the window's own pixels there), and
# back to 1:1 (where the game draws straight into the window's own pixels again).
SIZES = [(480, 640), (700, 660), (760, 1000), (WIDTH, 500), (WIDTH, HEIGHT)]
# Parts of the picture that stay the same between runs whatever the pointer does and whichever of
# the title and results screens shows: the score lines' corner, the sky right of the screens' art
# and the sky band above the clouds. (x0, y0, x1, y1), x1 and y1 exclusive.
STILL_BOXES = [(0, 0, 110, 34), (224, 34, 240, 247), (0, 247, 240, 256)]


def letterbox(width, height):
    """(scale, left, top) of the game's picture in a window of this size."""
    scale = max(1, min(width // WIDTH, height // HEIGHT))
    return scale, (width - WIDTH * scale) // 2, (height - HEIGHT * scale) // 2


def game_picture_in(frame, width, height):
    """The game's picture at 1:1 taken out of a window frame, or NotYet saying what is wrong."""
    if frame is None or (frame.width, frame.height) != (width, height):
        return NotYet(f"window not yet {width} x {height}")
    scale, left, top = letterbox(width, height)
    right, bottom = left + WIDTH * scale, top + HEIGHT * scale
    zero_row = bytes(3 * width)
    for y in range(height):
        row = frame.row(y)
        if y < top or y >= bottom:
            if row != zero_row:
                return NotYet(f"border row {y} is not black")
        elif row[:3 * left] != zero_row[:3 * left] or row[3 * right:] != zero_row[3 * right:]:
            return NotYet(f"border of row {y} is not black")
    picture = frame.crop(left, top, WIDTH * scale, HEIGHT * scale)
    uneven = picture.first_uneven_block(scale)
    if uneven:
        return NotYet(f"the {scale} x {scale} block at {uneven} of the picture is not one colour")
    return picture.shrink(scale)


def scaled_window(run):
    with run.session(screen="1024x1024") as s:
        s.show_window()
        s.xvfb.xdotool("windowmove", s.window, 0, 0)
        # The window opens as large as the screen allows; the reference is the game at 1:1.
        s.xvfb.xdotool("windowsize", s.window, WIDTH, HEIGHT)
        # Right after the resize the window may still hold a corner of the larger picture: the
        # reference is a 1:1 picture that two looks a moment apart agree on.
        def settled():
            first = game_picture_in(s.frame(), WIDTH, HEIGHT)
            time.sleep(0.2)
            second = game_picture_in(s.frame(), WIDTH, HEIGHT)
            if not first or not second:
                return second or first
            same = all(second.same_box(first, *box) for box in STILL_BOXES)
            return second if same else NotYet("the picture at 1:1 is still changing")

        reference = wait_for("the game at 1:1", settled)
        for width, height in SIZES:
            scale, left, top = letterbox(width, height)
            s.xvfb.xdotool("windowsize", s.window, width, height)

            def scaled():
                game = game_picture_in(s.frame(), width, height)
                if not game:
                    return game
                for box in STILL_BOXES:
                    if not game.same_box(reference, *box):
                        return NotYet(f"the still part {box} differs from the game at 1:1")
                return game

            wait_for(f"the game scaled {scale} times in a {width} x {height} window", scaled)
            # The pointer over a game point aims as it would over that point at 1:1.
            for aim in (35, 145):
                x, y = view.point_for(aim)
                s.point_at(left + x * scale + scale // 2, top + y * scale + scale // 2)

                def aimed():
                    game = game_picture_in(s.frame(), width, height)
                    if not game:
                        return game
                    box = view.marker_box(aim)
                    red = view.marker_pixels(game, RED)
                    if view.marker_colour(game, aim) != RED or len(red) != 25:
                        return NotYet(f"red at {red[:3]}..., not just in {box}")
                    return True

                wait_for(f"the red marker for aim {aim} at {scale} times", aimed)
            print(f"{width} x {height}: scaled {scale} times at ({left}, {top}), aims true")


SCENARIOS = {
    "scaled-window": scaled_window,
}
