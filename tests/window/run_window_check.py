#!/usr/bin/python3
"""run_window_check.py -- drives the real game binary in a real window on a private Xvfb server.

Usage: run_window_check.py SKYHOOK_BINARY SCENARIO --font FONT_TABLE_PROGRAM

The scenarios, each described in its module: lifecycle_checks (start and leave the game),
play_checks (title, runs, shots, the pause), switch_checks (sound and pointer switches) and
scale_checks (a window enlarged by whole factors) and
desktop_checks (launch size, fullscreen, icon, a new tower each launch, the installed game). Reading text off the screen needs the
font_table program, which prints the game's own font.

Every scenario starts its own X server on a free display and keeps its files in its own temporary
folder, so any number can run at once. Everything waits for conditions with generous deadlines.
"""

import argparse
import sys

from frames import Font
from harness import Run, play
import desktop_checks
import lifecycle_checks
import play_checks
import scale_checks
import switch_checks

SCENARIOS = {**lifecycle_checks.SCENARIOS, **play_checks.SCENARIOS, **switch_checks.SCENARIOS,
             **scale_checks.SCENARIOS, **desktop_checks.SCENARIOS}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--font", required=True, help="the font_table program")
    args = parser.parse_args()
    run = Run(args.binary, Font(args.font), args.scenario)
    return play(args.scenario, lambda: SCENARIOS[args.scenario](run))


if __name__ == "__main__":
    sys.exit(main())
