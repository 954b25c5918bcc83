#!/usr/bin/python3
"""run_wayland_check.py -- the real game on real Wayland compositors: sharp, full-size, aiming true, and X11 when Wayland fails.

Usage: run_wayland_check.py SKYHOOK_BINARY GROUP      (GROUP: weston, sway or fallback)

weston and sway play the table of cases below, compositor by scale, each compositor started once per
output and the game launched afresh for each case. In every case:
  - the game's window is a Wayland toplevel titled "Skyhook Tower" (libwayland's trace of the game says so),
    though XWayland is there too, as in a desktop session;
  - the window opens at the launch size in device pixels, and every pixel of the game's picture on the
    output is a flat N x N block of device pixels in a colour the game draws;
  - the pointer put on the device pixel in the middle of a game point turns the dial to that point's aim;
  - F11 fills the output (the game at the largest whole factor, centred on black), aiming true there,
    and F11 again gives the launch size back;
  - Escape held (weston) or the compositor closing the window (sway) ends the game with status 0.
fallback plays on an X server when Wayland fails the game:
  dead-socket    the Wayland socket is there but nobody listens: the game plays on X11
  no-egl         Weston answers but the game cannot show its window there (no working EGL driver): the game
                 connected to Wayland, then plays on X11 in the same launch
"""

import argparse
import os
import subprocess
import sys
import tempfile

import_dir = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(import_dir, "..", "window"))

from compositors import Sway, Weston, dead_socket  # noqa: E402
from harness import CheckFailed, Game, NotYet, expect_status, game_env, play, sky_share, wait_for  # noqa: E402
import picture  # noqa: E402
import view  # noqa: E402
from view import HEIGHT, RED, WIDTH  # noqa: E402
from wayland_log import Trace  # noqa: E402

TITLE = "Skyhook Tower"
# A window drawn through Mesa's software GL, and read back whole from the output, on a machine busy with
# other work can take a while; each wait still ends as soon as its condition holds.
SHOW_DEADLINE = 90.0

# compositor, output in device pixels, scale, the whole factor the window opens at: the largest that
# leaves room for the title bar and frame (64 logical pixels, scaled as the title bar is) on each axis.
CASES = [
    ("weston", (1920, 1080), 1, 3),
    ("weston", (1920, 1080), 2, 2),
    ("weston", (2880, 1800), 2, 5),
    ("sway", (1920, 1080), 1.5, 3),
    ("sway", (1920, 1080), 1.25, 3),
]


class Launch:
    """The game in a compositor's session, libwayland tracing what it sends."""

    def __init__(self, binary, compositor, **extra):
        self.compositor = compositor
        env = compositor.client_env(SDL_AUDIODRIVER="dummy", WAYLAND_DEBUG="client", **extra)
        self.game = Game(compositor.runnable(binary), env, user=compositor.user)
        self.last = None

    def trace(self):
        return Trace(self.game.stderr())

    def ensure_running(self):
        if not self.game.running():
            raise CheckFailed(f"the game ended with status {self.game.process.returncode}: "
                              f"{self.game.stderr()[-1500:]!r}")

    def screenshot(self):
        self.ensure_running()
        self.last = self.compositor.screenshot() or self.last
        return self.last

    def finish(self):
        """Ends the game as a player would and expects status 0: the compositor closes the window where it
        can (as the close button asks), else Escape is held."""
        if isinstance(self.compositor, Sway):
            self.compositor.close_window(TITLE)
            expect_status(self.game.wait_exit(), self.game)
            return
        hold_escape(self.compositor, self.game)

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        if kind is not None and self.last is not None:
            path = f"wayland-{self.compositor.name}-last.ppm"
            self.last.save_ppm(path)
            print(f"the output's last picture is in {os.path.abspath(path)}")
        self.game.__exit__(kind, value, trace)


def hold_escape(keyboard, game):
    """Holds Escape until the game ends (pressing again if a press was missed); expects status 0."""
    for _ in range(10):
        if not game.running():
            break
        keyboard.key_down("Escape")
        try:
            game.process.wait(timeout=3)
        except subprocess.TimeoutExpired:
            pass
        keyboard.key_up("Escape")
    expect_status(game.wait_exit(5), game)


def shows(launch, size, factor, where=None):
    """Waits until the game's toplevel is size device pixels and the output shows its picture sharp at
    factor (at where, when given), the pointer out of the way; returns (left, top) of the picture."""
    # The compositor draws the pointer into the output: take it away from the picture.
    launch.compositor.hide_pointer()

    def sharp():
        trace = launch.trace()
        if not trace.toplevel(TITLE):
            launch.ensure_running()
            return NotYet("the game has no Wayland window titled Skyhook Tower")
        if trace.size() != size:
            return NotYet(f"the window's buffer is {trace.size()}")
        frame = launch.screenshot()
        found = picture.locate(frame, [factor]) if frame else None
        if found is None:
            return NotYet(f"no sharp picture at {factor} times on the output")
        if where is not None and found[1:] != where:
            return NotYet(f"the picture is at {found[1:]}, not {where}")
        solid = picture.solid_picture(frame, factor, *found[1:])
        return found[1:] if solid else solid

    return wait_for(f"a {size[0]} x {size[1]} window showing the game sharp at {factor} times", sharp,
                    deadline=SHOW_DEADLINE)


class PointerUnseen(CheckFailed):
    """The compositor moved no pointer at all in this session: its input, not the game, is at fault."""


def aims_true(launch, factor, left, top):
    """The pointer on a game point's middle device pixel turns the dial to that point's aim."""
    for aim in (35, 145):
        x, y = view.point_for(aim)
        target = (left + x * factor + factor // 2, top + y * factor + factor // 2)
        seen = set()  # every set of red marker pixels seen while waiting

        def aimed():
            # Moved again at each look, by way of the pixel beside: a compositor gives the window the
            # pointer only once it has mapped it, and a pointer already in place sends no motion.
            launch.compositor.point_at(target[0] - 1, target[1])
            launch.compositor.point_at(*target)
            frame = launch.screenshot()
            # The pointer's own picture lies over the game here: read one device pixel a game pixel.
            game = frame.crop(left, top, WIDTH * factor, HEIGHT * factor) if frame else None
            if game is None:
                return NotYet("the picture is not on the output")
            game = game.shrink(factor)
            red = view.marker_pixels(game, RED)
            seen.add(tuple(red))
            if view.marker_colour(game, aim) != RED or len(red) != 25:
                return NotYet(f"red at {red[:3]}..., not just in {view.marker_box(aim)}")
            return True

        try:
            wait_for(f"the red marker for aim {aim} at {factor} times", aimed, deadline=SHOW_DEADLINE)
        except CheckFailed as failure:
            if aim == 35 and len(seen) == 1:
                raise PointerUnseen(f"the marker never moved from where it started: {failure}") from failure
            raise


def play_case(binary, compositor, output, scale, factor):
    width, height = output
    label = f"{compositor.name} {width} x {height} at {scale:g}"
    with Launch(binary, compositor) as launch:
        left, top = shows(launch, (WIDTH * factor, HEIGHT * factor), factor)
        print(f"{label}: a Wayland window of {WIDTH * factor} x {HEIGHT * factor} device pixels, "
              f"the game sharp at {factor} times at ({left}, {top})")
        aims_true(launch, factor, left, top)
        whole = min(width // WIDTH, height // HEIGHT)
        middle = ((width - WIDTH * whole) // 2, (height - HEIGHT * whole) // 2)
        compositor.key("F11")
        shows(launch, output, whole, middle)
        wait_for("black around the picture in fullscreen",
                 lambda: picture.letterboxed(launch.screenshot(), whole, *middle, width, height,
                                             compositor.pointer_box()), deadline=SHOW_DEADLINE)
        aims_true(launch, whole, *middle)
        print(f"{label}: F11 fills the output, the game sharp at {whole} times at {middle}, aiming true")
        compositor.key("F11")
        shows(launch, (WIDTH * factor, HEIGHT * factor), factor)
        print(f"{label}: F11 again gives the {WIDTH * factor} x {HEIGHT * factor} window back")
        launch.finish()


def weston(binary):
    for name, output, scale, factor in CASES:
        if name != "weston":
            continue
        # Now and then Weston's X11 backend takes no pointer input from the Xvfb for a whole session (its own
        # pointer stays in the corner it starts in); a fresh Weston then does. Once, and said.
        for attempt in (1, 2):
            try:
                with Weston(*output, scale) as compositor:
                    play_case(binary, compositor, output, scale, factor)
                break
            except PointerUnseen as failure:
                if attempt == 2:
                    raise
                print(f"Weston moved no pointer in this session ({failure}); starting it again")


def sway(binary):
    cases = [case for case in CASES if case[0] == "sway"]
    output = cases[0][1]
    with Sway(*output, cases[0][2]) as compositor:
        for _, case_output, scale, factor in cases:
            if case_output != output:
                raise CheckFailed("the sway cases share one output size")
            compositor.set_scale(scale)
            play_case(binary, compositor, output, scale, factor)


class XKeyboard:
    """Keys typed on an X server, for the game's window there."""

    def __init__(self, xvfb):
        self.xvfb = xvfb

    def key_down(self, name):
        self.xvfb.tool("xdotool", "keydown", name)

    def key_up(self, name):
        self.xvfb.tool("xdotool", "keyup", name)


def plays_on_x11(binary, xvfb, env, what):
    """The game opens its window on the X server, shows the sky there and quits on Escape; returns what
    it printed."""
    with Game(binary, env) as game:
        def window():
            if not game.running():
                raise CheckFailed(f"the game ended with status {game.process.returncode}: {game.stderr()[-600:]!r}")
            found = xvfb.find_window()
            return found if found is not None and sky_share(xvfb.window_frame(found)) >= 0.3 else None

        found = wait_for(f"{what}: the game's window with the sky in it on X11", window, deadline=SHOW_DEADLINE)
        xvfb.xdotool("windowfocus", found)
        hold_escape(XKeyboard(xvfb), game)
        print(f"{what}: the game played on X11")
        return game.stderr()


def fallback(binary):
    with Weston(1920, 1080, 1) as compositor:
        xvfb = compositor.xvfb
        with tempfile.TemporaryDirectory() as runtime:
            socket_name = dead_socket(runtime)
            env = game_env(xvfb.display, HOME=compositor.home, XDG_RUNTIME_DIR=runtime,
                           WAYLAND_DISPLAY=socket_name)
            plays_on_x11(binary, xvfb, env, "a dead Wayland socket")
        # No EGL driver to be found: Wayland answers, the window cannot be shown there.
        env = game_env(xvfb.display, HOME=compositor.home, XDG_RUNTIME_DIR=compositor.runtime,
                       WAYLAND_DISPLAY=compositor.socket, WAYLAND_DEBUG="client",
                       LIBGL_DRIVERS_PATH="/nonexistent", LIBGL_ALWAYS_SOFTWARE="1")
        said = plays_on_x11(binary, xvfb, env, "Wayland without a working EGL")
        if not Trace(said).connected or "cannot show the window on Wayland" not in said:
            raise CheckFailed(f"the game did not try Wayland first and give it up: {said[-800:]!r}")
        print("Wayland without a working EGL: the game had connected to Weston and said why it left")


GROUPS = {"weston": weston, "sway": sway, "fallback": fallback}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("group", choices=sorted(GROUPS))
    args = parser.parse_args()
    return play(f"wayland.{args.group}", lambda: GROUPS[args.group](os.path.abspath(args.binary)))


if __name__ == "__main__":
    sys.exit(main())
