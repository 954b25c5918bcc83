#!/usr/bin/python3
"""mixer_gaps.py -- does the game's mixer keep up while the game plays on a busy machine? Prints figures, judges nothing.

Usage: mixer_gaps.py BUILD_DIR [--seconds S] [--hogs N] [--slow-mixer MS]

Starts a PulseAudio of its own with a null sink (48 kHz, so the mixer's choice of the device's rate shows)
and records the sink's monitor as it plays, in real time. BUILD_DIR/skyhook_mixer_gaps plays the real
game through the real SDL backend (video on SDL's dummy driver) with a steady 440 Hz tone under its
sounds, while N busy processes (default: one a core) hold the CPUs. A buffer the mixer hands over too
late is played by the server as silence: a hole in the recorded tone, which is otherwise never silent
for more than a sample. Prints what the mixer opened, the holes found and their length.

--slow-mixer MS makes the mixer's thread sleep MS ms after each buffer (a mixer that cannot keep up):
the holes it leaves show that this measurement sees them.
"""

import argparse
import array
import os
import shutil
import subprocess
import sys
import tempfile
import time

SINK_RATE = 48000
QUIET = 64          # below this a sample of the tone (amplitude 8000) is silence
LOUD = 1000         # the tone's span: from the first sample above this to the last
HOLE_MS = 1.0       # silence this long inside the tone is a hole


def start_server(folder):
    socket = os.path.join(folder, "native")
    env = dict(os.environ, XDG_RUNTIME_DIR=folder, HOME=folder, PULSE_STATE_PATH=folder)
    server = subprocess.Popen(
        ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--disallow-exit",
         # As a desktop's sound server runs (rtkit grants it): the holes found are then the mixer's own.
         "--realtime=yes", "--high-priority=yes",
         f"--load=module-null-sink sink_name=nullsink rate={SINK_RATE}",
         f"--load=module-native-protocol-unix auth-anonymous=1 socket={socket}"],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while not os.path.exists(socket):
        if server.poll() is not None or time.monotonic() > deadline:
            server.kill()
            sys.exit("PulseAudio did not start (install pulseaudio)")
        time.sleep(0.05)
    # With no stream of its own to play, the null sink wakes only every 2 s, and a new stream's first
    # request waits that long; a silent stream asking for 10 ms keeps it waking as a sound card would.
    keeper = subprocess.Popen(["pacat", f"--server=unix:{socket}", "--playback", "--latency-msec=10", "--raw",
                               "--format=s16le", f"--rate={SINK_RATE}", "--channels=2", "/dev/zero"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return [keeper, server], f"unix:{socket}"


def realtime():
    chrt = shutil.which("chrt")
    if chrt and subprocess.run([chrt, "-r", "1", "true"], stderr=subprocess.DEVNULL).returncode == 0:
        return [chrt, "-r", "1"]
    return []


def holes_in(path):
    samples = array.array("h")
    with open(path, "rb") as recording:
        samples.frombytes(recording.read())
    first = next((i for i, s in enumerate(samples) if abs(s) > LOUD), None)
    last = next((i for i in range(len(samples) - 1, -1, -1) if abs(samples[i]) > LOUD), None)
    if first is None:
        return None, []
    shortest = int(SINK_RATE * HOLE_MS / 1000)
    holes, run = [], 0
    for s in samples[first:last + 1]:
        if abs(s) < QUIET:
            run += 1
            continue
        if run >= shortest:
            holes.append(1000.0 * run / SINK_RATE)
        run = 0
    return (last - first) / SINK_RATE, holes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--hogs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--slow-mixer", type=int, default=0)
    options = parser.parse_args()
    probe = os.path.join(options.build, "skyhook_mixer_gaps")
    if not os.path.exists(probe):
        sys.exit(f"no {probe}: cmake --build {options.build} --target skyhook_mixer_gaps")

    folder = tempfile.mkdtemp(prefix="skyhook-mixer-")
    servers, address = start_server(folder)
    recording_path = os.path.join(folder, "monitor.raw")
    hogs = []
    try:
        with open(recording_path, "wb") as recording_file:
            recorder = subprocess.Popen(
                # Real-time too where allowed, so that the recording drops nothing on a busy machine.
                realtime() + ["parec", f"--server={address}", "--device=nullsink.monitor", "--raw", "--format=s16le",
                 f"--rate={SINK_RATE}", "--channels=1", "--latency-msec=20"], stdout=recording_file)
            hogs = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(options.hogs)]
            env = dict(os.environ, PULSE_SERVER=address, SDL_AUDIODRIVER="pulseaudio", SDL_VIDEODRIVER="dummy")
            argv = [probe, "--seconds", str(options.seconds)]
            if options.slow_mixer > 0:
                argv += ["--slow-mixer", str(options.slow_mixer)]
            played = subprocess.run(argv, env=env, stdout=subprocess.PIPE, text=True, timeout=options.seconds + 60)
            time.sleep(0.3)  # the last buffers reach the monitor
            recorder.terminate()
            recorder.wait()
    finally:
        for hog in hogs:
            hog.kill()
            hog.wait()
        for process in servers:
            process.terminate()
            process.wait()
    if played.returncode != 0:
        sys.exit(f"the probe failed (status {played.returncode})")
    print(f"mixer playing the game, {options.hogs} busy processes beside it"
          + (f", mixer slowed by {options.slow_mixer} ms a buffer" if options.slow_mixer else ""))
    for line in played.stdout.splitlines():
        print(f"  {line}")
    span, holes = holes_in(recording_path)
    shutil.rmtree(folder, ignore_errors=True)
    if span is None:
        print("  no tone recorded")
        return 1
    print(f"  tone recorded {span:.2f} s")
    print(f"  holes {len(holes)}")
    print(f"  silence in holes {sum(holes):.1f} ms" + (f", longest {max(holes):.1f} ms" if holes else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
