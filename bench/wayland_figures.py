#!/usr/bin/python3
"""wayland_figures.py -- how large and how sharp the game shows on Wayland desktops at 100 to 200 %.

Usage: bench/wayland_figures.py BUILD_DIR [--cpu-only]

BUILD_DIR holds skyhook and skyhook_bare_sdl (cmake --build BUILD_DIR --target skyhook_bench_all).

Launches the game as a desktop session would (Wayland and XWayland both there) under Weston at scale 2
on 1920 x 1080 and 2880 x 1800 outputs and under sway at 1.5 and 1.25 on 1920 x 1080, waits for the
title screen, reads the output's device pixels and prints for each: the picture's width in device pixels,
the share of its pixels in colours the game never draws, and the share of its N x N squares (N its
width over 240, rounded) holding more than one colour. A sharp picture has both shares at 0; the
floor is the same figure for the game's own picture at a whole factor (its clouds are blended at
sub-pixel positions in colours of their own), so the figures after are the floor.

Then CPU on Wayland: the game on the title screen in sway at 150 % (a 720 x 960 window, shown through
SDL's renderer and Mesa's software GL), over 10 s windows, beside the bare program presenting the same
way (skyhook_bare_sdl --wayland, the mixer open at the game's buffer), three turns each, medians; and
the game paused (Tab), over 5 s.
"""

import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "tests", "window"), os.path.join(HERE, "..", "tests", "wayland")]

sys.path.insert(0, HERE)
from compositors import Sway, Weston  # noqa: E402
from measure import cpu_share  # noqa: E402
from harness import Game, NotYet, wait_for  # noqa: E402
import picture  # noqa: E402
from view import HEIGHT, WIDTH  # noqa: E402

SETUPS = [(Weston, (1920, 1080), 2), (Weston, (2880, 1800), 2), (Sway, (1920, 1080), 1.5), (Sway, (1920, 1080), 1.25)]


def sky_run(frame):
    """(left, top, width) of the widest run of the title screen's top-left colour in the highest row
    that has one at least a game's width long: the picture's top edge, blurred or not."""
    sky = bytes(picture.reference().pixel(0, 0))
    for y in range(frame.height):
        row = frame.row(y)
        best = (0, 0)
        x = 0
        while x < frame.width:
            if row[3 * x:3 * x + 3] == sky:
                start = x
                while x < frame.width and row[3 * x:3 * x + 3] == sky:
                    x += 1
                best = max(best, (x - start, start))
            else:
                x += 1
        if best[0] >= WIDTH - 8:
            return best[1], y, best[0]
    return None


def measure(binary, compositor):
    """(width, share of foreign colours, share of mixed squares, factor) of the title screen."""
    env = compositor.client_env(SDL_AUDIODRIVER="dummy")
    with Game(compositor.runnable(binary), env, user=compositor.user) as game:
        def title():
            if not game.running():
                raise RuntimeError(f"the game ended: {game.stderr()!r}")
            frame = compositor.screenshot()
            return (frame, sky_run(frame)) if frame and sky_run(frame) else NotYet("no title screen yet")

        wait_for("the title screen", title)
        time.sleep(1.0)  # past the window's first frames, so the figure is of the settled picture
        frame, (left, top, width) = title()
        factor = max(1, round(width / WIDTH))
        height = min(frame.height - top, round(width * HEIGHT / WIDTH))
        foreign, mixed = picture.sharpness(frame, left, top, width, height, factor)
        return width, foreign, mixed, factor


def cpu_figures(build):
    """(game's share of a core, bare program's, the paused game's), medians of three turns each, in one
    sway session."""
    game, bare, paused = [], [], []
    with Sway(1920, 1080, 1.5) as compositor:
        for _ in range(3):
            for command, shares, title in ((
                    [compositor.runnable(os.path.join(build, "skyhook"))], game, "Skyhook Tower"),
                    ([compositor.runnable(os.path.join(build, "skyhook_bare_sdl")), "--wayland", "--mixer", "512"],
                     bare, "Skyhook bare")):
                with Game(command, compositor.client_env(SDL_AUDIODRIVER="dummy"), user=compositor.user) as program:
                    def shown():
                        if not program.running():
                            raise RuntimeError(f"{title} ended: {program.stderr()!r}")
                        return title.encode() in compositor.swaymsg("-t", "get_tree")

                    wait_for(f"{title}'s window", shown)
                    time.sleep(2.0)  # past start-up
                    shares.append(cpu_share(program.process.pid, 10.0))
                    if shares is game:
                        compositor.key("Tab")  # the pause: waiting on the compositor's socket
                        time.sleep(1.0)
                        paused.append(cpu_share(program.process.pid, 5.0))
    return statistics.median(game), statistics.median(bare), statistics.median(paused)


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] != "--cpu-only"):
        print(__doc__, file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    if len(sys.argv) == 2:
        binary = os.path.join(build, "skyhook")
        print(f"{'compositor':<10} {'output':<12} {'scale':>5} {'width':>6} {'foreign colours':>16} {'mixed squares':>14}")
        for kind, output, scale in SETUPS:
            with kind(*output, scale) as compositor:
                width, foreign, mixed, factor = measure(binary, compositor)
                print(f"{kind.name:<10} {output[0]}x{output[1]:<7} {scale:>5g} {width:>6} {foreign:>15.1%} "
                      f"{mixed:>10.1%} ({factor}x{factor})")
    game, bare, paused = cpu_figures(build)
    print(f"CPU on Wayland (sway 150 %, 720 x 960): game {game:.1%} of a core, bare program {bare:.1%} "
          f"(floor), {game / bare:.2f}x; paused (Tab) {paused:.2%} (goal: under 1%)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
