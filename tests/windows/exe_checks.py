#!/usr/bin/python3
"""exe_checks.py -- reads the Windows build's skyhook.exe and zip back and checks what a Windows player gets.

Usage: exe_checks.py SKYHOOK_EXE ZIP --version VERSION

  - the .exe is a 64-bit GUI program (no console window) and imports only DLLs that ship with Windows
    (read from its import table with mingw-w64's objdump), so nothing needs to lie beside it;
  - it carries the game's icon at every size from 16 to 256 pixels, version information naming the game,
    its version, its authors and the MIT licence, and a manifest declaring per-monitor DPI awareness
    (read back from its resources with icoutils' wrestool and icotool);
  - the zip holds exactly skyhook.exe (this very file), LICENSE.txt and README.txt, both text files with
    Windows line endings throughout.
"""

import argparse
import hashlib
import re
import subprocess
import sys
import tempfile
import zipfile

# DLLs every Windows from 7 on ships in its system folder. Anything else (the C++ runtime, SDL, zlib)
# would have to sit beside the .exe.
WINDOWS_DLLS = {
    "advapi32.dll", "cfgmgr32.dll", "comdlg32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll",
    "ole32.dll", "oleaut32.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "version.dll",
    "winmm.dll", "ws2_32.dll", "dwmapi.dll", "uxtheme.dll", "hid.dll", "dinput8.dll", "xinput1_4.dll",
}
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256]
VERSION_STRINGS = {
    "ProductName": "Skyhook Tower",
    "CompanyName": "The Skyhook Tower authors",
    "OriginalFilename": "skyhook.exe",
}
ZIP_FILES = {"skyhook.exe", "LICENSE.txt", "README.txt"}


class CheckFailed(Exception):
    pass


def tool(*argv, binary=False):
    run = subprocess.run(list(argv), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if run.returncode != 0:
        raise CheckFailed(f"{' '.join(argv)} failed: {run.stderr.decode(errors='replace').strip()}")
    return run.stdout if binary else run.stdout.decode(errors="replace")


def check_headers(exe):
    headers = tool("x86_64-w64-mingw32-objdump", "-p", exe)
    if "file format pei-x86-64" not in tool("x86_64-w64-mingw32-objdump", "-f", exe):
        raise CheckFailed("not a 64-bit Windows executable")
    if not re.search(r"^Subsystem\s+0*2\s+\(Windows GUI\)", headers, re.M):
        subsystem = re.search(r"^Subsystem.*$", headers, re.M)
        raise CheckFailed(f"not a GUI program: {subsystem.group(0) if subsystem else 'no subsystem'}")
    imported = sorted({name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)})
    if not imported:
        raise CheckFailed("no import table read")
    foreign = [name for name in imported if name not in WINDOWS_DLLS]
    if foreign:
        raise CheckFailed(f"imports DLLs that do not ship with Windows: {', '.join(foreign)}")
    print(f"a 64-bit GUI program importing only Windows's own DLLs: {', '.join(imported)}")


def resource(exe, kind, raw=True):
    """The bytes of the first resource of one type (wrestool's --type); an icon group comes out as an .ico."""
    data = tool("wrestool", "-x", f"--type={kind}", *(["--raw"] if raw else []), exe, binary=True)
    if not data:
        raise CheckFailed(f"no resource of type {kind}")
    return data


def check_resources(exe, version):
    with tempfile.NamedTemporaryFile(suffix=".ico") as ico:
        ico.write(resource(exe, 14, raw=False))
        ico.flush()
        listed = tool("icotool", "-l", ico.name)
    sizes = sorted({int(w) for w in re.findall(r"--width=(\d+)", listed)})
    if sizes != ICON_SIZES:
        raise CheckFailed(f"the icon's sizes are {sizes}, not {ICON_SIZES}")
    print(f"the icon in sizes {sizes}")

    text = resource(exe, 16).decode("utf-16-le", errors="replace")
    for key, value in {**VERSION_STRINGS, "ProductVersion": version}.items():
        found = re.search(key + r"\x00+([^\x00]*)", text)
        if not found or found.group(1) != value:
            raise CheckFailed(f"version information {key} is {found.group(1) if found else None!r}, not {value!r}")
    copyright_line = re.search(r"LegalCopyright\x00+([^\x00]*)", text)
    if not copyright_line or "MIT" not in copyright_line.group(1):
        raise CheckFailed("the version information does not name the MIT licence")
    print(f"version information: Skyhook Tower {version}, {copyright_line.group(1)}")

    text = resource(exe, 24).decode("utf-8", errors="replace")
    for promise in (">true/pm<", "PerMonitorV2"):
        if promise not in text:
            raise CheckFailed(f"the manifest lacks {promise!r}: {text!r}")
    print("a manifest declaring per-monitor DPI awareness")


def check_zip(exe, path):
    with zipfile.ZipFile(path) as archive:
        names = set(archive.namelist())
        if names != ZIP_FILES:
            raise CheckFailed(f"the zip holds {sorted(names)}, not {sorted(ZIP_FILES)}")
        if hashlib.sha256(archive.read("skyhook.exe")).digest() != hashlib.sha256(open(exe, "rb").read()).digest():
            raise CheckFailed("the zip's skyhook.exe is not the one built")
        for name in ("LICENSE.txt", "README.txt"):
            lines = archive.read(name).split(b"\n")
            if lines[-1] != b"":
                raise CheckFailed(f"{name} does not end with a line ending")
            bare = [i + 1 for i, line in enumerate(lines[:-1]) if not line.endswith(b"\r")]
            if bare:
                raise CheckFailed(f"{name} has lines without Windows line endings: {bare[:5]}")
        print(f"the zip holds {sorted(names)}, the text files with CR LF line endings")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("exe")
    parser.add_argument("zip")
    parser.add_argument("--version", required=True, help="the game's version, as the project declares it")
    args = parser.parse_args()
    try:
        check_headers(args.exe)
        check_resources(args.exe, args.version)
        check_zip(args.exe, args.zip)
    except (CheckFailed, OSError, zipfile.BadZipFile) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
