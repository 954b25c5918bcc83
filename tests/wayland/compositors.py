"""compositors.py -- real Wayland compositors without a display: Weston on a private Xvfb, and sway headless.

Weston 10 runs its X11 backend in a window of a private Xvfb with the pixman renderer and XWayland,
so the Xvfb's pixels are the output's device pixels, and xdotool's pointer and keys reach Weston as a
seat's. sway 1.7 runs on wlroots' headless backend with the pixman renderer; grim reads its output,
a virtual pointer and keyboard (virtual_input.py) point and type. sway will not
run as root: then it runs as a system user made for it, and so do the clients it serves, as in a real
session. Each compositor has a runtime folder of its own, so any number can run at once.
"""

import os
import pwd
import shutil
import socket
import subprocess
import tempfile

from frames import Frame, parse_ppm
from harness import DEADLINE, CheckFailed, NotYet, Xvfb, end_process, wait_for
from virtual_input import VirtualInput

COMPOSITOR_USER = "skyhook-compositor"


def _unprivileged_user():
    """The account sway and its clients run as: this one, or when this is root, a system user made once."""
    if os.getuid() != 0:
        return None
    try:
        pwd.getpwnam(COMPOSITOR_USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", COMPOSITOR_USER],
                       check=True, timeout=DEADLINE)
    return COMPOSITOR_USER


def _run(args, env, what):
    run = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=DEADLINE)
    if run.returncode != 0:
        raise CheckFailed(f"{what} failed: {run.stderr.decode(errors='replace').strip()}")
    return run.stdout


class Compositor:
    """What both compositors share: a runtime folder, a log, the session's environment for a client."""

    name = ""

    def __init__(self):
        self.user = None
        self.folder = tempfile.mkdtemp(prefix=f"skyhook-{self.name}-")
        os.chmod(self.folder, 0o700)
        self.runtime = os.path.join(self.folder, "run")
        os.mkdir(self.runtime, 0o700)
        self.home = os.path.join(self.folder, "home")
        os.mkdir(self.home, 0o700)
        self.log_path = os.path.join(self.folder, f"{self.name}.log")
        self.process = None
        self.socket = None
        self.x_display = None  # XWayland's

    def hand_over(self, user):
        """Gives the folders to the account the compositor and its clients run as."""
        self.user = user
        if user is not None:
            entry = pwd.getpwnam(user)
            os.chmod(self.folder, 0o755)
            for path in (self.runtime, self.home):
                os.chown(path, entry.pw_uid, entry.pw_gid)

    def runnable(self, program):
        """A path to program that the compositor's account can run: the program itself, or when that
        account is another one (a build folder may be closed to it, under root's home), a copy in this
        compositor's folder."""
        if self.user is None:
            return program
        copy = os.path.join(self.folder, os.path.basename(program))
        if not os.path.exists(copy):
            shutil.copy(program, copy)
            os.chmod(copy, 0o755)
        return copy

    def client_env(self, **extra):
        """The environment of a program in this session: Wayland first, XWayland for X11 programs."""
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home, "XDG_RUNTIME_DIR": self.runtime,
               "WAYLAND_DISPLAY": self.socket}
        if self.x_display:
            env["DISPLAY"] = self.x_display
        env.update(extra)
        return env

    def log(self):
        try:
            with open(self.log_path, errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    def ensure_running(self):
        if self.process.poll() is not None:
            raise CheckFailed(f"{self.name} ended with status {self.process.returncode}: {self.log()[-2000:]}")

    def stop(self):
        if self.process is not None:
            end_process(self.process)
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


class Weston(Compositor):
    """Weston's X11 backend on a private Xvfb: one output of width x height device pixels at a whole scale."""

    name = "weston"

    def __init__(self, width, height, scale):
        super().__init__()
        self.width, self.height, self.scale = width, height, scale
        self.xvfb = Xvfb(f"{width}x{height}")
        try:
            config = os.path.join(self.folder, "weston.ini")
            with open(config, "w") as out:
                # A plain background, no panel, no animations: nothing moves but the game.
                out.write("[core]\nidle-time=0\n[shell]\nbackground-color=0xff203040\npanel-position=none\n"
                          "locking=false\nanimation=none\nstartup-animation=none\nclose-animation=none\n"
                          "focus-animation=none\n")
            self.socket = f"weston-{os.getpid()}"
            self.process = subprocess.Popen(
                ["weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland", f"--width={width // scale}",
                 f"--height={height // scale}", f"--scale={scale}", f"--socket={self.socket}", "-c", config,
                 f"--log={self.log_path}"],
                env=dict(os.environ, DISPLAY=self.xvfb.display, XDG_RUNTIME_DIR=self.runtime),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
            self.window = wait_for("Weston's window on the Xvfb", self._output_window)
            self.x_display = wait_for("Weston's XWayland", self._xwayland_display)
            # Keys typed on the Xvfb go to the window with the focus: Weston's.
            self.xvfb.xdotool("windowfocus", self.window)
        except BaseException:
            self.stop()
            raise

    def _output_window(self):
        self.ensure_running()
        if not os.path.exists(os.path.join(self.runtime, self.socket)):
            return NotYet("no socket yet")
        # Weston names its output's X window in its log: "x11 output WxH, window id N".
        for line in self.log().splitlines():
            if "x11 output" in line and "window id" in line:
                return int(line.split()[-1])
        return NotYet("Weston has not named its output's window")

    def _xwayland_display(self):
        self.ensure_running()
        for line in self.log().splitlines():
            if "xserver listening on display" in line:
                return line.split()[-1]
        return NotYet("Weston has not said where XWayland listens")

    def stop(self):
        super().stop()
        if hasattr(self, "xvfb"):
            self.xvfb.stop()

    def screenshot(self):
        """The output's device pixels."""
        self.ensure_running()
        return self.xvfb.window_frame(self.window)

    def point_at(self, x, y):
        self.xvfb.xdotool("mousemove", "--window", self.window, x, y)

    def click(self):
        self.xvfb.xdotool("click", "1")

    def hide_pointer(self):
        """Parks the pointer in the output's bottom-right corner: Weston draws it even when it has left
        the output, so there it covers only the corner (pointer_box)."""
        self.xvfb.xdotool("mousemove", self.width - 1, self.height - 1)

    def pointer_box(self):
        """The part of the output the parked pointer's picture may cover: (x0, y0, x1, y1)."""
        return self.width - 40, self.height - 40, self.width, self.height

    def key(self, name):
        self.xvfb.xdotool("key", name)

    def key_down(self, name):
        self.xvfb.tool("xdotool", "keydown", name)

    def key_up(self, name):
        self.xvfb.tool("xdotool", "keyup", name)

    def close_window(self, title):
        raise CheckFailed("Weston has no way to close a window from outside")


class Sway(Compositor):
    """sway on wlroots' headless backend, its one output width x height device pixels at a scale set
    (and changed) at will."""

    name = "sway"
    OUTPUT = "HEADLESS-1"

    def __init__(self, width, height, scale):
        super().__init__()
        self.width, self.height, self.scale = width, height, scale
        self.hand_over(_unprivileged_user())
        try:
            config = os.path.join(self.folder, "config")
            names = os.path.join(self.runtime, "names")
            with open(config, "w") as out:
                out.write(f"output {self.OUTPUT} resolution {width}x{height} position 0 0 scale {scale}\n"
                          "xwayland enable\n"
                          # A game window floats, as on a desktop, rather than being tiled to the output's size.
                          "for_window [title=\"Skyhook Tower\"] floating enable\n"
                          "for_window [class=\"Skyhook Tower\"] floating enable\n"
                          # The pointer's picture goes from the output once it has rested a moment.
                          "seat * hide_cursor 100\n"
                          f"exec sh -c 'echo \"$WAYLAND_DISPLAY $DISPLAY\" > {names}.part && mv {names}.part {names}'\n")
            os.chmod(config, 0o644)
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home, "XDG_RUNTIME_DIR": self.runtime,
                   "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}
            with open(self.log_path, "w") as log:
                self.process = subprocess.Popen(["sway", "-c", config], env=env, stdout=log, stderr=log,
                                                stdin=subprocess.DEVNULL, user=self.user, group=self.user,
                                                extra_groups=[] if self.user else None, cwd=self.folder)
            self.socket, self.x_display = wait_for("sway to start", lambda: self._names(names))
            # Before any client connects, so that the seat has a pointer to give every window.
            self.input = VirtualInput(self.runtime, self.socket, width, height)
        except BaseException:
            self.stop()
            raise

    def _names(self, path):
        self.ensure_running()
        try:
            with open(path) as names:
                fields = names.read().split()
        except OSError:
            return NotYet("sway has not started its session yet")
        return (fields[0], fields[1]) if len(fields) == 2 else NotYet("sway named no XWayland")

    def swaymsg(self, *args):
        sockets = [name for name in os.listdir(self.runtime) if name.startswith("sway-ipc")]
        if not sockets:
            raise CheckFailed("sway has no IPC socket")
        return _run(["swaymsg", "-s", os.path.join(self.runtime, sockets[0]), *args], self.client_env(), "swaymsg")

    def set_scale(self, scale):
        """A new scale for the output; the virtual pointer's steps stay its device pixels."""
        self.swaymsg("output", self.OUTPUT, "scale", str(scale))
        self.scale = scale

    def screenshot(self):
        """The output's device pixels (grim at the output's own scale)."""
        self.ensure_running()
        run = subprocess.run(["grim", "-t", "ppm", "-"], env=self.client_env(), stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=DEADLINE)
        parsed = parse_ppm(run.stdout) if run.returncode == 0 else None
        return Frame(*parsed) if parsed else None

    def stop(self):
        if getattr(self, "input", None) is not None:
            self.input.close()
        super().stop()

    def point_at(self, x, y):
        """Puts the pointer on device pixel (x, y) (the virtual pointer's steps are the output's pixels)."""
        self.input.move_to(x, y)

    def hide_pointer(self):
        """sway hides a resting pointer itself (hide_cursor)."""

    def pointer_box(self):
        return None

    def click(self):
        self.input.click()

    def key(self, name):
        self.input.key(name)

    def key_down(self, name):
        self.input.key_down(name)

    def key_up(self, name):
        self.input.key_up(name)

    def close_window(self, title):
        self.swaymsg(f"[title=\"{title}\"]", "kill")


def dead_socket(folder):
    """A Wayland socket nobody listens on any more, as a crashed compositor leaves: its name in folder."""
    name = "wayland-dead"
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(os.path.join(folder, name))
    listener.close()
    return name
