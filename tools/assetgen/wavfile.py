# wavfile.py -- writes 16-bit mono PCM RIFF WAVE files, optionally with a LIST/INFO chunk.
import struct


def _chunk(kind, data):
    pad = b"\x00" if len(data) % 2 else b""  # RIFF chunks start on even offsets
    return kind + struct.pack("<I", len(data)) + data + pad


def info_chunk(fields):
    """A LIST chunk of type INFO holding (four-letter id, text) pairs, text NUL-terminated."""
    body = b"INFO"
    for key, text in fields:
        body += _chunk(key.encode("ascii"), text.encode("ascii") + b"\x00")
    return _chunk(b"LIST", body)


def encode_wav(samples, rate, extra=b""):
    """samples: integers in -32768..32767. extra: whole chunks placed between fmt and data."""
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    data = struct.pack("<%dh" % len(samples), *samples)
    body = b"WAVE" + _chunk(b"fmt ", fmt) + extra + _chunk(b"data", data)
    return b"RIFF" + struct.pack("<I", len(body)) + body
