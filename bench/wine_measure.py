#!/usr/bin/python3
"""wine_measure.py -- the Windows build's figures: the .exe's and the zip's sizes, and start-up to the first frame under Wine.

Usage: wine_measure.py WINDOWS_BUILD_DIR [--repetitions N]

WINDOWS_BUILD_DIR is what ./windows.sh --build-only fills (build-windows), with the measurement programs
built in its game/ folder (skyhook_bench_all). Start-up is timed from the moment Wine is asked to start
the program to the end of its first present in the window, for the game (skyhook_timed_game.exe: the
real game with its presents noted) and for the bare SDL program (skyhook_bare_sdl.exe), both
cross-built the same way and run the same way, in turn, on one private Xvfb with openbox, with one
Wine server kept running. Under Wine the programs' monotonic clock has an origin of its own, so the
moments are read on the wall clock. Medians; nothing here judges pass or fail by exit status.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, "tests", "window"))
import harness  # noqa: E402  (the window tests' X server and window manager)

WINE_SERVER = os.path.join(HERE, os.pardir, "tests", "windows", "wine_server.sh")
DEADLINE_S = 60.0


def first_shown_ms(xvfb, argv):
    """Milliseconds from asking Wine to start the program to the end of its first present."""
    env = harness.game_env(display=xvfb.display)
    with tempfile.TemporaryFile() as out:
        started = time.time()
        run = subprocess.run(["wine", *argv], env=env, stdout=out, stderr=subprocess.PIPE, timeout=DEADLINE_S)
        out.seek(0)
        text = out.read().decode(errors="replace")
    if run.returncode != 0:
        raise RuntimeError(f"{argv[0]} ended with status {run.returncode}: {run.stderr.decode(errors='replace')!r}")
    for line in text.splitlines():
        word, _, value = line.strip().partition(" ")
        if word == "first_shown_wall":
            return float(value) - started * 1000.0
    raise RuntimeError(f"{argv[0]} printed no first_shown_wall line: {text[:200]!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--repetitions", type=int, default=3)
    args = parser.parse_args()
    game_dir = os.path.join(args.build, "game")
    version = next(line.split("=", 1)[1].strip() for line in open(os.path.join(game_dir, "CMakeCache.txt"))
                   if line.startswith("CMAKE_PROJECT_VERSION:"))
    exe = os.path.join(game_dir, "skyhook.exe")
    bare = os.path.join(game_dir, "skyhook_bare_sdl.exe")
    timed = os.path.join(game_dir, "skyhook_timed_game.exe")
    archive = os.path.join(args.build, "dist", f"skyhook-{version}-windows-x64.zip")

    prefix = os.path.join(args.build, "wine")
    os.environ.update(WINEPREFIX=os.path.abspath(prefix), WINEDEBUG="-all",
                      WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe,winealsa.drv=d")
    subprocess.run(["bash", WINE_SERVER, "start", prefix], check=True, stdout=subprocess.DEVNULL)
    xvfb = harness.Xvfb()
    manager = None
    starts = {"game": [], "bare": []}
    try:
        manager = harness.start_window_manager(xvfb)
        for _ in range(max(9, 3 * args.repetitions)):
            starts["bare"].append(first_shown_ms(xvfb, [bare, "--passes", "1", "--log"]))
            starts["game"].append(first_shown_ms(xvfb, [timed, "--passes", "1"]))
    finally:
        if manager is not None:
            manager.terminate()
            manager.wait()
        xvfb.stop()
        subprocess.run(["bash", WINE_SERVER, "stop", prefix], stdout=subprocess.DEVNULL)

    game, yardstick = statistics.median(starts["game"]), statistics.median(starts["bare"])
    ratio = game / yardstick
    print(f"Skyhook Tower for Windows under Wine ({len(starts['game'])} start-ups each, medians)")
    print(f"  {'figure':<44} {'game':>11} {'yardstick':>11} {'ratio':>8}  {'goal':<18}")
    print(f"  {'start-up to first present, Wine on Xvfb (ms)':<44} {game:>11.1f} {yardstick:>11.1f} "
          f"{ratio:>7.2f}x  {'<= 1.3x bare':<18} {'met' if ratio <= 1.3 else 'MISSED'}")
    for label, path, beside in (("skyhook.exe (bytes)", exe, bare), ("the zip (bytes)", archive, None)):
        size = os.path.getsize(path)
        other = os.path.getsize(beside) if beside else None
        print(f"  {label:<44} {size:>11} {other if other else '':>11} "
              f"{f'{size / other:.2f}x' if other else '':>8}  {'(bare SDL .exe)' if other else ''}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
