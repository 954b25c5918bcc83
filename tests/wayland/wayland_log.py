"""wayland_log.py -- what a client did on Wayland, read from libwayland's own trace (WAYLAND_DEBUG=client).

The trace names every request the client sent: that its window is a Wayland toplevel with the game's
title, and the size of each buffer attached to that toplevel's surface, which is the window's size
in device pixels (the compositor maps it onto the output one to one when the client gets its scale
right; the screenshot checks show whether it did).
"""

import re

REQUEST = re.compile(r"-> (\w+)@(\d+)\.(\w+)\((.*)\)\s*$")


def _ids(arguments):
    return re.findall(r"(\w+)@(\d+)", arguments)


class Trace:
    def __init__(self, text):
        self.connected = False
        self.titles = []
        self.sizes = []  # every buffer attached to the toplevel's surface, in order
        toplevel_surface = None
        toplevel = None
        buffers = {}
        for line in text.splitlines():
            match = REQUEST.search(line)
            if not match:
                continue
            interface, number, request, arguments = match.groups()
            if interface == "wl_display":
                self.connected = True
            elif interface == "xdg_wm_base" and request == "get_xdg_surface":
                toplevel_surface = _ids(arguments)[1][1]
            elif interface == "xdg_surface" and request == "get_toplevel":
                toplevel = _ids(arguments)[0][1]
            elif interface == "xdg_toplevel" and request == "set_title" and number == toplevel:
                self.titles.append(arguments.strip().strip('"'))
            elif interface == "wl_shm_pool" and request == "create_buffer":
                fields = [f.strip() for f in arguments.split(",")]
                buffers[_ids(arguments)[0][1]] = (int(fields[2]), int(fields[3]))
            elif interface == "wl_surface" and request == "attach" and number == toplevel_surface:
                found = _ids(arguments)
                if found and found[0][1] in buffers:
                    self.sizes.append(buffers[found[0][1]])

    def toplevel(self, title):
        return title in self.titles

    def size(self):
        """The size of the buffer last attached to the toplevel, or None."""
        return self.sizes[-1] if self.sizes else None
