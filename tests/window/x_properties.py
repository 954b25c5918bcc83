"""x_properties.py -- what the X server knows of the game's window: its size, its icon, a window manager's presence.

Read through python3-xlib, as x_client.py sends its requests; these are plain property and geometry
queries of a server the check has just seen answer, so unlike x_client.py they keep no deadline of their own.
"""

from Xlib import X, display as xdisplay


class XProperties:
    def __init__(self, display_name):
        self.display = xdisplay.Display(display_name)

    def close(self):
        self.display.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def size(self, window_id):
        """(width, height) of the window as the X server has it."""
        geometry = self.display.create_resource_object("window", window_id).get_geometry()
        return geometry.width, geometry.height

    def icons(self, window_id):
        """The window's _NET_WM_ICON as a list of (width, height, [0xAARRGGBB, ...]), largest first."""
        window = self.display.create_resource_object("window", window_id)
        prop = window.get_full_property(self.display.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
        values = list(prop.value) if prop is not None else []
        icons = []
        while len(values) >= 2:
            width, height = values[0], values[1]
            icons.append((width, height, values[2:2 + width * height]))
            values = values[2 + width * height:]
        return sorted(icons, key=lambda icon: -icon[0] * icon[1])

    def window_manager_running(self):
        """True once a window manager has announced itself on the root window (EWMH)."""
        root = self.display.screen().root
        prop = root.get_full_property(self.display.intern_atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType)
        return prop is not None and len(prop.value) > 0
