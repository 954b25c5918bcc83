#!/usr/bin/python3
"""binary_checks.py -- the portable build's skyhook read back with readelf: what it needs to start anywhere.

Usage: binary_checks.py CHECK SKYHOOK
  libraries   it needs only glibc's own libraries (the allow-list below), and no run path
  glibc       no symbol it takes from glibc is newer than GLIBC_2.31 (Debian 11, Ubuntu 20.04)
  backends    SDL inside names every desktop library it loads at run time: X11, Wayland, libdecor,
              xkbcommon, PulseAudio, ALSA, udev and D-Bus (none of them linked)
"""

import re
import subprocess
import sys

# glibc's own libraries: every Linux desktop has them, of one release at least as new as the build's.
ALLOWED = {"libc.so.6", "libm.so.6", "libdl.so.2", "libpthread.so.0", "librt.so.1", "ld-linux-x86-64.so.2"}
NEWEST_GLIBC = (2, 31)
# The sonames SDL opens with dlopen where the machine has them.
LOADED_AT_RUN_TIME = ["libX11.so.6", "libXext.so.6", "libwayland-client.so.0", "libwayland-egl.so.1",
                      "libwayland-cursor.so.0", "libxkbcommon.so.0", "libdecor-0.so.0", "libpulse-simple.so.0",
                      "libasound.so.2", "libudev.so.1", "libdbus-1.so.3"]


def readelf(*args):
    return subprocess.run(["readelf", "--wide", *args], check=True, stdout=subprocess.PIPE, text=True).stdout


def libraries(binary):
    dynamic = readelf("--dynamic", binary)
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
    print(f"needed: {' '.join(needed)}")
    outside = [name for name in needed if name not in ALLOWED]
    if outside:
        print(f"FAILED: it needs {' '.join(outside)}, which are not glibc's own libraries")
    paths = re.findall(r"\((?:RPATH|RUNPATH)\)\s+Library (?:rpath|runpath): \[([^\]]*)\]", dynamic)
    if paths:
        print(f"FAILED: it carries a run path: {' '.join(paths)}")
    return bool(needed) and not outside and not paths


def glibc(binary):
    versions = set(re.findall(r"Name: GLIBC_([0-9.]+)", readelf("--version-info", binary)))
    if not versions:
        print("FAILED: no GLIBC_ symbol versions found")
        return False
    newest = max(tuple(int(part) for part in version.split(".")) for version in versions)
    print(f"newest glibc symbol version: GLIBC_{'.'.join(map(str, newest))} "
          f"(allowed: GLIBC_{'.'.join(map(str, NEWEST_GLIBC))})")
    if newest > NEWEST_GLIBC:
        print("FAILED: it would not start on a glibc older than that")
        return False
    return True


def backends(binary):
    with open(binary, "rb") as file:
        data = file.read()
    missing = [name for name in LOADED_AT_RUN_TIME if name.encode() + b"\0" not in data]
    if missing:
        print(f"FAILED: SDL inside does not load {' '.join(missing)}: built without those backends")
        return False
    print(f"loaded at run time: {' '.join(LOADED_AT_RUN_TIME)}")
    return True


CHECKS = {"libraries": libraries, "glibc": glibc, "backends": backends}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in CHECKS:
        sys.exit(__doc__)
    return 0 if CHECKS[sys.argv[1]](sys.argv[2]) else 1


if __name__ == "__main__":
    sys.exit(main())
