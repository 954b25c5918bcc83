#!/usr/bin/python3
"""root_checks.py -- the portable tarball's game in a clean Debian root that holds only a desktop's libraries.

Usage: root_checks.py ROOT CHECK TARBALL --font FONT_TABLE_PROGRAM --replay DESKTOP_REPLAY

The tarball is unpacked into the root and its skyhook started there with chroot, on a private Xvfb
with openbox (reached through its abstract socket, which a chroot shares):

  title      the window opens and shows the title screen, equal pixel for pixel to the desktop build's
             headless frame of a title pass (from DESKTOP_REPLAY); a held Escape ends it with status 0
  run-sound  its sound through SDL's PulseAudio output, to a null sink on a private PulseAudio
             (tools/sound_server.py) whose socket lies inside the root: silent on the title, a click starts a run (the marker turns
             blue) and the run's sound is recorded from the sink; a held Escape ends it with status 0
  install    install.sh, run in the root by an ordinary user with a scratch home (a space in its path):
             the menu entry passes desktop-file-validate, its icon is found where the icon theme looks,
             its Exec names the tarball's game; then uninstall.sh leaves the home exactly as it was,
             a menu entry of the user's own still there
"""

import argparse
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, "window"))
sys.path.insert(0, os.path.join(HERE, os.pardir, "windows"))
sys.path.insert(0, os.path.join(HERE, os.pardir, os.pardir, "tools"))
from frames import Font  # noqa: E402
from harness import CheckFailed, NotYet, Run, expect_status, play, wait_for  # noqa: E402
import run_wine_check  # noqa: E402
from sound_server import NullSoundServer, SoundServerFailed  # noqa: E402
import view  # noqa: E402
from view import BLUE, RED  # noqa: E402

APP_ID = "org.example.SkyhookTower"
HICOLOR_INDEX = "/usr/share/icons/hicolor/index.theme"
RATE = 44100
LOUD = 300  # a sample beyond this is sound, not dither or rounding


class Unpacked:
    """The tarball unpacked into a folder of its own under the root's /tmp; removed on leaving."""

    def __init__(self, root, tarball):
        self.root = root
        self.folder = tempfile.mkdtemp(prefix="skyhook-portable-", dir=os.path.join(root, "tmp"))
        os.chmod(self.folder, 0o755)
        with tarfile.open(tarball) as archive:
            names = {member.name.split("/")[0] for member in archive.getmembers()}
            if len(names) != 1:
                raise CheckFailed(f"the tarball holds {sorted(names)} at its top, not one folder")
            archive.extractall(self.folder)
        self.game_folder = os.path.join(self.folder, names.pop())

    def inside(self, path):
        """path as the root sees it."""
        return "/" + os.path.relpath(path, self.root)

    def command(self, *args, user=None):
        chroot = ["chroot"] + ([f"--userspec={user}"] if user else []) + [self.root]
        return chroot + [self.inside(a) if a.startswith(self.root) else a for a in args]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.folder, ignore_errors=True)


def title(root, tarball, font, replay):
    with Unpacked(root, tarball) as unpacked:
        run = Run(unpacked.command(os.path.join(unpacked.game_folder, "skyhook")), font, "portable-title",
                  window_manager=True)
        run_wine_check.title(run, replay)


class PrivatePulse:
    """tools/sound_server.py's private PulseAudio with its null sink, its folder (and so its socket) inside the
    root; the sink's monitor recorded."""

    def __init__(self, root):
        # The server makes its folder where tempfile makes folders: in the root's /tmp, for this once.
        saved, tempfile.tempdir = tempfile.tempdir, os.path.join(root, "tmp")
        try:
            self.server = NullSoundServer("pulseaudio", rate=RATE)
        except SoundServerFailed as failure:
            raise CheckFailed(str(failure)) from None
        finally:
            tempfile.tempdir = saved
        os.chmod(self.server.folder, 0o755)
        self.inside = "unix:/" + os.path.relpath(self.server.address[len("unix:"):], root)
        try:
            self.recorder = subprocess.Popen(
                ["parec", f"--server={self.server.address}", "--device=nullsink.monitor", "--raw", "--format=s16le",
                 f"--rate={RATE}", "--channels=2", "--latency-msec=20"],
                env=self.server.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        except BaseException:
            self.server.stop()
            raise
        self.lock = threading.Lock()
        self.data = bytearray()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while block := os.read(self.recorder.stdout.fileno(), 65536):
            with self.lock:
                self.data += block

    def recorded(self):
        with self.lock:
            return len(self.data) & ~1

    def loud_samples(self, start):
        with self.lock:
            samples = memoryview(bytes(self.data[start:len(self.data) & ~1])).cast("h")
        return sum(1 for value in samples if abs(value) > LOUD)

    def stop(self):
        if self.recorder.poll() is None:
            self.recorder.terminate()
            self.recorder.wait(timeout=10)
        self.server.stop()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def run_sound(root, tarball, font, _replay):
    aim = 40
    with Unpacked(root, tarball) as unpacked, PrivatePulse(root) as sound:
        run = Run(unpacked.command(os.path.join(unpacked.game_folder, "skyhook")), font, "portable-run-sound",
                  window_manager=True)
        with run.session(audio="pulseaudio", PULSE_SERVER=sound.inside) as s:
            s.show_window()
            s.point_at(*view.point_for(aim))
            wait_for("the red marker", lambda: (f := s.frame()) is not None and view.marker_colour(f, aim) == RED)
            # A second of the sink recorded, all of it before the click.
            wait_for("a second of the private server's sink recorded", lambda: sound.recorded() > RATE * 4)
            mark = sound.recorded()
            time.sleep(0.5)
            if sound.loud_samples(mark):
                raise CheckFailed("sound before any run started")
            mark = sound.recorded()
            s.click()
            wait_for("the blue marker: a run", lambda: (f := s.frame()) is not None and view.marker_colour(f, aim) == BLUE)
            heard = wait_for("the sound of the run starting",
                             lambda: (n := sound.loud_samples(mark)) > 0 and n)
            print(f"heard the run start: {heard} loud samples on the private server's sink")
            expect_status(s.hold_escape_until_exit(), s.game)


def desktop_exec_path(entry):
    """The program of a desktop entry's Exec line: its string escapes undone, then its quoting."""
    with open(entry) as file:
        line = next(line for line in file if line.startswith("Exec="))
    value = line[len("Exec="):].rstrip("\n")
    value = value.replace("\\s", " ").replace("\\\\", "\\")
    if not value.startswith('"'):
        return value.split()[0]
    program, i = "", 1
    while value[i] != '"':
        if value[i] == "\\":
            i += 1
        program += value[i]
        i += 1
    return program.replace("%%", "%")


def icon_found(data_home, name):
    """Where the icon theme finds name (hicolor, the fallback of every theme) in data_home, or why not."""
    with open(HICOLOR_INDEX) as index:
        directories = next(line for line in index if line.startswith("Directories=")).split("=", 1)[1]
    for directory in directories.strip().strip(",").split(","):
        path = os.path.join(data_home, "icons", "hicolor", directory, name + ".png")
        if os.path.isfile(path):
            return path
    return NotYet(f"no {name}.png in any of hicolor's folders under {data_home}/icons")


def snapshot(folder):
    """Every path under folder with its contents (None for folders)."""
    found = {}
    for top, folders, files in os.walk(folder):
        for name in folders:
            found[os.path.relpath(os.path.join(top, name), folder)] = None
        for name in files:
            with open(os.path.join(top, name), "rb") as file:
                found[os.path.relpath(os.path.join(top, name), folder)] = file.read()
    return found


def install(root, tarball, _font, _replay):
    user = "65534:65534"  # nobody: no root password, no write access outside the home
    with Unpacked(root, tarball) as unpacked:
        home = os.path.join(unpacked.folder, "a home")
        own_entry = os.path.join(home, ".local", "share", "applications", "mine.desktop")
        os.makedirs(os.path.dirname(own_entry))
        with open(own_entry, "w") as file:
            file.write("[Desktop Entry]\nType=Application\nName=Mine\nExec=true\n")
        for top, folders, files in os.walk(home):
            for name in [top] + [os.path.join(top, n) for n in folders + files]:
                os.chown(name, 65534, 65534)
        before = snapshot(home)
        # The user's session as the root sees it: nothing of this machine's environment.
        env = ["/usr/bin/env", "-i", f"HOME={unpacked.inside(home)}", "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"]

        def script(name):
            done = subprocess.run(unpacked.command(*env, "/bin/sh", os.path.join(unpacked.game_folder, name), user=user),
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60)
            print(done.stdout.strip())
            if done.returncode != 0:
                raise CheckFailed(f"{name} ended with status {done.returncode}")

        script("install.sh")
        data_home = os.path.join(home, ".local", "share")
        entry = os.path.join(data_home, "applications", APP_ID + ".desktop")
        if not os.path.isfile(entry):
            raise CheckFailed(f"no menu entry at {entry}")
        validated = subprocess.run(["desktop-file-validate", entry], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   text=True)
        if validated.returncode != 0 or validated.stdout.strip():
            raise CheckFailed(f"desktop-file-validate: {validated.stdout.strip()}")
        with open(entry) as file:
            icon = next(line for line in file if line.startswith("Icon=")).strip().split("=", 1)[1]
        found = icon_found(data_home, icon)
        if not found:
            raise CheckFailed(found.reason)
        program = os.path.join(root, desktop_exec_path(entry).lstrip("/"))
        with open(program, "rb") as installed, open(os.path.join(unpacked.game_folder, "skyhook"), "rb") as shipped:
            if not os.access(program, os.X_OK) or installed.read() != shipped.read():
                raise CheckFailed(f"the menu entry's Exec ({program}) is not the tarball's game, executable")
        print(f"menu entry valid; icon at {unpacked.inside(found)}; Exec runs {unpacked.inside(program)}")

        script("uninstall.sh")
        after = snapshot(home)
        if after != before:
            left = sorted(set(after) - set(before))
            gone = sorted(set(before) - set(after))
            raise CheckFailed(f"after uninstall.sh the home differs: left behind {left}, taken away {gone}")
        print("uninstall.sh left the home as it was")


CHECKS = {"title": title, "run-sound": run_sound, "install": install}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("root")
    parser.add_argument("check", choices=sorted(CHECKS))
    parser.add_argument("tarball")
    parser.add_argument("--font", required=True, help="the desktop build's font_table program")
    parser.add_argument("--replay", required=True, help="the desktop build's replay command")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.root, ".skyhook-root")):
        print(f"{args.root} is no root made by tools/debian_root.sh", file=sys.stderr)
        return 2
    if not os.path.isfile(args.tarball):
        print(f"no tarball at {args.tarball}: ./portable.sh --build-only makes it", file=sys.stderr)
        return 2
    root = os.path.realpath(args.root)
    scenario = f"{os.path.basename(root)} {args.check}"
    return play(scenario, lambda: CHECKS[args.check](root, os.path.abspath(args.tarball), Font(args.font),
                                                     args.replay))


if __name__ == "__main__":
    sys.exit(main())
