#!/usr/bin/python3
"""package_checks.py -- builds the Debian package from a build tree and checks it as a user's system would see it.

Usage: package_checks.py CHECK BUILD_DIR
  build      cpack makes BUILD_DIR/package/skyhook_*.deb (the other checks need it first)
  lintian    lintian reports no errors (warnings are printed, and listed with reasons in docs/packaging.md)
  files      the package holds exactly the files of dist/package-files.txt
  validate   the unpacked desktop entry, metainfo and manual page pass desktop-file-validate,
             appstreamcli validate --no-net and man --warnings with nothing to say
  starts     the executable unpacked from the package shows its title screen and ends with status 0
             on held Escape (tests/window/run_window_check.py installed-game)
"""

import glob
import os
import subprocess
import sys
import tempfile

SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
APP_ID = "org.example.SkyhookTower"


def run(*args, env=None):
    """(status, stdout and stderr together)."""
    done = subprocess.run(list(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=600)
    return done.returncode, done.stdout.decode(errors="replace")


def the_package(build):
    found = sorted(glob.glob(os.path.join(build, "package", "skyhook_*.deb")))
    if len(found) != 1:
        sys.exit(f"expected one skyhook_*.deb in {build}/package, found {found}")
    return found[0]


def unpacked(deb, root):
    status, out = run("dpkg-deb", "-x", deb, root)
    if status != 0:
        sys.exit(f"dpkg-deb -x failed: {out}")
    return root


def build(build_dir):
    for old in glob.glob(os.path.join(build_dir, "package", "skyhook_*.deb")):
        os.remove(old)
    status, out = run("cpack", "--config", os.path.join(build_dir, "CPackConfig.cmake"),
                      "-B", os.path.join(build_dir, "package"))
    print(out)
    return status == 0 and the_package(build_dir) is not None


def lintian(build_dir):
    status, out = run("lintian", "--fail-on", "error", "--no-tag-display-limit", the_package(build_dir))
    print(out or "lintian: nothing to report")
    return status == 0


def files(build_dir):
    status, out = run("dpkg-deb", "--contents", the_package(build_dir))
    if status != 0:
        print(out)
        return False
    # Lines end with the path ("./usr/games/skyhook"); folders end with a slash and are left out.
    held = sorted(line.split()[-1][1:] for line in out.splitlines() if not line.endswith("/"))
    with open(os.path.join(SOURCE_DIR, "dist", "package-files.txt")) as listing:
        expected = sorted(line.strip() for line in listing if line.strip() and not line.startswith("#"))
    for path in sorted(set(held) - set(expected)):
        print(f"in the package but not expected: {path}")
    for path in sorted(set(expected) - set(held)):
        print(f"expected but not in the package: {path}")
    print(f"{len(held)} files in the package")
    return held == expected


def validate(build_dir):
    with tempfile.TemporaryDirectory() as scratch:
        root = unpacked(the_package(build_dir), scratch)
        share = os.path.join(root, "usr", "share")
        env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
        checks = [
            ("desktop-file-validate", os.path.join(share, "applications", f"{APP_ID}.desktop")),
            ("appstreamcli validate --no-net", os.path.join(share, "metainfo", f"{APP_ID}.metainfo.xml")),
            ("man --warnings -E UTF-8 -l", os.path.join(share, "man", "man6", "skyhook.6.gz")),
        ]
        good = True
        for command, path in checks:
            status, out = run(*command.split(), path, env=env)
            if command.startswith("man"):
                # The rendered page goes to stdout; any warning goes to stderr.
                done = subprocess.run(command.split() + [path], stdout=subprocess.DEVNULL,
                                      stderr=subprocess.PIPE, env=env, timeout=60)
                status, out = done.returncode, done.stderr.decode(errors="replace")
            elif command.startswith("appstreamcli"):
                # It reports success in words; anything else it prints is a finding.
                out = "\n".join(line for line in out.splitlines()
                                if line.strip() and "Validation was successful" not in line)
            print(f"{command} {os.path.relpath(path, root)}: status {status}{': ' + out if out.strip() else ''}")
            good = good and status == 0 and not out.strip()
        return good


def starts(build_dir):
    window = os.path.join(SOURCE_DIR, "tests", "window")
    with tempfile.TemporaryDirectory() as scratch:
        root = unpacked(the_package(build_dir), scratch)
        status, out = run("/usr/bin/python3", os.path.join(window, "run_window_check.py"),
                          os.path.join(root, "usr", "games", "skyhook"), "installed-game",
                          "--font", os.path.join(build_dir, "skyhook_font_table"))
        print(out)
        return status == 0


CHECKS = {"build": build, "lintian": lintian, "files": files, "validate": validate, "starts": starts}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in CHECKS:
        sys.exit(__doc__)
    sys.exit(0 if CHECKS[sys.argv[1]](os.path.abspath(sys.argv[2])) else 1)
