#!/usr/bin/python3
"""run_window_check.py -- drives the real game binary in a real window on a private Xvfb server.

Usage: run_window_check.py SKYHOOK_BINARY SCENARIO
Scenarios:
  sky-then-escape   the window appears, shows the sky, and holding Escape ends the game with status 0
  close-window      the window manager's close request ends the game with status 0
  close-paused      the same while the game is paused behind the boss picture
  no-display        without any display the game says "Unable to set graphics mode" and fails
  no-sound          with no usable sound device the game warns once, runs, and ends normally

Everything waits for conditions with generous deadlines: the machine may be loaded and stall.
Standard library only, plus Xvfb, xdotool and ImageMagick's import.
"""

import os
import select
import socket
import struct
import subprocess
import sys
import tempfile
import time

DEADLINE = 30.0  # seconds for any one condition
TITLE = "Skyhook Tower"
NO_DISPLAY_MESSAGE = "Unable to set graphics mode"
SOUND_WARNING = "no sound device"


class CheckFailed(Exception):
    pass


def wait_for(what, condition, deadline=DEADLINE, interval=0.1):
    """Polls condition() until it returns something truthy; fails naming what was awaited."""
    end = time.monotonic() + deadline
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            raise CheckFailed(f"timed out after {deadline:.0f} s waiting for {what}")
        time.sleep(interval)


class Xvfb:
    """A private X server on a display number it picks itself."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten", "tcp", "-br",
             "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        end = time.monotonic() + DEADLINE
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
        os.close(read_end)
        self.number = int(number.strip())
        self.display = f":{self.number}"

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def x_tool(display, *args):
    env = dict(os.environ, DISPLAY=display)
    run = subprocess.run(list(args), env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=DEADLINE)
    return run.returncode, run.stdout


def find_window(display):
    code, out = x_tool(display, "xdotool", "search", "--name", TITLE)
    ids = [int(line) for line in out.split() if line.strip()]
    return ids[-1] if code == 0 and ids else None


def window_geometry(display, window):
    code, out = x_tool(display, "xdotool", "getwindowgeometry", "--shell", str(window))
    if code != 0:
        return None
    values = dict(line.split("=", 1) for line in out.decode().split() if "=" in line)
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def screenshot(display):
    """The whole screen as (width, height, rgb bytes), read from a binary PPM."""
    code, data = x_tool(display, "import", "-window", "root", "-depth", "8", "ppm:-")
    if code != 0 or not data.startswith(b"P6"):
        return None
    fields, pos = [], 2
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(int(data[start:pos]))
    width, height, _ = fields
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def window_pixels(display, window):
    """Every other pixel of the window, every other row, as a list of (r, g, b); None if unreadable."""
    geometry = window_geometry(display, window)
    shot = screenshot(display)
    if geometry is None or shot is None:
        return None
    x0, y0, w, h = geometry
    width, height, rgb = shot
    pixels = []
    for y in range(max(0, y0), min(height, y0 + h), 2):
        for x in range(max(0, x0), min(width, x0 + w), 2):
            i = (y * width + x) * 3
            pixels.append((rgb[i], rgb[i + 1], rgb[i + 2]))
    return pixels or None


def sky_share(display, window):
    """Share of the window's pixels that are sky blue (blue well above red, not dark)."""
    pixels = window_pixels(display, window)
    if not pixels:
        return 0.0
    return sum(1 for r, g, b in pixels if b >= 90 and b >= r + 40 and b >= g) / len(pixels)


def changed_share(before, after):
    """Share of sampled pixels whose colour moved by more than a little."""
    if not before or not after or len(before) != len(after):
        return 0.0
    moved = sum(1 for p, q in zip(before, after) if sum(abs(a - b) for a, b in zip(p, q)) > 60)
    return moved / len(before)


def send_close_request(display_number, window):
    """Asks the window to close as a window manager would: a WM_DELETE_WINDOW client message.

    Speaks the X protocol directly, since there is no window manager on the private server and
    xdotool here cannot send the message itself."""
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.settimeout(DEADLINE)
    sock.connect(f"/tmp/.X11-unix/X{display_number}")

    def receive(count):
        data = b""
        while len(data) < count:
            chunk = sock.recv(count - len(data))
            if not chunk:
                raise CheckFailed("X server closed the connection")
            data += chunk
        return data

    def reply():
        while True:
            packet = receive(32)
            if packet[0] == 0:
                raise CheckFailed(f"X error {packet[1]} while sending the close request")
            if packet[0] == 1:
                extra = struct.unpack("<I", packet[4:8])[0]
                return packet + receive(extra * 4)
            # anything else is an event: ignore it

    try:
        sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))  # little-endian, no authorisation
        header = receive(8)
        if header[0] != 1:
            raise CheckFailed("X server refused the connection")
        receive(struct.unpack("<H", header[6:8])[0] * 4)

        def intern(name):
            encoded = name.encode()
            padded = encoded + b"\0" * (-len(encoded) % 4)
            sock.sendall(struct.pack("<BBHHxx", 16, 0, 2 + len(padded) // 4, len(encoded)) + padded)
            return struct.unpack("<I", reply()[8:12])[0]

        protocols = intern("WM_PROTOCOLS")
        delete = intern("WM_DELETE_WINDOW")
        event = struct.pack("<BBHII5I", 33, 32, 0, window, protocols, delete, 0, 0, 0, 0)
        sock.sendall(struct.pack("<BBHII", 25, 0, 11, window, 0) + event)
        sock.sendall(struct.pack("<BxH", 43, 1))  # GetInputFocus: a round trip, so errors show up here
        reply()
    finally:
        sock.close()


class Game:
    def __init__(self, binary, env):
        self.out = tempfile.TemporaryFile()
        self.err = tempfile.TemporaryFile()
        self.process = subprocess.Popen([binary], env=env, stdout=self.out, stderr=self.err,
                                        stdin=subprocess.DEVNULL)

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


def game_env(display=None, audio="dummy"):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"):
        env.pop(name, None)
    if display is not None:
        env["DISPLAY"] = display
    if audio is not None:
        env["SDL_AUDIODRIVER"] = audio
    # A sanitized build checks for leaks at exit; system libraries' own leaks are not the game's.
    suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
    env.setdefault("LSAN_OPTIONS", f"suppressions={suppressions}")
    return env


def show_window(xvfb, game):
    """Waits for the game's window and for the sky in it; returns the window id."""
    def window_of_running_game():
        if not game.running():
            raise CheckFailed(f"the game ended early with status {game.process.returncode}: {game.stderr()!r}")
        return find_window(xvfb.display)

    window = wait_for("the game's window", window_of_running_game)
    share = wait_for("sky blue in the window", lambda: (s := sky_share(xvfb.display, window)) >= 0.3 and s)
    print(f"window {window:#x} shows {share:.0%} sky")
    # Keys go to the focused window; with no window manager, give it the focus and the pointer.
    x_tool(xvfb.display, "xdotool", "windowfocus", str(window))
    x_tool(xvfb.display, "xdotool", "mousemove", "--window", str(window), "120", "100")
    return window


def hold_escape_until_exit(xvfb, game):
    """Holds Escape until the game ends; presses again if a press was missed."""
    end = time.monotonic() + DEADLINE
    while game.running() and time.monotonic() < end:
        x_tool(xvfb.display, "xdotool", "keydown", "Escape")
        try:
            game.process.wait(timeout=3)
        except subprocess.TimeoutExpired:
            pass
        x_tool(xvfb.display, "xdotool", "keyup", "Escape")
    return game.wait_exit(5)


def expect_status(status, expected_zero=True, game=None):
    if expected_zero and status != 0:
        said = f"; the game said {game.stderr()!r}" if game else ""
        raise CheckFailed(f"exit status {status}, expected 0{said}")
    if not expected_zero and status == 0:
        raise CheckFailed("exit status 0, expected a failure")


def scenario_sky_then_escape(binary):
    xvfb = Xvfb()
    game = Game(binary, game_env(xvfb.display))
    try:
        show_window(xvfb, game)
        expect_status(hold_escape_until_exit(xvfb, game), game=game)
    finally:
        game.kill()
        xvfb.stop()


def close_and_expect_exit(xvfb, game, window):
    send_close_request(xvfb.number, window)
    expect_status(game.wait_exit(), game=game)


def scenario_close_window(binary):
    xvfb = Xvfb()
    game = Game(binary, game_env(xvfb.display))
    try:
        window = show_window(xvfb, game)
        close_and_expect_exit(xvfb, game, window)
    finally:
        game.kill()
        xvfb.stop()


def scenario_close_paused(binary):
    xvfb = Xvfb()
    game = Game(binary, game_env(xvfb.display))
    try:
        window = show_window(xvfb, game)
        playing = window_pixels(xvfb.display, window)
        x_tool(xvfb.display, "xdotool", "key", "Tab")
        # The boss picture covers the whole window while paused.
        wait_for("the pause picture",
                 lambda: changed_share(playing, window_pixels(xvfb.display, window)) >= 0.5)
        if not game.running():
            raise CheckFailed("the game ended on Tab")
        close_and_expect_exit(xvfb, game, window)
    finally:
        game.kill()
        xvfb.stop()


def scenario_no_display(binary):
    game = Game(binary, game_env(None))
    status = game.wait_exit()
    expect_status(status, expected_zero=False)
    if NO_DISPLAY_MESSAGE not in game.stderr():
        raise CheckFailed(f"expected {NO_DISPLAY_MESSAGE!r} on stderr, got {game.stderr()!r}")


def scenario_no_sound(binary):
    xvfb = Xvfb()
    game = Game(binary, game_env(xvfb.display, audio="nonexistent-driver"))
    try:
        show_window(xvfb, game)
        expect_status(hold_escape_until_exit(xvfb, game), game=game)
        warnings = [line for line in game.stderr().splitlines() if SOUND_WARNING in line]
        if len(warnings) != 1:
            raise CheckFailed(f"expected one sound warning, got {game.stderr()!r}")
        print(f"warned: {warnings[0]}")
    finally:
        game.kill()
        xvfb.stop()


SCENARIOS = {
    "sky-then-escape": scenario_sky_then_escape,
    "close-window": scenario_close_window,
    "close-paused": scenario_close_paused,
    "no-display": scenario_no_display,
    "no-sound": scenario_no_sound,
}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        SCENARIOS[sys.argv[2]](sys.argv[1])
    except CheckFailed as failure:
        print(f"FAILED {sys.argv[2]}: {failure}", file=sys.stderr)
        return 1
    print(f"passed {sys.argv[2]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
