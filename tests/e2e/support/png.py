"""PNG files from 8-bit RGB or RGBA rows (standard library only; deterministic output)."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
COLOUR_TYPE = {3: 2, 4: 6}  # bytes per pixel -> PNG colour type (truecolour, with alpha)


def encode(width, height, rows, channels=3):
    """The bytes of a PNG image; rows are `height` byte strings of channels * width bytes."""
    rows = list(rows)
    if len(rows) != height or any(len(row) != channels * width for row in rows):
        raise ValueError(f"rows do not make a {width}x{height} picture of {channels} channels")
    raw = b"".join(b"\x00" + bytes(row) for row in rows)  # filter type None on every row

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, COLOUR_TYPE[channels], 0, 0, 0)
    return (SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def write(path, width, height, rows, channels=3):
    with open(path, "wb") as f:
        f.write(encode(width, height, rows, channels))
