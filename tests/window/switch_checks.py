"""switch_checks.py -- the S key switches the sound effects off and on, the M key hides and shows the pointer.

  sound-switch    with SDL's disk audio driver writing the mixed output to a file: the game is silent
                  between runs, a started run and a shot are heard; after S no new effect is heard
                  (a run and a shot stay silent); after S again they are heard again
  pointer-switch  M hides the pointer over the window and M again shows it (read from the X server's
                  XFIXES cursor image), while the game plays on and the aim still follows the pointer
"""

import os
import tempfile

from harness import CheckFailed, NotYet, wait_for
import view
from view import BLUE, RED

# The mixer's output: 44.1 kHz, two channels of 16 bits.
BYTES_PER_SECOND = 44100 * 2 * 2


class MixedOutput:
    """The file the disk audio driver keeps appending the mixed sound to; silence is zero bytes."""

    def __init__(self, path):
        self.path = path

    def size(self):
        try:
            return os.path.getsize(self.path)
        except FileNotFoundError:
            return 0

    def loud_bytes(self, start, end=None):
        """How many bytes in [start, end) are not silence."""
        with open(self.path, "rb") as mix:
            mix.seek(start)
            data = mix.read() if end is None else mix.read(max(0, end - start))
        return len(data) - data.count(0)

    def quiet_for(self, seconds):
        """Whether the last seconds of output are silence."""
        end = self.size()
        length = int(seconds * BYTES_PER_SECOND) & ~3
        return end >= length and self.loud_bytes(end - length, end) == 0

    def wait_past(self, what, mark, seconds):
        """Waits until the output holds at least seconds more than mark; returns its new end."""
        return wait_for(what, lambda: (end := self.size()) >= mark + seconds * BYTES_PER_SECOND and end)


def frame_shows(s, what, test):
    return wait_for(what, lambda: (f := s.frame()) is not None and test(f) and f)


def flip_sound(s, boss):
    """Presses S during a pause: the press counts in the pass that resumes, before anything else of
    that pass can start a sound, so whatever follows the pause meets the switch already flipped."""
    s.key("Tab")
    frame_shows(s, "the pause", lambda f: f.rgb == boss.rgb)
    s.key("s")
    s.key("Tab")
    frame_shows(s, "the game back from the pause", lambda f: f.rgb != boss.rgb)


def start_run_and_fire(s):
    """A click that starts a run, then a click that fires the hook; waits until the hook is seen."""
    frame_shows(s, "the climber at rest between runs", view.between_runs)
    s.click()
    frame_shows(s, "a run", lambda f: view.marker_pixels(f, BLUE))
    s.click()
    frame_shows(s, "the hook flying", view.hook_sighting)


def sound_switch(run):
    boss = view.boss_screen()
    with tempfile.TemporaryDirectory(prefix="skyhook-sound-") as folder:
        output = MixedOutput(os.path.join(folder, "mixed.raw"))
        with run.session(audio="disk", SDL_DISKAUDIOFILE=output.path) as s:
            s.show_window()
            s.point_at(*view.point_for(40))
            # Between runs the game makes no sound of its own.
            end = output.wait_past("the first half second of output", 0, 0.5)
            if output.loud_bytes(0, end):
                raise CheckFailed("sound before any run started")

            # Sound on: the run's start is heard, and so is a shot once that has died away.
            frame_shows(s, "the climber at rest between runs", view.between_runs)
            mark = output.size()
            s.click()
            wait_for("the sound of a run starting", lambda: output.loud_bytes(mark))
            wait_for("quiet after the start", lambda: output.quiet_for(0.2))
            mark = output.size()
            s.click()
            wait_for("the sound of a shot (or of the next run)", lambda: output.loud_bytes(mark))
            print(f"heard with sound on: {output.loud_bytes(mark)} loud bytes after the shot")

            # Sound off: neither a new run nor a shot is heard.
            frame_shows(s, "the run to end", view.between_runs)
            wait_for("quiet between runs", lambda: output.quiet_for(0.2))
            flip_sound(s, boss)
            mark = output.size()
            start_run_and_fire(s)
            end = output.wait_past("a second of output after the shot", output.size(), 1.0)
            loud = output.loud_bytes(mark, end)
            if loud:
                raise CheckFailed(f"with the sound switched off, {loud} bytes of sound followed "
                                  "a run start and a shot")
            print(f"silent with sound off: {end - mark} bytes of output, all silence")

            # Sound on again: the next run is heard.
            frame_shows(s, "the run to end", view.between_runs)
            flip_sound(s, boss)
            mark = output.size()
            s.click()
            wait_for("the sound of a run starting with the sound back on", lambda: output.loud_bytes(mark))
            print("heard again with sound on")


def pointer_switch(run):
    with run.session() as s:
        s.show_window()
        with s.xvfb.connect() as x:
            def pointer_drawn():
                """How many pixels of the cursor over the window are drawn."""
                return x.cursor_image()[2]

            wait_for("the pointer shown over the window", pointer_drawn)
            s.key("m")
            wait_for("the pointer hidden", lambda: pointer_drawn() == 0 or NotYet("pointer still drawn"))
            # Hidden, the pointer still aims, and the game plays on.
            for aim in (35, 145):
                s.point_at(*view.point_for(aim))
                frame_shows(s, f"the red marker at aim {aim}", lambda f: view.marker_colour(f, aim) == RED)
            s.wait_moving("the game moving with the pointer hidden")
            if pointer_drawn():
                raise CheckFailed("the pointer came back by itself")
            s.key("m")
            wait_for("the pointer shown again", pointer_drawn)


SCENARIOS = {
    "sound-switch": sound_switch,
    "pointer-switch": pointer_switch,
}
