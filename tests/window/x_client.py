"""x_client.py -- what xdotool cannot do, through python3-xlib: a close request, the cursor image, a window's size and icon, a window manager's presence.

There is no window manager on the private server to close a window, and xdotool can neither send a
close request nor tell whether the pointer is shown: the WM_DELETE_WINDOW client message and the
XFIXES cursor image do both. python-xlib waits for the server without a time limit, so every call
here runs on a helper thread that is given up after the deadline; a hung server fails the check
instead of stalling it.
"""

import threading

from Xlib import X, display, error
from Xlib.protocol import event


class XError(Exception):
    pass


class XConnection:
    def __init__(self, display_number, timeout):
        self.timeout = timeout
        self.display = self._within_deadline(display.Display, f":{display_number}")
        self._xfixes_ready = False

    def close(self):
        self.display.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _within_deadline(self, call, *args):
        outcome = {}

        def run():
            try:
                outcome["value"] = call(*args)
            except BaseException as failure:  # handed to the caller below
                outcome["failure"] = failure

        worker = threading.Thread(target=run, daemon=True)
        worker.start()
        worker.join(self.timeout)
        if worker.is_alive():
            raise XError(f"the X server did not answer within {self.timeout} s")
        if "failure" in outcome:
            raise outcome["failure"]
        return outcome["value"]

    def send_close_request(self, window):
        """Asks the window to close as a window manager would."""

        def send():
            d = self.display
            request = event.ClientMessage(
                window=window,
                client_type=d.intern_atom("WM_PROTOCOLS"),
                data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]),
            )
            caught = error.CatchError()
            d.send_event(window, request, event_mask=0, onerror=caught)
            d.sync()  # a round trip, so a refusal shows up here
            if caught.get_error():
                raise XError(f"the close request was refused: {caught.get_error()}")

        self._within_deadline(send)

    def cursor_image(self):
        """(x, y, opaque pixel count) of the cursor the pointer shows now."""

        def image():
            d = self.display
            if not self._xfixes_ready:
                if not d.has_extension("XFIXES"):
                    raise XError("the X server has no XFIXES extension")
                # The extension answers nothing else until the client has told it its version.
                d.xfixes_query_version()
                self._xfixes_ready = True
            reply = d.xfixes_get_cursor_image(d.screen().root)
            return reply.x, reply.y, sum(1 for argb in reply.cursor_image if argb >> 24)

        return self._within_deadline(image)

    def size(self, window):
        """(width, height) of the window as the X server has it."""
        geometry = self._within_deadline(lambda: self.display.create_resource_object("window", window).get_geometry())
        return geometry.width, geometry.height

    def icons(self, window):
        """The window's _NET_WM_ICON as a list of (width, height, [0xAARRGGBB, ...]), largest first."""

        def read():
            resource = self.display.create_resource_object("window", window)
            prop = resource.get_full_property(self.display.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
            return list(prop.value) if prop is not None else []

        values = self._within_deadline(read)
        icons = []
        while len(values) >= 2:
            width, height = values[0], values[1]
            icons.append((width, height, values[2:2 + width * height]))
            values = values[2 + width * height:]
        return sorted(icons, key=lambda icon: -icon[0] * icon[1])

    def window_manager_running(self):
        """True once a window manager has announced itself on the root window (EWMH)."""

        def read():
            root = self.display.screen().root
            return root.get_full_property(self.display.intern_atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType)

        prop = self._within_deadline(read)
        return prop is not None and len(prop.value) > 0
