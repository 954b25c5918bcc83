#!/usr/bin/python3
"""latency.py -- how soon the game's window answers the hand and the ear hears it, each figure beside a bare SDL program's from the same run.

Usage: latency.py BUILD_DIR [--repetitions N]

BUILD_DIR holds a release build of skyhook and skyhook_bare_sdl (./bench.sh builds them). Nothing is
judged by exit status: the goals are printed beside the figures.

  pointer to picture  On a private Xvfb at 1x, XTest moves the pointer between two points that aim the
                      dial far left and far right: in the attract cycle the red aim marker jumps from one
                      side of the dial to the other. The window's pixels around the dial are read back
                      (XGetImage) in a tight loop until the marker has left its old side and shows on
                      its new one: from just before the injected move to the end of the first read that
                      shows it. Floor: skyhook_bare_sdl --aim, which waits for its tick, reads the
                      pointer, draws the marker in the same place and presents.
  press to sound      A private PulseAudio with a null sink; its monitor recorded by parec, the arrival of
                      every block noted, a silent stream keeping the sink awake. The program is started;
                      once its marker shows, XTest clicks in its window, and the time from the click to
                      the first sample of the sound it starts is read off the recording (the start of a
                      run plays bonus.wav).
                      The recording's sample clock is pinned to the earliest arrivals around the click,
                      so a late read does not count. One click per launch, the programs taken in turn.
                      Floor: skyhook_bare_sdl --aim --mixer F --sound sounds/bonus.wav, which plays the same
                      sound through SDL_mixer in the pass that sees the click, at the game's buffer and
                      at 512 frames.
"""

import argparse
import os
import random
import statistics
import subprocess
import sys
import threading
import time

from Xlib import X, display
from Xlib.ext import xtest

import measure
from measure import MeasureFailed, line, verdict
import view  # the window tests' reading of the dial (measure put their folder on the path)
from sound_server import KINDS, NullSoundServer, SoundServerFailed  # (measure put tools/ on the path)

SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
BONUS_SOUND = os.path.join(SOURCE_DIR, "sounds", "bonus.wav")
FLOOR_FRAMES = 512
# Two aims far apart, each well inside its whole degree: the marker jumps across the dial.
AIMS = (5, 175)
SWITCH_DEADLINE_S = 1.0       # a move not shown by then counts as lost
SETTLE_S = 0.2                # after the marker first shows, before the click: the sound stream runs
SOUND_DEADLINE_S = 1.0
RATE = 48000                  # the null sink's rate (PipeWire's own), the recorder's and the mixers'
LOUD = 64                     # a sample further from zero than this is sound (bonus.wav's 9th is 70)
POINTER_GOAL_MS = 2.0
SOUND_GOAL_MS = 5.0


# --- Pointer to picture -------------------------------------------------------------------------

class DialProbe:
    """Reads the pixels of the two marker places straight from the X server and moves the pointer by XTest."""

    def __init__(self, xvfb, window_id):
        self.x = display.Display(xvfb.display)
        self.window = self.x.create_resource_object("window", int(window_id))
        origin = self.window.translate_coords(self.x.screen().root, 0, 0)
        self.origin = (-origin.x, -origin.y)
        boxes = [view.marker_box(aim) for aim in AIMS]
        self.left = min(b[0] for b in boxes)
        self.top = min(b[1] for b in boxes)
        self.width = max(b[2] for b in boxes) - self.left
        self.height = max(b[3] for b in boxes) - self.top
        # The centre pixel of each marker, as a byte offset into the read rectangle (32 bits a pixel).
        self.centres = [((b[1] + 2 - self.top) * self.width + b[0] + 2 - self.left) * 4 for b in boxes]
        self.points = [view.point_for(aim) for aim in AIMS]

    def close(self):
        self.x.close()

    def red_at(self):
        """Which marker places show red at their centre: a pair of booleans."""
        data = self.window.get_image(self.left, self.top, self.width, self.height, X.ZPixmap, 0xFFFFFFFF).data
        return tuple(data[c:c + 3] == b"\x00\x00\xff" for c in self.centres)  # B, G, R in memory

    def move_to(self, side):
        x, y = self.points[side]
        xtest.fake_input(self.x, X.MotionNotify, x=self.origin[0] + x, y=self.origin[1] + y)
        self.x.flush()

    def wait_shown(self, side, deadline_s):
        """Polls until the marker shows on side alone; the moment of the read that saw it, or None."""
        wanted = (side == 0, side == 1)
        end = time.monotonic() + deadline_s
        while time.monotonic() < end:
            seen = self.red_at()
            if seen == wanted:
                return time.monotonic()
        return None


def pointer_samples(xvfb, argv, title, count):
    """Milliseconds from each injected move to the first read showing the marker on its new side."""
    process, _ = measure.start(argv, measure.program_env(display=xvfb.display))
    probe = None
    samples, lost = [], 0
    try:
        window = xvfb.find_window(process, title)
        probe = DialProbe(xvfb, window)
        side = 0
        probe.move_to(side)
        if probe.wait_shown(side, measure.DEADLINE_S) is None:
            raise MeasureFailed(f"{argv[0]}: the aim marker never showed at the dial's left")
        while len(samples) < count and lost < count:
            # A random wait, so that the moves fall on every phase of the program's tick.
            time.sleep(0.03 + random.random() * 0.05)
            side = 1 - side
            moved = time.monotonic()
            probe.move_to(side)
            shown = probe.wait_shown(side, SWITCH_DEADLINE_S)
            if shown is None:
                lost += 1
                if probe.wait_shown(side, measure.DEADLINE_S) is None:
                    raise MeasureFailed(f"{argv[0]}: the aim marker no longer follows the pointer")
                continue
            samples.append(1000.0 * (shown - moved))
    finally:
        if probe is not None:
            probe.close()
        measure.stop(process)
    return samples, lost


# --- Press to sound -----------------------------------------------------------------------------

class SoundRecording:
    """A private sound server (tools/sound_server.py: PulseAudio, or PipeWire with pipewire-pulse) with a null
    sink at RATE, and its monitor recorded with the arrival time of every block."""

    def __init__(self, kind="pulseaudio", driver="pulseaudio"):
        try:
            self.server = NullSoundServer(kind, RATE)
        except SoundServerFailed as failure:
            raise MeasureFailed(str(failure)) from None
        self.kind = kind
        self.driver = driver
        self.recorder = measure.start_quiet(
            ["parec", f"--server={self.server.address}", "--device=nullsink.monitor", "--latency-msec=2", "--raw",
             "--format=s16le", f"--rate={RATE}", "--channels=2"], self.server.client_env(), stdout=subprocess.PIPE)
        self.lock = threading.Lock()
        self.data = bytearray()
        self.arrivals = []  # (monotonic seconds, frames recorded by then)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        pipe = self.recorder.stdout.fileno()
        while True:
            block = os.read(pipe, 65536)
            now = time.monotonic()
            if not block:
                return
            with self.lock:
                self.data += block
                self.arrivals.append((now, len(self.data) // 4))

    def env(self, display_name, setting=None):
        """A program's environment on display_name, playing here, with setting's variables on top."""
        return self.server.client_env(measure.program_env(display=display_name)) | {
            "SDL_AUDIODRIVER": self.driver} | (setting or {})

    def frames_by(self, moment):
        """Frames recorded by the last block that arrived before moment."""
        with self.lock:
            before = [frames for at, frames in self.arrivals if at < moment]
        return before[-1] if before else 0

    def onset_after(self, first_frame, deadline_s):
        """The moment the first loud sample from frame first_frame on was played, or None: the sink's sample
        clock, pinned to the earliest block arrivals of the half second from there."""
        end = time.monotonic() + deadline_s
        while time.monotonic() < end:
            with self.lock:
                samples = memoryview(bytes(self.data[first_frame * 4:])).cast("h")
                arrivals = [(at, frames) for at, frames in self.arrivals if frames > first_frame]
            loud = next((i for i, v in enumerate(samples) if abs(v) > LOUD), None)
            if loud is not None and arrivals:
                onset_frame = first_frame + loud // 2
                window = [at - frames / RATE for at, frames in arrivals if at - arrivals[0][0] < 0.5]
                return min(window) + onset_frame / RATE
            time.sleep(0.05)
        return None

    def stop(self):
        measure.stop(self.recorder)
        self.server.stop()


def press_once(xvfb, sound, argv, title, setting=None):
    """Starts the program (with setting's variables in its environment), clicks in its window once it draws
    and its sound stream runs, and returns milliseconds from the click to its sound, or None when no sound
    came."""
    process, _ = measure.start(argv, sound.env(xvfb.display, setting))
    probe = None
    try:
        probe = DialProbe(xvfb, xvfb.find_window(process, title))
        probe.move_to(0)
        if probe.wait_shown(0, measure.DEADLINE_S) is None:
            raise MeasureFailed(f"{argv[0]}: the aim marker never showed at the dial's left")
        time.sleep(SETTLE_S + random.random() / 60.0)
        pressed = time.monotonic()
        xtest.fake_input(probe.x, X.ButtonPress, 1)
        probe.x.flush()
        first_frame = sound.frames_by(pressed)
        xtest.fake_input(probe.x, X.ButtonRelease, 1)
        probe.x.sync()
        heard = sound.onset_after(first_frame, SOUND_DEADLINE_S)
        return None if heard is None else 1000.0 * (heard - pressed)
    finally:
        if probe is not None:
            probe.close()
        measure.stop(process)


def press_to_sound(xvfb, kind, programs, presses, driver="pulseaudio"):
    """Clicks each of programs, (key, argv, title, setting), presses times in turn, through a private kind
    of sound server and SDL's driver; returns the milliseconds heard and the count of clicks unheard, by key."""
    heard = {key: [] for key, *_ in programs}
    silent = {key: 0 for key in heard}
    sound = SoundRecording(kind, driver)
    try:
        # The server's first stream takes far longer to start than any after it: one click left out.
        press_once(xvfb, sound, *programs[-1][1:])
        for _ in range(presses):
            for key, argv, title, setting in programs:
                ms = press_once(xvfb, sound, argv, title, setting)
                if ms is None:
                    silent[key] += 1
                else:
                    heard[key].append(ms)
    finally:
        sound.stop()
    return heard, silent


# --- Report -------------------------------------------------------------------------------------

def summary(samples):
    ordered = sorted(samples)
    return statistics.median(ordered), ordered[int(0.9 * (len(ordered) - 1))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--servers", default=",".join(KINDS),
                        help="the sound servers to click through, comma-separated (default: all)")
    parser.add_argument("--only", choices=["sound"], help="click to sound alone")
    options = parser.parse_args()
    servers = options.servers.split(",")
    if any(kind not in KINDS for kind in servers):
        parser.error(f"--servers takes {', '.join(KINDS)}")
    build = options.build
    repetitions = max(1, options.repetitions)
    game = os.path.join(build, "skyhook")
    bare = os.path.join(build, "skyhook_bare_sdl")
    game_frames, game_setting = measure.game_mixer_setting()
    began = time.monotonic()
    load = os.getloadavg()
    # A half of them at a time. The wait for the tick spreads single moves evenly over a whole frame, so a
    # median within a millisecond takes about a hundred.
    moves = 50 * max(1, repetitions // 3)
    presses = 8 * max(3, repetitions)
    print(f"Skyhook Tower's latency on the desktop: {0 if options.only else 2 * moves} pointer moves and "
          f"{presses} clicks on each of {', '.join(servers)} for each program, taken in turn; "
          f"load average at start {load[0]:.2f}, {os.cpu_count()} cores")

    xvfb = measure.Xvfb()
    pointer = {"game": [], "bare": []}
    lost = {"game": 0, "bare": 0}
    # The floor opens the mixer as the game does (its buffer, and what the game sets before it opens sound),
    # and, where that differs, at 512 frames alone: the least the mixer could cost.
    game_label = f"the game's setting ({game_frames} frames" + "".join(
        f", {name}={value}" for name, value in game_setting.items()) + ")"
    floors = {game_label: (game_frames, game_setting)}
    if (game_frames, game_setting) != (FLOOR_FRAMES, {}):
        floors[f"{FLOOR_FRAMES} frames alone"] = (FLOOR_FRAMES, {})
    programs = [("game", [game], measure.GAME_TITLE, {})]
    for label, (frames, setting) in floors.items():
        programs.append((label, [bare, "--aim", "--mixer", str(frames), "--sound", BONUS_SOUND], measure.BARE_TITLE,
                         setting))
    heard, silent = {}, {}
    try:
        if not options.only:
            print(f"  ... pointer to picture on Xvfb {xvfb.display}", flush=True)
            for _ in range(2):  # in halves, so that a slow spell of the machine falls on both
                for who, argv, title in (("game", [game], measure.GAME_TITLE),
                                         ("bare", [bare, "--aim"], measure.BARE_TITLE)):
                    samples, missed = pointer_samples(xvfb, argv, title, moves)
                    pointer[who] += samples
                    lost[who] += missed
        for kind in servers:
            print(f"  ... press to sound through a {kind} null sink (load average {os.getloadavg()[0]:.2f})",
                  flush=True)
            heard[kind], silent[kind] = press_to_sound(xvfb, kind, programs, presses)
    finally:
        xvfb.stop()

    print()
    line("figure", "game", "floor", "diff", "goal", "")
    if pointer["game"]:
        game_ms, game_p90 = summary(pointer["game"])
        bare_ms, bare_p90 = summary(pointer["bare"])
        line("pointer to picture, Xvfb 1x, median (ms)", f"{game_ms:.1f}", f"{bare_ms:.1f}",
             f"{game_ms - bare_ms:+.1f}", f"<= floor +{POINTER_GOAL_MS:.0f} ms",
             verdict(game_ms - bare_ms <= POINTER_GOAL_MS))
        line("  as a ratio", "", "", f"{game_ms / bare_ms:.2f}x", "", "")
        line("  90th percentile (ms)", f"{game_p90:.1f}", f"{bare_p90:.1f}", "", "", "")
    for kind in heard:
        for label in floors:
            if not heard[kind]["game"] or not heard[kind][label]:
                continue
            sound_ms, sound_p90 = summary(heard[kind]["game"])
            floor_ms, floor_p90 = summary(heard[kind][label])
            # The goal is held against the floor at the game's own setting; the floor at 512 frames alone
            # shows what the setting costs.
            goal = f"<= floor +{SOUND_GOAL_MS:.0f} ms" if label == game_label else ""
            line(f"click to sound, {kind}, floor at {label} (ms)", f"{sound_ms:.1f}", f"{floor_ms:.1f}",
                 f"{sound_ms - floor_ms:+.1f}", goal, verdict(sound_ms - floor_ms <= SOUND_GOAL_MS) if goal else "")
            line("  as a ratio", "", "", f"{sound_ms / floor_ms:.2f}x", "", "")
            line("  90th percentile (ms)", f"{sound_p90:.1f}", f"{floor_p90:.1f}", "", "", "")
    print(f"  the game's mixer: {game_frames} frames at {RATE} Hz = {1000.0 * game_frames / RATE:.1f} ms a buffer"
          + "".join(f", {name}={value}" for name, value in game_setting.items()))
    print()
    print("  every sample, in the order taken:")
    for who in pointer:
        if pointer[who]:
            print(f"    pointer to picture, {who} ms ({lost[who]} moves not shown within {SWITCH_DEADLINE_S:.0f} s): "
                  + ", ".join(f"{ms:.1f}" for ms in pointer[who]))
    for kind in heard:
        for who in heard[kind]:
            label = "game" if who == "game" else f"bare at {who}"
            print(f"    click to sound, {kind}, {label} ms ({silent[kind][who]} clicks unheard): "
                  + ", ".join(f"{ms:.1f}" for ms in heard[kind][who]))
    print(f"\n  measured in {time.monotonic() - began:.0f} s; load average at the end {os.getloadavg()[0]:.2f}")
    if any(not heard[kind]["game"] for kind in heard):
        raise MeasureFailed("no click of the game's was heard on " + ", ".join(k for k in heard if not heard[k]["game"]))
    return 0


if __name__ == "__main__":
    measure.run(main)
