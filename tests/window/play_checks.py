"""play_checks.py -- what a player sees at launch, when a run starts, when a shot flies, and behind the Tab pause.

  launch      the title screen: its picture, "CLICK TO" / "START" right-justified to end in column 236,
              the HI SCORE and SCORE lines in white and the LEVEL line in dark grey
  start-run   a click starts a run: the marker turns from red to blue, the climber leaves her rest pose,
              the view climbs and the score grows; when she falls out, the results sheet shows the run
  fire-shot   a click during a run fires the hook towards the pointer, left or right as aimed, and a
              caught shot is logged as "SHOT: <length> <rating>"
  tab-pause   Tab shows the boss picture and freezes the game, Escape held meanwhile does nothing,
              and Tab again lets the game move on; a click made while paused between runs starts a
              run when the pause ends
"""

import math
import re
import time

from frames import WHITE
from harness import CheckFailed, NotYet, sky_share, wait_for
import view
from view import BLUE, LEVEL_GREY, RED


def title_problem(font, frame, welcome):
    """None when the frame is the title screen before any run, else what is wrong with it."""
    # The lines every screen has first, so that a fault in them is what a failure names.
    lines = [(2, 2, "HI SCORE:0", WHITE), (2, 15, "SCORE:0", WHITE), (2, 305, "LEVEL 1", LEVEL_GREY),
             (117, 2, font.right_field("CLICK TO", 15), WHITE),
             (117, 15, font.right_field("START", 15), WHITE)]
    for x, y, text, colour in lines:
        problem = font.text_mismatch(frame, x, y, text, colour)
        if problem:
            return problem
    # The two words are right-justified in fields that end in column 236: nothing white lies beyond.
    stray = [(x, y) for x, y, p in frame.pixels(237, 0, 240, 40) if p == WHITE]
    if stray:
        return f"white beyond column 236 at {stray[:3]}"
    # The title picture, centred on (120, 135) and drawn unsmoothed, so each screen pixel takes the
    # picture pixel under its centre: (190 x 191) puts its top-left in pixel (25, 39). Cyan is see-through.
    left = math.ceil(120 - welcome.width / 2 - 0.5)
    top = math.ceil(135 - welcome.height / 2 - 0.5)
    for x, y, p in welcome.pixels():
        if p != (0, 255, 255) and frame.pixel(left + x, top + y) != p:
            return f"title picture pixel ({x}, {y}) is {frame.pixel(left + x, top + y)} on the screen, not {p}"
    return None


def wait_for_title(run, s):
    """Waits for the title screen in the session's window; returns its frame."""
    welcome = view.game_picture("welcome.png")

    def title_shown():
        frame = s.frame()
        if frame is None:
            return NotYet("no screenshot")
        problem = title_problem(run.font, frame, welcome)
        return NotYet(problem) if problem else frame

    return wait_for("the title screen", title_shown)


def launch(run):
    with run.session() as s:
        s.show_window()
        frame = wait_for_title(run, s)
        last_ink = max(x for x, _, p in frame.pixels(117, 2, 240, 31) if p == WHITE)
        print(f"title screen shown; the words' last ink is in column {last_ink}")


def read_results(font, frame):
    """The finished run's height, wire use and total as the results sheet shows them, or None."""
    height = view.read_number(font, frame, 15, 105, "Height" + " " * 15, width=5)
    wires = view.read_number(font, frame, 15, 120, "Wire use" + " " * 13, width=5)
    total = view.read_number(font, frame, 15, 230, "LATEST SCORE" + " " * 4, width=10)
    return None if None in (height, wires, total) else (height, wires, total)


def start_run(run):
    aim = 40  # up and to the left: the marker stays clear of the climber at rest
    with run.session() as s:
        s.show_window()
        s.point_at(*view.point_for(aim))

        def resting():
            frame = s.frame()
            if frame is None:
                return NotYet("no screenshot")
            if view.marker_colour(frame, aim) != RED:
                return NotYet(f"marker box {view.marker_box(aim)} not red")
            if not view.climber_at_rest(frame):
                return NotYet("climber not at rest")
            lines = view.score_lines(run.font, frame)
            return lines == (0, 0, 1) or NotYet(f"score lines {lines}")

        wait_for("the red marker at the pointer's aim and the climber at rest", resting)
        s.click()
        wait_for("the blue marker", lambda: (f := s.frame()) is not None and view.marker_colour(f, aim) == BLUE)

        # The view climbs: the score line's number grows during the run. Should the harness miss
        # the climb (a stalled machine), she falls out, and the next run is watched instead.
        scores = []

        def score_growing():
            frame = s.frame()
            if frame is None:
                return NotYet("no screenshot")
            if view.between_runs(frame):
                scores.clear()
                s.click()
                return NotYet("the run ended before the score was seen growing")
            _, score, _ = view.score_lines(run.font, frame)
            if view.climber_at_rest(frame) or not score or view.marker_colour(frame, aim) != BLUE:
                return NotYet(f"score {score}, climber at rest: {view.climber_at_rest(frame)}")
            scores.append(score)
            return scores[-1] > scores[0] or NotYet(f"scores {scores}")

        wait_for("the climber up and the score growing", score_growing)
        print(f"climbing: scores {scores}")

        # Without a shot she falls back out of the window: the run ends and its results come up.
        def results_shown():
            frame = s.frame()
            if frame is None:
                return NotYet("no screenshot")
            sheet = read_results(run.font, frame)
            best, score, _ = view.score_lines(run.font, frame)
            if sheet is None or view.marker_colour(frame, aim) != RED:
                return NotYet(f"results {sheet}, score lines {best}, {score}")
            return sheet, best, score

        (height, wires, total), best, score = wait_for("the results sheet", results_shown)
        print(f"results: height {height}, wire use {wires}, total {total}; HI SCORE {best}, SCORE {score}")
        if wires != 0 or total != height or height < scores[-1]:
            raise CheckFailed(f"a run without shots shows height {height}, wire use {wires}, total {total} "
                              f"after the view climbed {scores[-1]} pixels")
        if best != total or score != total:
            raise CheckFailed(f"HI SCORE {best} and SCORE {score} should both show the total {total}")


def track_hook(s, deadline=2.0):
    """Sightings (x, y, climber y or None) of the hook over a short while, from the first one on."""
    sightings = []
    end = time.monotonic() + deadline
    while time.monotonic() < end and len(sightings) < 6:
        frame = s.frame()
        spot = view.hook_sighting(frame) if frame is not None else None
        if spot:
            climber = [y for _, y in frame.find([view.CLIMBER_OUTLINE])]
            sightings.append((spot[0], spot[1], sum(climber) / len(climber) if len(climber) >= 10 else None))
        elif sightings:
            break  # gone: lost off the top, or caught and let go
    return sightings


def shot_towards(s, aim):
    """Starts a run, fires at once with the given aim and watches the hook. True once the hook has
    been seen flying the pointer's way; False when this try showed too little to tell."""
    side = -1 if aim < 90 else 1  # which way the hook must go from the climber, who starts at x 120
    s.point_at(*view.point_for(aim))
    wait_for("the climber at rest between runs", lambda: (f := s.frame()) is not None and view.between_runs(f))
    s.click()
    # The run has started once the marker turns blue where the pointer aims; fire straight away, while
    # the climber still rises at x 120 and no ledge is in reach, so the hook flies freely.
    wait_for("the blue marker at the pointer's aim",
             lambda: (f := s.frame()) is not None and view.marker_colour(f, aim) == BLUE)
    s.click()
    sightings = track_hook(s)
    print(f"aim {aim}: hook seen at {[(round(x), round(y)) for x, y, _ in sightings]}")
    for x, _, _ in sightings:
        if (x - 120) * side <= 0:
            raise CheckFailed(f"aimed at {aim} degrees, the hook showed at x {x:.0f}, on the wrong side")
    # Fresh from the launcher it flies above her; later the wire may pull her past it.
    if sightings and sightings[0][2] is not None and sightings[0][1] >= sightings[0][2]:
        raise CheckFailed(f"the hook first showed at y {sightings[0][1]:.0f}, "
                          f"not above the climber at y {sightings[0][2]:.0f}")
    # Which pixels of the picture keep their exact colours depends on where it falls between pixels,
    # so a centre may wobble by a pixel; two screenshots may also catch the same frame.
    moves = [b[0] - a[0] for a, b in zip(sightings, sightings[1:])]
    if any(move * side < -2 for move in moves):
        raise CheckFailed(f"aimed at {aim} degrees, the hook turned back: {sightings}")
    return len(sightings) >= 2 and (sightings[-1][0] - sightings[0][0]) * side >= 4


def fire_shot(run):
    with run.session(SKYHOOK_LOG="1") as s:
        s.show_window()
        for aim in (75, 105):  # steep, so the hook leaves the top long before it could reach a wall
            wait_for(f"the hook flying at aim {aim}", lambda: shot_towards(s, aim), interval=0.5)

        # Straight up, again and again: sooner or later a shot catches a ledge and, once the wire
        # lets go, is logged with its length and rating.
        s.point_at(*view.point_for(90))

        def shot_logged():
            s.click()
            lines = [line for line in s.game.stderr().splitlines() if line.startswith("SHOT:")]
            return lines or NotYet("no SHOT line yet")

        lines = wait_for("a caught shot in the log", shot_logged, deadline=60, interval=0.3)
        print(f"logged: {lines[0]!r}")
        for line in lines:
            if not re.fullmatch(r"SHOT: \d+ (GOOD|WONDERFUL|MARVELOUS)?", line):
                raise CheckFailed(f"unexpected log line {line!r}")


def tab_pause(run):
    expected = view.boss_screen()
    with run.session() as s:
        s.show_window()
        s.click()
        wait_for("a run", lambda: (f := s.frame()) is not None and view.marker_pixels(f, BLUE))
        s.key("Tab")

        def boss_shown():
            frame = s.frame()
            if frame is None:
                return NotYet("no screenshot")
            if frame.rgb == expected.rgb:
                return frame
            differ = next((x, y) for x, y, p in frame.pixels() if p != expected.pixel(x, y))
            return NotYet(f"pixel {differ} is {frame.pixel(*differ)}, not {expected.pixel(*differ)}")

        wait_for("the boss picture over the clear colour", boss_shown)
        # Nothing moves while paused, and Escape is not even looked at.
        s.xvfb.xdotool("keydown", "Escape")
        time.sleep(1.0)
        still = s.frame()
        s.xvfb.xdotool("keyup", "Escape")
        if still is None or still.rgb != expected.rgb:
            raise CheckFailed("the boss picture did not stay still for a second")
        s.key("Tab")
        wait_for("the game back from the pause", lambda: sky_share(s.frame()) >= 0.3)
        s.wait_moving("the game moving again")

        # A click made while paused between runs is kept for the pass that resumes, and starts a run.
        wait_for("the run to end", lambda: (f := s.frame()) is not None and view.between_runs(f))
        s.key("Tab")
        wait_for("the boss picture again", boss_shown)
        s.click()
        time.sleep(0.5)
        still = s.frame()
        if still is None or still.rgb != expected.rgb:
            raise CheckFailed("a click while paused ended the pause")
        s.key("Tab")
        wait_for("a run started by the click made while paused",
                 lambda: (f := s.frame()) is not None and view.marker_pixels(f, BLUE))


SCENARIOS = {
    "launch": launch,
    "start-run": start_run,
    "fire-shot": fire_shot,
    "tab-pause": tab_pause,
}
