"""desktop_checks.py -- the game as a desktop program: its launch size, fullscreen, its icon, a new tower each launch.

  launch-size      on screens of 1366 x 768 and 1920 x 1080 (no window manager, so the usable area
                   is the whole screen) the window opens at 2 and 3 times the game's size, showing
                   the game scaled by that whole factor
  fullscreen-keys  with openbox managing a 1920 x 1000 screen, F11 and then Alt+Enter each switch
                   the window to fullscreen (the game scaled 3 times, centred on black) and back to
                   its 2 times launch size, the pointer aiming true in every state; Tab pauses and
                   resumes in fullscreen, and a held Escape there quits with status 0
  steam-deck       on a 1280 x 800 screen with SteamDeck=1 in the environment (as Steam starts games
                   on a Steam Deck) the game opens fullscreen, scaled 2 times and centred; the Left
                   and Right arrows, tapped, turn the dial a degree a tap; F11 gives the 2 times
                   window back
  window-icon      the window carries the game's 64 x 64 icon (_NET_WM_ICON), pixel for pixel
  new-tower        launches a moment apart build different towers: the first run's shot straight
                   up shows where the first ledge lies, and two launches must disagree (up to six
                   launches are tried: one tier has eight places for a ledge)
  installed-game   the title screen, then a held Escape ends the game with status 0 (run on the
                   executable unpacked from the Debian package)
"""

import os
import time

from harness import CheckFailed, NotYet, Session, expect_status, wait_for
import play_checks
import scale_checks
import view
from view import HEIGHT, RED, WIDTH

SOURCE_DIR = view.SOURCE_DIR


class DesktopSession(Session):
    """A session on a screen of a given size, openbox managing it if asked for."""

    def __init__(self, binary, screen, window_manager=False, failure_picture=None, **env):
        super().__init__(binary, screen, failure_picture=failure_picture, window_manager=window_manager, **env)

    def window_size(self):
        with self.xvfb.connect() as x:
            return x.size(self.window)


def session(run, screen, window_manager=False, **env):
    return DesktopSession(run.binary, screen, window_manager, run.failure_picture, **env)


def shows_game_scaled(s, width, height):
    """Waits for the window to be width x height and to show the game scaled by its letterbox."""
    scale, left, top = scale_checks.letterbox(width, height)

    def scaled():
        size = s.window_size()
        if size != (width, height):
            return NotYet(f"the window is {size[0]} x {size[1]}")
        return scale_checks.game_picture_in(s.frame(), width, height)

    wait_for(f"the game scaled {scale} times in a {width} x {height} window", scaled)
    return scale, left, top


def aims_true(s, width, height):
    """The pointer over a game point turns the red marker to that point's aim, at any scale."""
    scale, left, top = scale_checks.letterbox(width, height)
    for aim in (35, 145):
        x, y = view.point_for(aim)
        s.point_at(left + x * scale + scale // 2, top + y * scale + scale // 2)
        shows_aim(s, width, height, aim)


def launch_size(run):
    for screen, scale in (("1366x768", 2), ("1920x1080", 3)):
        with session(run, screen) as s:
            s.show_window()
            shows_game_scaled(s, WIDTH * scale, HEIGHT * scale)
            print(f"on a {screen} screen the window opens at {WIDTH * scale} x {HEIGHT * scale}")
            expect_status(s.hold_escape_until_exit(), s.game)


def fullscreen_keys(run):
    screen_width, screen_height = 1920, 1000
    window = (WIDTH * 2, HEIGHT * 2)
    with session(run, f"{screen_width}x{screen_height}", window_manager=True) as s:
        s.show_window()
        shows_game_scaled(s, *window)
        aims_true(s, *window)
        for key in ("F11", "alt+Return"):
            s.key(key)
            scale, left, top = shows_game_scaled(s, screen_width, screen_height)
            if scale != 3:
                raise CheckFailed(f"fullscreen shows the game {scale} times, expected 3")
            aims_true(s, screen_width, screen_height)
            print(f"{key}: fullscreen, the game 3 times at ({left}, {top}), aims true")
            if key == "F11":
                pause_in_fullscreen(s, screen_width, screen_height)
            s.key(key)
            shows_game_scaled(s, *window)
            aims_true(s, *window)
            print(f"{key} again: back to {window[0]} x {window[1]}, aims true")
        # Escape held in fullscreen quits as it does in the window.
        s.key("F11")
        shows_game_scaled(s, screen_width, screen_height)
        expect_status(s.hold_escape_until_exit(), s.game)


def shows_aim(s, width, height, aim):
    """Waits for the red marker to stand at aim, the game scaled into a width x height window."""
    def aimed():
        game = scale_checks.game_picture_in(s.frame(), width, height)
        if not game:
            return game
        red = view.marker_pixels(game, RED)
        if view.marker_colour(game, aim) != RED or len(red) != 25:
            return NotYet(f"red at {red[:3]}..., not just in {view.marker_box(aim)}")
        return True

    wait_for(f"the red marker for aim {aim} in a {width} x {height} window", aimed)


def steam_deck(run):
    width, height = 1280, 800
    with session(run, f"{width}x{height}", window_manager=True, SteamDeck="1") as s:
        s.show_window(sky=0.1)  # the game covers 30% of the screen
        scale, left, top = shows_game_scaled(s, width, height)
        if scale != 2:
            raise CheckFailed(f"on the Deck's screen the game shows {scale} times, expected 2")
        print(f"SteamDeck=1 on a {width} x {height} screen: fullscreen, the game 2 times at ({left}, {top})")
        # The pointer sets an aim, then the arrows turn it a degree a tap (each tap shorter than the
        # dial's wait before it turns on by itself).
        x, y = view.point_for(35)
        s.point_at(left + x * scale + scale // 2, top + y * scale + scale // 2)
        shows_aim(s, width, height, 35)
        for _ in range(3):
            s.key("Right")
        shows_aim(s, width, height, 38)
        s.key("Left")
        shows_aim(s, width, height, 37)
        print("the arrows, tapped, turn the dial from 35 to 38 and back to 37")
        s.key("F11")
        shows_game_scaled(s, WIDTH * 2, HEIGHT * 2)
        print("F11: the 2 times window")
        expect_status(s.hold_escape_until_exit(), s.game)


def pause_in_fullscreen(s, width, height):
    """Tab in fullscreen shows the boss picture, scaled like the game; Tab again brings the game back."""
    expected = view.boss_screen()
    s.key("Tab")

    def boss_shown():
        game = scale_checks.game_picture_in(s.frame(), width, height)
        return game if not game or game.rgb == expected.rgb else NotYet("not the boss picture")

    wait_for("the boss picture in fullscreen", boss_shown)
    s.key("Tab")
    wait_for("the game back from the pause in fullscreen",
             lambda: (g := scale_checks.game_picture_in(s.frame(), width, height)) and g.rgb != expected.rgb)
    print("Tab in fullscreen: the boss picture, and back")


def window_icon(run):
    icon = view.load_picture(os.path.join(SOURCE_DIR, "graphics", "icons", "64.png"))
    expected = [0xFF000000 | (r << 16) | (g << 8) | b for _, _, (r, g, b) in icon.pixels()]
    with run.session() as s:
        s.show_window()
        with s.xvfb.connect() as x:
            icons = x.icons(s.window)
        if not icons:
            raise CheckFailed("the window has no _NET_WM_ICON")
        width, height, pixels = icons[0]
        if (width, height) != (icon.width, icon.height):
            raise CheckFailed(f"the window's icon is {width} x {height}, not {icon.width} x {icon.height}")
        wrong = [i for i, (got, want) in enumerate(zip(pixels, expected)) if got & 0xFFFFFFFF != want]
        if wrong:
            i = wrong[0]
            raise CheckFailed(f"{len(wrong)} icon pixels differ, the first at ({i % width}, {i // width}): "
                              f"{pixels[i]:#010x}, not {expected[i]:#010x}")
        print(f"the window's icon is the game's {width} x {height} icon")


def first_ledge(run, brick_colours):
    """Launches the game, fires straight up at once and tells where the first ledge showed:
    the leftmost column of brick colour in the view once the shot is over (None: no ledge seen)."""
    with run.session() as s:
        s.show_window()
        s.point_at(WIDTH // 2, 100)
        s.click()
        time.sleep(1.5)
        frame = wait_for("a picture of the first shot", s.frame)
        columns = [x for x, y, p in frame.pixels(0, 34, WIDTH, 250) if p in brick_colours]
        expect_status(s.hold_escape_until_exit(), s.game)
        return min(columns) if columns else None


def new_tower(run):
    brick_colours = {p for _, _, p in view.game_picture("brick.png").pixels()}
    # Brick colours that other pictures use too would be mistaken for a ledge.
    for other in ("back.png", "sprite.png", "hook.png", "angles.png"):
        brick_colours -= {p for _, _, p in view.game_picture(other).pixels()}
    seen = []
    for _ in range(6):
        seen.append(first_ledge(run, brick_colours))
        print(f"launch {len(seen)}: first ledge at {seen[-1]}")
        if len(set(seen)) > 1:
            return
    raise CheckFailed(f"{len(seen)} launches all built the same first ledge: {seen}")


def installed_game(run):
    with run.session() as s:
        s.show_window()
        play_checks.wait_for_title(run, s)
        expect_status(s.hold_escape_until_exit(), s.game)
        print("title screen shown; held Escape ended the game with status 0")


SCENARIOS = {
    "launch-size": launch_size,
    "fullscreen-keys": fullscreen_keys,
    "steam-deck": steam_deck,
    "window-icon": window_icon,
    "new-tower": new_tower,
    "installed-game": installed_game,
}
