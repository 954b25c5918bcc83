"""virtual_input.py -- a pointer and a keyboard for a compositor that has none: wlroots' virtual-input protocols, spoken directly.

sway's headless backend has no input devices, so its seat has neither pointer nor keyboard. A
virtual pointer (zwlr_virtual_pointer_v1) and a virtual keyboard (zwp_virtual_keyboard_v1) are
devices like any other to sway: once they exist, the seat has both, and their moves, buttons and
keys reach the window under the pointer and the focused window. No packaged tool offers the pointer,
and wtype's keyboard gives every key it types a keymap of its own, which SDL reads as other keys
(its F11 arrives as Escape); so this speaks Wayland's wire format itself, with a plain US keymap:
requests are (object, size and opcode, arguments) in 32-bit words, strings with their length and
padding, the keymap's file descriptor alongside, and every step ends with a round trip so that the
compositor has acted on it.
"""

import array
import os
import socket
import struct

BUTTON_LEFT = 0x110  # Linux's BTN_LEFT
# Linux's key codes, by the names xdotool gives them.
KEYS = {"Escape": 1, "Return": 28, "F11": 87, "Tab": 15, "space": 57, "m": 50, "s": 31}
ALT_KEY = 56
ALT_MASK = 1 << 3  # Mod1 in the keymap below
KEYMAP = ('xkb_keymap { xkb_keycodes { include "evdev+aliases(qwerty)" }; xkb_types { include "complete" }; '
          'xkb_compat { include "complete" }; xkb_symbols { include "pc+us+inet(evdev)" }; };\n')


class WaylandError(Exception):
    pass


class VirtualInput:
    def __init__(self, runtime, display, output_width, output_height):
        """A pointer and a keyboard on the compositor at runtime/display; the pointer's positions are
        output_width x output_height steps across the layout (the output's device pixels, for a
        one-output layout)."""
        self.extent = (output_width, output_height)
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.settimeout(30)
        self.socket.connect(os.path.join(runtime, display))
        self.next_id = 2
        self.buffer = b""
        self.globals = {}
        self.registry = self._new_id()
        self._send(1, 1, struct.pack("<I", self.registry))  # wl_display.get_registry
        self.roundtrip()
        seat = self._bind("wl_seat", 1)
        manager = self._bind("zwlr_virtual_pointer_manager_v1", 1)
        self.pointer = self._new_id()
        self._send(manager, 0, struct.pack("<II", seat, self.pointer))  # create_virtual_pointer
        keyboards = self._bind("zwp_virtual_keyboard_manager_v1", 1)
        self.keyboard = self._new_id()
        self._send(keyboards, 0, struct.pack("<II", seat, self.keyboard))  # create_virtual_keyboard
        keymap = KEYMAP.encode() + b"\0"
        fd = os.memfd_create("keymap")
        try:
            os.write(fd, keymap)
            # keymap(format xkb_v1, fd, size): the descriptor travels beside the message.
            message = struct.pack("<IIII", self.keyboard, 16 << 16 | 0, 1, len(keymap))
            self.socket.sendmsg([message], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", [fd]))])
        finally:
            os.close(fd)
        self.roundtrip()

    def close(self):
        self.socket.close()

    def _new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def _send(self, target, opcode, arguments):
        self.socket.sendall(struct.pack("<II", target, (8 + len(arguments)) << 16 | opcode) + arguments)

    @staticmethod
    def _string(text):
        data = text.encode() + b"\0"
        return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)

    def _bind(self, interface, version):
        if interface not in self.globals:
            raise WaylandError(f"the compositor offers no {interface}")
        new = self._new_id()
        self._send(self.registry, 0, struct.pack("<I", self.globals[interface]) + self._string(interface) +
                   struct.pack("<II", version, new))
        return new

    def roundtrip(self):
        """Waits until the compositor has handled everything sent so far; takes in its events."""
        callback = self._new_id()
        self._send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        while True:
            while len(self.buffer) < 8:
                self._receive()
            target, word = struct.unpack("<II", self.buffer[:8])
            size, opcode = word >> 16, word & 0xFFFF
            while len(self.buffer) < size:
                self._receive()
            body, self.buffer = self.buffer[8:size], self.buffer[size:]
            if target == 1 and opcode == 0:  # wl_display.error
                _, code, length = struct.unpack("<III", body[:12])
                raise WaylandError(f"protocol error {code}: {body[12:12 + length - 1].decode(errors='replace')}")
            if target == self.registry and opcode == 0:  # wl_registry.global
                name, length = struct.unpack("<II", body[:8])
                self.globals[body[8:8 + length - 1].decode()] = name
            if target == callback and opcode == 0:  # wl_callback.done
                return

    def _receive(self):
        chunk = self.socket.recv(65536)
        if not chunk:
            raise WaylandError("the compositor closed the connection")
        self.buffer += chunk

    def move_to(self, x, y):
        """Puts the pointer on step (x, y) of the layout."""
        self._send(self.pointer, 1, struct.pack("<IIIII", 0, x, y, *self.extent))  # motion_absolute
        self._send(self.pointer, 4, b"")  # frame
        self.roundtrip()

    def click(self):
        for state in (1, 0):
            self._send(self.pointer, 2, struct.pack("<III", 0, BUTTON_LEFT, state))  # button
            self._send(self.pointer, 4, b"")
        self.roundtrip()

    def _modifiers(self, depressed):
        self._send(self.keyboard, 2, struct.pack("<IIII", depressed, 0, 0, 0))

    def key_down(self, name):
        self._send(self.keyboard, 1, struct.pack("<III", 0, KEYS[name], 1))
        self.roundtrip()

    def key_up(self, name):
        self._send(self.keyboard, 1, struct.pack("<III", 0, KEYS[name], 0))
        self.roundtrip()

    def key(self, name):
        """Taps a key (xdotool's names), with Alt held for "alt+NAME"."""
        alt = name.startswith("alt+")
        name = name.removeprefix("alt+")
        if alt:
            self._send(self.keyboard, 1, struct.pack("<III", 0, ALT_KEY, 1))
            self._modifiers(ALT_MASK)
        self.key_down(name)
        self.key_up(name)
        if alt:
            self._send(self.keyboard, 1, struct.pack("<III", 0, ALT_KEY, 0))
            self._modifiers(0)
            self.roundtrip()
