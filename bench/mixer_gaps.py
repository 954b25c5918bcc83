#!/usr/bin/python3
"""mixer_gaps.py -- does the game's mixer keep up while the game plays on a busy machine, on PulseAudio and on PipeWire? Prints figures, judges nothing.

Usage: mixer_gaps.py BUILD_DIR [--server pulseaudio|pipewire] [--driver pulseaudio|pipewire] [--runs N]
                     [--seconds S] [--hogs N] [--mixer-frames F] [--env NAME=VALUE]... [--slow-mixer MS]

Starts a sound server of its own with a null sink (tools/sound_server.py: PulseAudio, or PipeWire with
WirePlumber and pipewire-pulse; 48 kHz, so the mixer's choice of the device's rate shows) and records the
sink's monitor as it plays, in real time. BUILD_DIR/skyhook_mixer_gaps plays the real game through the real
SDL backend (video on SDL's dummy driver, sound through SDL's PulseAudio driver, or on PipeWire its PipeWire
driver with --driver pipewire) with a steady 440 Hz tone under its sounds, while N busy processes (default:
one a core) hold the CPUs. A buffer the mixer hands over too late is played by the server as silence: a hole
in the recorded tone, which is otherwise never silent for more than a sample. Each of the N runs (default 1)
prints what the mixer opened, the holes found and their length, and the underruns the server itself logged
of the game's stream (PulseAudio's debug log; pipewire-pulse's UNDERFLOW; none are logged for SDL's PipeWire
driver, whose buffers go straight into PipeWire's graph).

--mixer-frames F opens the mixer with F frames a buffer and asks the server for nothing more (not the
game's own 40 ms); --env NAME=VALUE sets what the game reads from its environment (PULSE_LATENCY_MSEC,
the target latency libpulse asks of the server; SDL_THREAD_FORCE_REALTIME_TIME_CRITICAL=1, SDL's
real-time audio thread; PIPEWIRE_LATENCY).
--slow-mixer MS makes the mixer's thread sleep MS ms after each buffer (a mixer that cannot keep up):
the holes it leaves show that this measurement sees them.
"""

import argparse
import array
import os
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "tools"))
from sound_server import KINDS, NullSoundServer, SoundServerFailed  # noqa: E402

SINK_RATE = 48000
QUIET = 64          # below this a sample of the tone (amplitude 8000) is silence
LOUD = 1000         # the tone's span: from the first sample above this to the last
HOLE_MS = 1.0       # silence this long inside the tone is a hole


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


def play_once(server, argv, env, hogs, seconds):
    """One run of the probe (argv, env) beside hogs busy processes: the recording's span and holes, what the
    probe printed, and the underruns the server logged meanwhile."""
    recording_path = os.path.join(server.folder, "monitor.raw")
    logged_before = server.underruns()
    busy = []
    try:
        with open(recording_path, "wb") as recording_file:
            recorder = subprocess.Popen(
                # Real-time too where allowed, so that the recording drops nothing on a busy machine.
                realtime() + ["parec", f"--server={server.address}", "--device=nullsink.monitor", "--raw",
                              "--format=s16le", f"--rate={SINK_RATE}", "--channels=1", "--latency-msec=20"],
                stdout=recording_file, env=server.client_env())
            try:
                busy = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(hogs)]
                said, underruns, status = held_open_run(server, argv + ["--hold-open"], env, seconds + 60)
                underruns -= logged_before
            finally:
                recorder.terminate()
                recorder.wait()
    finally:
        for hog in busy:
            hog.kill()
            hog.wait()
    if status != 0:
        raise SoundServerFailed(f"the probe failed (status {status})")
    span, holes = holes_in(recording_path)
    os.remove(recording_path)
    return span, holes, said, underruns


def held_open_run(server, argv, env, timeout):
    """Runs the probe, which keeps its sound open once it has played: the server's underrun count is read
    then, before the stream ends (its end runs it dry, which the server logs as one more underrun). Returns
    what the probe printed, the server's count, and the probe's status."""
    probe = subprocess.Popen(argv, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    killer = threading.Timer(timeout, probe.kill)
    killer.start()
    try:
        said = []
        for line in probe.stdout:
            if line.strip() == "played":
                break
            said.append(line)
        time.sleep(0.3)  # the last buffers reach the monitor, and the server's log
        underruns = server.underruns()
        try:
            probe.stdin.write("\n")
            probe.stdin.close()
        except BrokenPipeError:
            pass  # the probe has gone already; its status says how
        said.append(probe.stdout.read())
        return "".join(said), underruns, probe.wait()
    finally:
        killer.cancel()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--server", choices=KINDS, default="pulseaudio")
    parser.add_argument("--driver", choices=KINDS, default="pulseaudio")
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--hogs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--mixer-frames", type=int, default=0)
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE")
    parser.add_argument("--slow-mixer", type=int, default=0)
    options = parser.parse_args()
    probe = os.path.join(options.build, "skyhook_mixer_gaps")
    if not os.path.exists(probe):
        sys.exit(f"no {probe}: cmake --build {options.build} --target skyhook_mixer_gaps")
    if options.driver == "pipewire" and options.server != "pipewire":
        sys.exit("SDL's PipeWire driver plays on PipeWire alone: --server pipewire")

    argv = [probe, "--seconds", str(options.seconds)]
    if options.slow_mixer > 0:
        argv += ["--slow-mixer", str(options.slow_mixer)]
    if options.mixer_frames > 0:
        argv += ["--mixer-frames", str(options.mixer_frames)]
    try:
        server = NullSoundServer(options.server, SINK_RATE, log_underruns=True)
    except SoundServerFailed as failure:
        sys.exit(f"mixer_gaps: {failure}")
    env = server.client_env(dict(os.environ, SDL_AUDIODRIVER=options.driver, SDL_VIDEODRIVER="dummy"))
    for setting in options.env:
        name, _, value = setting.partition("=")
        env[name] = value
    status = 0
    totals = {"runs": 0, "holes": 0, "silence": 0.0, "underruns": 0}
    try:
        print(f"mixer playing the game on {options.server} through SDL's {options.driver} driver, "
              f"{options.hogs} busy processes beside it"
              + (f", mixer slowed by {options.slow_mixer} ms a buffer" if options.slow_mixer else "")
              + "".join(f", {setting}" for setting in options.env))
        for run in range(options.runs):
            load = os.getloadavg()[0]
            span, holes, said, underruns = play_once(server, argv, env, options.hogs, options.seconds)
            print(f" run {run + 1} of {options.runs}, load average {load:.2f}")
            for line in said.splitlines():
                print(f"  {line}")
            if span is None:
                print("  no tone recorded")
                status = 1
                continue
            print(f"  tone recorded {span:.2f} s")
            print(f"  holes {len(holes)}")
            print(f"  silence in holes {sum(holes):.1f} ms" + (f", longest {max(holes):.1f} ms" if holes else ""))
            if options.driver == "pulseaudio":
                print(f"  server underruns {underruns}")
            totals["runs"] += 1
            totals["holes"] += len(holes)
            totals["silence"] += sum(holes)
            totals["underruns"] += underruns
    except SoundServerFailed as failure:
        print(f"mixer_gaps: {failure}", file=sys.stderr)
        status = 1
    finally:
        server.stop()
    if totals["runs"] > 1:
        print(f" in all {totals['runs']} runs: holes {totals['holes']} (goal 0), silence in holes "
              f"{totals['silence']:.1f} ms, server underruns "
              + (f"{totals['underruns']} (goal 0)" if options.driver == "pulseaudio" else "not logged by PipeWire"))
    return status


if __name__ == "__main__":
    sys.exit(main())
