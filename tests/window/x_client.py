"""x_client.py -- a few X protocol requests spoken directly over the server's socket.

There is no window manager on the private server to close a window, and xdotool can neither send a
close request nor tell whether the pointer is shown, so these two are done by hand: the
WM_DELETE_WINDOW client message, and the XFIXES cursor image of the pointer's current cursor.
Standard library only; little-endian byte order, no authorisation (the server is our own).
"""

import socket
import struct


class XError(Exception):
    pass


class XConnection:
    def __init__(self, display_number, timeout):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        try:
            self.sock.connect(f"/tmp/.X11-unix/X{display_number}")
            self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
            header = self._receive(8)
            if header[0] != 1:
                raise XError("the X server refused the connection")
            self._receive(struct.unpack("<H", header[6:8])[0] * 4)
        except BaseException:
            self.sock.close()
            raise
        self._xfixes = None

    def close(self):
        self.sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _receive(self, count):
        data = b""
        while len(data) < count:
            chunk = self.sock.recv(count - len(data))
            if not chunk:
                raise XError("the X server closed the connection")
            data += chunk
        return data

    def _reply(self):
        while True:
            packet = self._receive(32)
            if packet[0] == 0:
                raise XError(f"X error {packet[1]} (request {packet[10]}.{struct.unpack('<H', packet[8:10])[0]})")
            if packet[0] == 1:
                extra = struct.unpack("<I", packet[4:8])[0]
                return packet + self._receive(extra * 4)
            # anything else is an event: ignore it

    @staticmethod
    def _padded(name):
        encoded = name.encode()
        return encoded, encoded + b"\0" * (-len(encoded) % 4)

    def intern_atom(self, name):
        encoded, padded = self._padded(name)
        self.sock.sendall(struct.pack("<BBHHxx", 16, 0, 2 + len(padded) // 4, len(encoded)) + padded)
        return struct.unpack("<I", self._reply()[8:12])[0]

    def send_close_request(self, window):
        """Asks the window to close as a window manager would."""
        protocols = self.intern_atom("WM_PROTOCOLS")
        delete = self.intern_atom("WM_DELETE_WINDOW")
        event = struct.pack("<BBHII5I", 33, 32, 0, window, protocols, delete, 0, 0, 0, 0)
        self.sock.sendall(struct.pack("<BBHII", 25, 0, 11, window, 0) + event)
        self.sock.sendall(struct.pack("<BxH", 43, 1))  # GetInputFocus: a round trip, so errors show up here
        self._reply()

    def _xfixes_opcode(self):
        if self._xfixes is None:
            encoded, padded = self._padded("XFIXES")
            self.sock.sendall(struct.pack("<BxHHxx", 98, 2 + len(padded) // 4, len(encoded)) + padded)
            reply = self._reply()
            if not reply[8]:
                raise XError("the X server has no XFIXES extension")
            opcode = reply[9]
            # The extension answers nothing else until the client has told it its version.
            self.sock.sendall(struct.pack("<BBHII", opcode, 0, 3, 4, 0))
            self._reply()
            self._xfixes = opcode
        return self._xfixes

    def cursor_image(self):
        """(x, y, opaque pixel count) of the cursor the pointer shows now."""
        self.sock.sendall(struct.pack("<BBH", self._xfixes_opcode(), 4, 1))
        reply = self._reply()
        x, y, width, height = struct.unpack("<hhHH", reply[8:16])
        pixels = struct.unpack(f"<{width * height}I", reply[32:32 + width * height * 4])
        return x, y, sum(1 for argb in pixels if argb >> 24)
