"""harness.py -- a private Xvfb server, the real game running on it, and the tools that drive and watch it.

Every wait polls for a condition with a generous deadline: the machine may be loaded and stall for
tens of milliseconds several times a second, and then the game simply runs slower.
Standard library only, plus Xvfb, xdotool and xwd.
"""

import collections
import os
import select
import subprocess
import sys
import tempfile
import time

from frames import Frame, parse_xwd
from x_client import XConnection

DEADLINE = 30.0  # seconds for any one condition
TITLE = "Skyhook Tower"


class CheckFailed(Exception):
    pass


class NotYet:
    """A condition's answer when it does not hold yet: false, and says what was seen instead."""

    def __init__(self, reason):
        self.reason = reason

    def __bool__(self):
        return False


def wait_for(what, condition, deadline=DEADLINE, interval=0.05):
    """Polls condition() until it returns something truthy; fails naming what was awaited and,
    when the condition said so, what was seen last and most often."""
    end = time.monotonic() + deadline
    seen = collections.Counter()
    while True:
        result = condition()
        if result:
            return result
        if isinstance(result, NotYet):
            seen[result.reason] += 1
        if time.monotonic() > end:
            report = ""
            if isinstance(result, NotYet):
                report = f"; last seen: {result.reason}"
                common = seen.most_common(1)[0][0]
                if common != result.reason:
                    report += f"; most often seen: {common}"
            raise CheckFailed(f"timed out after {deadline:.0f} s waiting for {what}{report}")
        time.sleep(interval)


def end_process(process):
    """Asks a helper process (a server) to end, and kills it when it does not within 10 s."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Xvfb:
    """A private X server on a display number it picks itself, so that checks running at once never meet."""

    def __init__(self, screen="800x600"):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{screen}x24", "-nolisten", "tcp", "-br",
             "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        end = time.monotonic() + DEADLINE
        try:
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0.0, end - time.monotonic()))
                if not ready:
                    self.stop()
                    raise CheckFailed("Xvfb did not report a display number")
                chunk = os.read(read_end, 16)
                if not chunk:
                    self.stop()
                    raise CheckFailed("Xvfb exited before it was ready")
                number += chunk
        finally:
            os.close(read_end)
        self.number = int(number.strip())
        self.display = f":{self.number}"

    def stop(self):
        end_process(self.process)

    def connect(self):
        return XConnection(self.number, DEADLINE)

    def tool(self, *args):
        """Runs an X client on this display; (exit status, stdout)."""
        env = dict(os.environ, DISPLAY=self.display)
        run = subprocess.run(list(args), env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=DEADLINE)
        return run.returncode, run.stdout

    def xdotool(self, *args):
        code, _ = self.tool("xdotool", *[str(a) for a in args])
        if code != 0:
            raise CheckFailed(f"xdotool {' '.join(str(a) for a in args)} failed")

    def find_window(self):
        code, out = self.tool("xdotool", "search", "--name", TITLE)
        ids = [int(line) for line in out.split() if line.strip()]
        return ids[-1] if code == 0 and ids else None

    def window_frame(self, window):
        """What the window shows, as a Frame, or None if it could not be read."""
        code, data = self.tool("xwd", "-id", str(window), "-silent")
        parsed = parse_xwd(data) if code == 0 else None
        return Frame(*parsed) if parsed else None


def start_window_manager(xvfb):
    """Starts openbox on the X server and waits until it manages the screen; returns its process."""
    manager = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=xvfb.display),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        with xvfb.connect() as x:
            wait_for("openbox to manage the screen", x.window_manager_running)
    except BaseException:
        manager.kill()
        manager.wait()
        raise
    return manager


class Game:
    """The real game binary, its output kept in files so that nothing it prints can block it."""

    def __init__(self, binary, env, user=None):
        self.out = tempfile.TemporaryFile()
        self.err = tempfile.TemporaryFile()
        # The binary, or a command that runs it (such as Wine and a Windows build); run as user when given
        # (a session's clients run as the account its compositor runs as).
        command = [binary] if isinstance(binary, str) else list(binary)
        self.process = subprocess.Popen(command, env=env, stdout=self.out, stderr=self.err,
                                        stdin=subprocess.DEVNULL, user=user, group=user,
                                        extra_groups=[] if user else None)

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, deadline=DEADLINE):
        try:
            return self.process.wait(timeout=deadline)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"the game did not end within {deadline:.0f} s")

    def stderr(self):
        self.err.seek(0)
        return self.err.read().decode(errors="replace")

    def kill(self):
        if self.running():
            self.process.kill()
            self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()
        self.out.close()
        self.err.close()


def game_env(display=None, audio="dummy", **extra):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SKYHOOK_LOG"):
        env.pop(name, None)
    if display is not None:
        env["DISPLAY"] = display
    if audio is not None:
        env["SDL_AUDIODRIVER"] = audio
    # A sanitized build checks for leaks at exit; system libraries' own leaks are not the game's.
    suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
    env.setdefault("LSAN_OPTIONS", f"suppressions={suppressions}")
    env.update(extra)
    return env


def play(scenario, check):
    """Plays one scenario (check takes no arguments); prints the verdict and returns the exit status."""
    try:
        check()
    except CheckFailed as failure:
        print(f"FAILED {scenario}: {failure}", file=sys.stderr)
        return 1
    print(f"passed {scenario}")
    return 0


class Run:
    """One scenario's run: the game binary (or the command that runs it), the game's font, where a failure
    leaves its last picture, and whether its sessions run a window manager."""

    def __init__(self, binary, font, scenario, window_manager=False):
        self.binary = binary
        self.font = font
        self.failure_picture = f"window-{scenario}-last.ppm"
        self.window_manager = window_manager

    def session(self, **options):
        options.setdefault("window_manager", self.window_manager)
        return Session(self.binary, failure_picture=self.failure_picture, **options)


class Session:
    """A private X server, openbox on it if asked for (started and settled before the game), and the game
    running on it; all are ended on leaving."""

    def __init__(self, binary, screen="800x600", audio="dummy", failure_picture=None, window_manager=False, **env):
        self.failure_picture = failure_picture
        self.manager = None
        self.xvfb = Xvfb(screen)
        try:
            if window_manager:
                self.manager = start_window_manager(self.xvfb)
            self.game = Game(binary, game_env(self.xvfb.display, audio, **env))
        except BaseException:
            self.stop_manager()
            self.xvfb.stop()
            raise
        self.window = None
        self.last_frame = None

    def stop_manager(self):
        if self.manager is not None and self.manager.poll() is None:
            self.manager.terminate()
            self.manager.wait(timeout=10)

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        self.game.__exit__(kind, value, trace)
        self.stop_manager()
        self.xvfb.stop()
        # What the window showed last helps to tell a real fault from a slow machine.
        if kind is not None and self.last_frame is not None and self.failure_picture:
            self.last_frame.save_ppm(self.failure_picture)
            print(f"the window's last picture is in {os.path.abspath(self.failure_picture)}")

    def ensure_running(self):
        if not self.game.running():
            raise CheckFailed(f"the game ended with status {self.game.process.returncode}: {self.game.stderr()!r}")

    def frame(self):
        """What the game's window shows now (None if unreadable); fails if the game has ended."""
        self.ensure_running()
        frame = self.xvfb.window_frame(self.window)
        self.last_frame = frame or self.last_frame
        return frame

    def show_window(self, sky=0.3):
        """Waits for the game's window and for the sky in it (at least that share of the window: less
        where the game shows small in a large fullscreen); gives it the focus and the pointer."""
        def window_of_running_game():
            self.ensure_running()
            return self.xvfb.find_window()

        self.window = wait_for("the game's window", window_of_running_game)
        share = wait_for("sky blue in the window",
                         lambda: (s := sky_share(self.frame())) >= sky and s)
        print(f"window {self.window:#x} shows {share:.0%} sky")
        # Keys go to the focused window; with no window manager, give it the focus and the pointer.
        self.xvfb.xdotool("windowfocus", self.window)
        if self.manager is not None:
            # A window manager hands the focus out itself, possibly after the line above: ask it, and
            # wait until the window has the focus.
            def focused():
                code, out = self.xvfb.tool("xdotool", "getwindowfocus")
                if code == 0 and out.strip() == str(self.window).encode():
                    return True
                self.xvfb.tool("xdotool", "windowactivate", str(self.window))
                return NotYet(f"the focus is on {out.strip().decode() or 'nothing'}")

            wait_for("the window to have the focus", focused, interval=0.2)
        self.point_at(120, 100)
        return self.window

    def wait_moving(self, what):
        """Waits until two screenshots in a row differ: the game is drawing new frames."""
        previous = [self.frame()]

        def moved():
            frame = self.frame()
            changed = frame is not None and previous[0] is not None and frame.rgb != previous[0].rgb
            previous[0] = frame
            return changed

        wait_for(what, moved)

    def point_at(self, x, y):
        """Puts the pointer at (x, y) in window pixels."""
        self.xvfb.xdotool("mousemove", "--window", self.window, x, y)

    def click(self):
        self.xvfb.xdotool("click", "1")

    def key(self, name):
        self.xvfb.xdotool("key", name)

    def hold_escape_until_exit(self):
        """Holds Escape until the game ends; presses again if a press was missed."""
        end = time.monotonic() + DEADLINE
        while self.game.running() and time.monotonic() < end:
            self.xvfb.tool("xdotool", "keydown", "Escape")
            try:
                self.game.process.wait(timeout=3)
            except subprocess.TimeoutExpired:
                pass
            self.xvfb.tool("xdotool", "keyup", "Escape")
        return self.game.wait_exit(5)

    def close_window(self):
        with self.xvfb.connect() as x:
            x.send_close_request(self.window)


def sky_share(frame):
    """Share of the frame's pixels (every other one, every other row) that are sky blue."""
    if frame is None:
        return 0.0
    pixels = [p for x, y, p in frame.pixels() if x % 2 == 0 and y % 2 == 0]
    if not pixels:
        return 0.0
    return sum(1 for r, g, b in pixels if b >= 90 and b >= r + 40 and b >= g) / len(pixels)


def changed_share(before, after):
    """Share of pixels whose colour moved by more than a little between two frames of one size."""
    if before is None or after is None or (before.width, before.height) != (after.width, after.height):
        return 0.0
    a, b = before.rgb, after.rgb
    moved = sum(1 for i in range(0, len(a), 3)
                if abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2]) > 60)
    return moved / (len(a) // 3)


def expect_status(status, game=None, expected_zero=True):
    if expected_zero and status != 0:
        said = f"; the game said {game.stderr()!r}" if game else ""
        raise CheckFailed(f"exit status {status}, expected 0{said}")
    if not expected_zero and status == 0:
        raise CheckFailed("exit status 0, expected a failure")
