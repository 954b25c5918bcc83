#!/usr/bin/python3
"""sound_matrix.py -- holes, silence and click-to-sound of the game's mixer for each way it could open, on PulseAudio and PipeWire, idle and busy: the figures behind the mixer's shipped setting.

Usage: sound_matrix.py BUILD_DIR [--runs N] [--seconds S] [--clicks N] [--only LABEL,...] [--paths P,...]
                       [--json FILE]

BUILD_DIR holds a release build of skyhook_mixer_gaps, skyhook_timed_game and skyhook_bare_sdl. For each
setting (a mixer buffer of 512, 768, 1024 or 2048 frames; 512 frames with 20, 30, 40 or 80 ms of target
latency asked of the server; 512 frames with SDL's real-time audio thread) on each path (PulseAudio through
SDL's PulseAudio driver; PipeWire through the same driver, by pipewire-pulse; PipeWire through SDL's own
PipeWire driver), it takes N runs (default 5) of mixer_gaps.py's measurement idle and N with a busy process on
every core, run by run across all the cells so that the machine's load falls alike on each; then click to
sound (latency.py's measurement) for the real game and for the bare program opened the same way. Every figure
is printed with the load average it was taken at, and, with --json, each cell is added to FILE as one line.
Nothing is judged.
"""

import argparse
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import latency  # noqa: E402
import measure  # noqa: E402
from mixer_gaps import SINK_RATE, play_once  # noqa: E402
from sound_server import NullSoundServer  # noqa: E402  (measure put tools/ on the path)

# What libpulse asks of the server in all, and the same asked of PipeWire directly.
TARGET_MS = (20, 30, 40, 80)
REALTIME = {"SDL_THREAD_FORCE_REALTIME_TIME_CRITICAL": "1"}
# (label, frames, variables on the PulseAudio driver, variables on the PipeWire driver)
SETTINGS = [(str(frames), frames, {}, {}) for frames in (512, 768, 1024, 2048)]
SETTINGS += [(f"512 + {ms} ms target", 512, {"PULSE_LATENCY_MSEC": str(ms)},
              {"PIPEWIRE_LATENCY": f"{ms * SINK_RATE // 1000}/{SINK_RATE}"}) for ms in TARGET_MS]
SETTINGS += [("512 + real-time thread", 512, REALTIME, REALTIME)]
# (label, server, SDL's driver)
PATHS = [("PulseAudio", "pulseaudio", "pulseaudio"),
         ("PipeWire via pulse", "pipewire", "pulseaudio"),
         ("PipeWire native", "pipewire", "pipewire")]


def holes(build, cells, runs, seconds, report):
    """runs idle and runs busy of the real game for every cell, (path, setting), taken run by run across the
    cells so that the machine's load falls alike on all: per cell and state, per run (load, holes, silence
    ms, underruns), in the order of cells."""
    servers = {}
    results = [{"idle": [], "busy": []} for _ in cells]
    try:
        for (_, server_kind, _), _ in cells:
            if server_kind not in servers:
                servers[server_kind] = NullSoundServer(server_kind, SINK_RATE, log_underruns=True)
        for run in range(runs):
            for index, ((_, server_kind, driver), (_, frames, pulse_variables, pipewire_variables)) in enumerate(cells):
                server = servers[server_kind]
                variables = pipewire_variables if driver == "pipewire" else pulse_variables
                env = server.client_env(dict(os.environ, SDL_AUDIODRIVER=driver, SDL_VIDEODRIVER="dummy")) | variables
                argv = [os.path.join(build, "skyhook_mixer_gaps"), "--seconds", str(seconds), "--mixer-frames",
                        str(frames)]
                for state, hogs in (("idle", 0), ("busy", os.cpu_count() or 1)):
                    load = os.getloadavg()[0]
                    span, found, _, underruns = play_once(server, argv, env, hogs, seconds)
                    results[index][state].append({"load": round(load, 2), "holes": len(found) if span else None,
                                                "silence_ms": round(sum(found), 1), "underruns": underruns})
            report(f"  run {run + 1} of {runs} of every cell done, load average {os.getloadavg()[0]:.2f}")
    finally:
        for server in servers.values():
            server.stop()
    return results


def clicks_cell(build, server_kind, driver, frames, variables, clicks):
    """Click to sound of the game and of the bare program opened the same way, idle: ms heard, unheard."""
    xvfb = measure.Xvfb()
    try:
        programs = [("game", [os.path.join(build, "skyhook_timed_game"), "--mixer-frames", str(frames)],
                     measure.GAME_TITLE, variables),
                    ("bare", [os.path.join(build, "skyhook_bare_sdl"), "--aim", "--mixer", str(frames), "--sound",
                              latency.BONUS_SOUND], measure.BARE_TITLE, variables)]
        load = os.getloadavg()[0]
        heard, silent = latency.press_to_sound(xvfb, server_kind, programs, clicks, driver)
    finally:
        xvfb.stop()
    return {"load": round(load, 2), "heard": {k: [round(ms, 1) for ms in v] for k, v in heard.items()},
            "unheard": silent}


def describe(results, driver):
    counts = [r["holes"] for r in results if r["holes"] is not None]
    # SDL's PipeWire driver hands its buffers straight to PipeWire's graph: no server logs their underruns.
    underruns = sum(r["underruns"] for r in results) if driver == "pulseaudio" else "not logged"
    return (f"holes {sum(counts)} in {len(counts)} runs (each {', '.join(map(str, counts))}), "
            f"silence {sum(r['silence_ms'] for r in results):.1f} ms, server underruns {underruns}, "
            f"load {min(r['load'] for r in results):.1f}-{max(r['load'] for r in results):.1f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=6.0)
    parser.add_argument("--clicks", type=int, default=8)
    parser.add_argument("--only", help="settings by label, comma-separated")
    parser.add_argument("--paths", help="paths by label, comma-separated")
    parser.add_argument("--json", help="add each cell to this file as a line of JSON")
    options = parser.parse_args()
    settings = [s for s in SETTINGS if not options.only or s[0] in options.only.split(",")]
    paths = [p for p in PATHS if not options.paths or p[0] in options.paths.split(",")]
    print(f"the mixer's settings, {options.runs} runs idle and {options.runs} busy of {options.seconds:.0f} s each, "
          f"{options.clicks} clicks; {os.cpu_count()} cores, load average at start {os.getloadavg()[0]:.2f}",
          flush=True)
    cells = [(path, setting) for setting in settings for path in paths]
    found = holes(options.build, cells, options.runs, options.seconds, lambda text: print(text, flush=True))
    for (path, setting), cell_found in zip(cells, found):
        (path_label, server_kind, driver), (label, frames, pulse_variables, pipewire_variables) = path, setting
        variables = pipewire_variables if driver == "pipewire" else pulse_variables
        cell = {"path": path_label, "setting": label, "frames": frames, "variables": variables}
        cell.update(cell_found)
        cell["clicks"] = clicks_cell(options.build, server_kind, driver, frames, variables, options.clicks)
        heard = cell["clicks"]["heard"]
        print(f"{path_label}, {label}:")
        for state in ("idle", "busy"):
            print(f"  {state}: {describe(cell[state], driver)}")
        for who in heard:
            median = f"{statistics.median(heard[who]):.1f} ms" if heard[who] else "-"
            print(f"  click to sound, {who}: median {median} of {len(heard[who])} "
                  f"({cell['clicks']['unheard'][who]} unheard), load {cell['clicks']['load']:.1f}", flush=True)
        if options.json:
            with open(options.json, "a") as out:
                out.write(json.dumps(cell) + "\n")
    return 0


if __name__ == "__main__":
    measure.run(main)
