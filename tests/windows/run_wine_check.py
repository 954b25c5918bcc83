#!/usr/bin/python3
"""run_wine_check.py -- the window checks' scenarios played by the Windows build under Wine, on a private Xvfb with openbox.

Usage: run_wine_check.py SKYHOOK_EXE SCENARIO --font FONT_TABLE_PROGRAM --replay DESKTOP_REPLAY

WINEPREFIX must name a prefix made beforehand (wine_server.sh start does, and starts its server once
for all the checks). The scenarios are the window checks' own, run as they are on Linux, and:

  title       the title screen equals, pixel for pixel, the Linux build's headless frame of a title pass
              with the pointer at the same spot (from DESKTOP_REPLAY, the Linux replay command)
  no-display-named
              started as Windows starts it, with no DISPLAY or WAYLAND_DISPLAY in its environment (Wine
              itself still reaches the X server): the window opens, shows the sky, and a held Escape
              ends the game with status 0
  own-sound   with the sound left to SDL's own choice, where Wine here has no working device, the game
              still shows its title, starts a run on a click and ends with status 0 on a held Escape

openbox manages every screen: without a window manager, Wine takes two seconds to destroy a window.
"""

import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "window"))
from frames import Font  # noqa: E402
from harness import CheckFailed, Run, expect_status, play, wait_for  # noqa: E402
import lifecycle_checks  # noqa: E402
import play_checks  # noqa: E402
import switch_checks  # noqa: E402
import view  # noqa: E402
from view import BLUE, RED  # noqa: E402

# The title shows in passes 2 to 500 of every 1000 from launch; 2500 passes cover a slow start.
DESKTOP_PASSES = 2500
POINTER = (120, 100)  # where show_window leaves the pointer


def frame_hash(frame):
    """The replay command's frame hash: FNV-1a over each pixel's bytes as the canvas holds them (B, G, R, 255)."""
    value = 0xCBF29CE484222325
    rgb = frame.rgb
    for i in range(0, len(rgb), 3):
        for byte in (rgb[i + 2], rgb[i + 1], rgb[i], 255):
            value = ((value ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return f"{value:016x}"


def desktop_title_passes(replay):
    """Pass number by frame hash of the Linux build's headless title passes, the pointer at POINTER."""
    with tempfile.TemporaryDirectory(prefix="skyhook-title-") as folder:
        run = os.path.join(folder, "pointer.run")
        with open(run, "w") as out:
            out.write(f"skyhook-run 1\nseed 1\n1 mouse {POINTER[0]} {POINTER[1]}\npasses {DESKTOP_PASSES}\n")
        lines = subprocess.run([replay, "--hashes", run], check=True, stdout=subprocess.PIPE, text=True).stdout
    passes = {}
    for line in lines.splitlines():
        words = line.split()
        if len(words) == 2 and words[0].isdigit() and 2 <= int(words[0]) % 1000 <= 500:
            passes.setdefault(words[1], int(words[0]))
    return passes


def title(run, replay):
    desktop = desktop_title_passes(replay)
    with run.session() as s:
        s.show_window()
        frame = play_checks.wait_for_title(run, s)
        shown = frame_hash(frame)
        if shown not in desktop:
            frame.save_ppm("wine-title.ppm")
            raise CheckFailed(f"the title frame (hash {shown}, kept as wine-title.ppm) is none of the Linux "
                              f"build's {len(set(desktop))} headless title frames")
        print(f"pixel for pixel the Linux build's headless frame of title pass {desktop[shown]}")
        expect_status(s.hold_escape_until_exit(), s.game)


def no_display_named(run, _replay):
    exe = run.binary[-1]
    windows_path = "Z:" + exe.replace("/", "\\")
    command = ["wine", "cmd", "/c", f"set DISPLAY=&& set WAYLAND_DISPLAY=&& {windows_path}"]
    lifecycle_checks.sky_then_escape(Run(command, run.font, "no-display-named", window_manager=True))


def own_sound(run, _replay):
    aim = 40
    with run.session(audio=None) as s:
        s.show_window()
        s.point_at(*view.point_for(aim))
        wait_for("the red marker", lambda: (f := s.frame()) is not None and view.marker_colour(f, aim) == RED)
        s.click()
        try:
            wait_for("the blue marker: a run",
                     lambda: (f := s.frame()) is not None and view.marker_colour(f, aim) == BLUE)
            expect_status(s.hold_escape_until_exit(), s.game)
        except CheckFailed as failure:
            raise CheckFailed(f"{failure}; the game said {s.game.stderr().strip()!r}") from None
        print(f"played with SDL's own sound choice; the game said {s.game.stderr().strip()!r}")


SHARED = {**lifecycle_checks.SCENARIOS, **play_checks.SCENARIOS, **switch_checks.SCENARIOS}
SCENARIOS = {name: (lambda run, _replay, check=check: check(run)) for name, check in SHARED.items()}
SCENARIOS.update({"title": title, "no-display-named": no_display_named, "own-sound": own_sound})


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("exe")
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--font", required=True, help="the Linux build's font_table program")
    parser.add_argument("--replay", required=True, help="the Linux build's replay command")
    args = parser.parse_args()
    if not os.environ.get("WINEPREFIX"):
        print("WINEPREFIX must name the Wine prefix to run in", file=sys.stderr)
        return 2
    os.environ.setdefault("WINEDEBUG", "-all")
    # No ALSA under Wine: there is no sound card, and its complaints would fill the game's stderr.
    os.environ.setdefault("WINEDLLOVERRIDES", "winealsa.drv,winemenubuilder.exe=d")
    run = Run(["wine", os.path.abspath(args.exe)], Font(args.font), args.scenario, window_manager=True)
    return play(args.scenario, lambda: SCENARIOS[args.scenario](run, args.replay))


if __name__ == "__main__":
    sys.exit(main())
