"""lifecycle_checks.py -- the game starts, shows the sky and ends cleanly however the player leaves it.

  sky-then-escape   the window appears, shows the sky, and holding Escape ends the game with status 0
  close-window      the window manager's close request ends the game with status 0
  close-paused      the same while the game is paused behind the boss picture
  no-display        without any display the game says "Unable to set graphics mode" and fails
  no-sound          with no usable sound device the game warns once, runs, and ends normally
"""

from harness import CheckFailed, Game, changed_share, expect_status, game_env, wait_for

NO_DISPLAY_MESSAGE = "Unable to set graphics mode"
SOUND_WARNING = "no sound device"


def sky_then_escape(run):
    with run.session() as s:
        s.show_window()
        expect_status(s.hold_escape_until_exit(), s.game)


def close_window(run):
    with run.session() as s:
        s.show_window()
        s.close_window()
        expect_status(s.game.wait_exit(), s.game)


def close_paused(run):
    with run.session() as s:
        s.show_window()
        playing = s.frame()
        s.key("Tab")
        # The boss picture covers the whole window while paused.
        wait_for("the pause picture", lambda: changed_share(playing, s.frame()) >= 0.5)
        s.close_window()
        expect_status(s.game.wait_exit(), s.game)


def no_display(run):
    with Game(run.binary, game_env(None)) as game:
        expect_status(game.wait_exit(), expected_zero=False)
        if NO_DISPLAY_MESSAGE not in game.stderr():
            raise CheckFailed(f"expected {NO_DISPLAY_MESSAGE!r} on stderr, got {game.stderr()!r}")


def no_sound(run):
    with run.session(audio="nonexistent-driver") as s:
        s.show_window()
        expect_status(s.hold_escape_until_exit(), s.game)
        warnings = [line for line in s.game.stderr().splitlines() if SOUND_WARNING in line]
        if len(warnings) != 1:
            raise CheckFailed(f"expected one sound warning, got {s.game.stderr()!r}")
        print(f"warned: {warnings[0]}")


SCENARIOS = {
    "sky-then-escape": sky_then_escape,
    "close-window": close_window,
    "close-paused": close_paused,
    "no-display": no_display,
    "no-sound": no_sound,
}
