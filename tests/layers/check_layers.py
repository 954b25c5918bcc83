#!/usr/bin/env python3
"""check_layers.py -- fails when a game folder includes a folder above it, or a header from a home it does not own.

Usage: check_layers.py SOURCE_DIR
"""
import re
import sys
from pathlib import Path

# The layers from the top down; each folder may include its own files and those of the folders listed
# after it. play/ may use scoring/ (a shot is rated as it ends); scoring/ knows nothing of play/.
MAY_INCLUDE = {
    "shell": ["shell", "play", "scoring", "world", "support", "platform"],
    "play": ["play", "scoring", "world", "support", "platform"],
    "scoring": ["scoring", "world", "support", "platform"],
    "world": ["world", "support", "platform"],
    "support": ["support", "platform"],
    "platform": ["platform"],
}
# Inside platform/, each backend has a home of its own; the shared pieces sit at its top.
BACKENDS = ["sdl", "headless", "web"]
# Only platform/ speaks to libpng or zlib; only platform/sdl/ to SDL and SDL_mixer; only platform/web/ to
# the browser through emscripten's headers.
LIBRARY = re.compile(r'(png\.h|pngconf\.h|zlib\.h|zconf\.h)$')
SDL = re.compile(r'(SDL[^/]*\.h|SDL2/.*)$')
EMSCRIPTEN = re.compile(r'(emscripten\.h|emscripten/.*)$')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]*)[>"]')
SOURCE_SUFFIXES = {".h", ".cpp", ".c", ".inc"}


def home_of(path):
    """The home a path under platform/ lives in: a backend's name, or "shared"."""
    parts = path.split("/")
    return parts[1] if len(parts) > 2 and parts[1] in BACKENDS else "shared"


def faults_in(root, folder, file):
    relative = file.relative_to(root).as_posix()
    home = home_of(relative) if folder == "platform" else None
    lines = file.read_text(encoding="utf-8", errors="replace").splitlines()
    for number, text in enumerate(lines, 1):
        match = INCLUDE.match(text)
        if not match:
            continue
        quote, target = match.groups()
        where = f"{relative}:{number}"
        if quote == '"':
            # Quoted includes name a project folder first: "play/hook.h".
            top = target.split("/")[0] if "/" in target else "(no folder)"
            if top not in MAY_INCLUDE[folder]:
                yield f'{where}: includes "{target}"; {folder}/ may include only {", ".join(MAY_INCLUDE[folder])}/'
            elif top == "platform" and home is not None:
                target_home = home_of(target)
                if target_home not in ("shared", home):
                    if home == "shared":
                        yield f'{where}: includes "{target}"; the shared platform pieces include no backend'
                    else:
                        yield f'{where}: includes "{target}"; the {home} backend includes no other backend'
        header = text.strip()
        if folder != "platform":
            if LIBRARY.match(target) or SDL.match(target) or EMSCRIPTEN.match(target):
                yield f"{where}: a backend header ({header}); only platform/ may include it"
            continue
        if home != "sdl" and SDL.match(target):
            yield f"{where}: an SDL header ({header}); only platform/sdl/ may include it"
        if home != "web" and EMSCRIPTEN.match(target):
            yield f"{where}: an emscripten header ({header}); only platform/web/ may include it"


def main():
    if len(sys.argv) != 2:
        print("usage: check_layers.py SOURCE_DIR", file=sys.stderr)
        return 2
    root = Path(sys.argv[1])
    faults = []
    for folder in MAY_INCLUDE:
        files = sorted(p for p in (root / folder).rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES)
        if not files:
            print(f"{folder}/: no source files found; is this the source folder?", file=sys.stderr)
            return 2
        for file in files:
            faults.extend(faults_in(root, folder, file))
    homes = " ".join(BACKENDS)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} include(s) break the layers (shell > play > scoring > world > support > platform) "
              f"or the platform's homes ({homes} apart, the shared pieces below them)", file=sys.stderr)
        return 1
    print(f"layers hold: shell > play > scoring > world > support > platform; each backend keeps to its home ({homes})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
