#!/usr/bin/python3
# make_assets.py -- writes every picture (graphics/*.png) and sound (sounds/*.wav) of the game.
#
# Usage: /usr/bin/python3 tools/make_assets.py OUTDIR
# The icon sizes go to graphics/icons/, and the web page's home-screen icons to graphics/page/, outside
# the pictures the game loads.
# The sources are the text pixel maps in tools/art and the drawing and synthesis code in
# tools/assetgen. Runs are reproducible: fixed seeds and fixed compression settings, so a
# second run writes byte-identical files.
import os
import sys

sys.dont_write_bytecode = True  # keep the work tree free of __pycache__ folders
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import catalogue  # noqa: E402


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: %s OUTDIR\n" % argv[0])
        return 2
    out = argv[1]
    for folder in ("graphics", "graphics/icons", "graphics/page", "sounds"):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    for relative, data in catalogue.all_files():
        path = os.path.join(out, relative)
        with open(path, "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
