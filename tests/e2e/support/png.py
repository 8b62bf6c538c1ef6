"""PNG files from 8-bit RGB or RGBA rows (standard library only; deterministic output), and back:
a reader for the 8-bit truecolour PNG files that these tests, ImageMagick and Weston write."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
COLOUR_TYPE = {3: 2, 4: 6}  # bytes per pixel -> PNG colour type (truecolour, with alpha)
CHANNELS = {kind: channels for channels, kind in COLOUR_TYPE.items()}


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


class Picture:
    """A decoded picture as RGB rows, read by (r, g, b) pixel like a screen grab."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def pixel(self, x, y):
        i = 3 * x
        return tuple(self.rows[y][i:i + 3])

    def pixels(self, rect):
        x0, y0, w, h = rect
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                yield self.pixel(x, y)

    def rgb_rows(self):
        return iter(self.rows)

    def crop(self, x, y, width, height):
        return Picture(width, height, [row[3 * x:3 * (x + width)] for row in
                                       self.rows[y:y + height]])

    def save_png(self, path):
        write(path, self.width, self.height, self.rows)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(kind, line, previous, bpp):
    """Undoes one row's filter (the five PNG filter types: none, sub, up, average, Paeth)."""
    if kind == 0:
        return line
    if kind == 2:
        return bytearray((x + b) & 0xFF for x, b in zip(line, previous))
    out = bytearray(line)
    for i in range(len(out)):
        a = out[i - bpp] if i >= bpp else 0
        if kind == 1:
            out[i] = (out[i] + a) & 0xFF
        elif kind == 3:
            out[i] = (out[i] + ((a + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            c = previous[i - bpp] if i >= bpp else 0
            out[i] = (out[i] + _paeth(a, previous[i], c)) & 0xFF
        else:
            raise ValueError(f"unknown PNG filter type {kind}")
    return out


def decode(data):
    """A Picture (RGB; an alpha channel is dropped) from the bytes of a non-interlaced 8-bit
    truecolour PNG file."""
    if data[:8] != SIGNATURE:
        raise ValueError("not a PNG file")
    pos, header, compressed = 8, None, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("PNG file without a header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace:
        raise ValueError(f"PNG of depth {depth}, colour type {colour}, interlace {interlace} "
                         f"is not read here")
    bpp = CHANNELS[colour]
    raw = zlib.decompress(b"".join(compressed))
    stride = bpp * width
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        line = _unfilter(raw[start], raw[start + 1:start + 1 + stride], previous, bpp)
        previous = line
        if bpp == 4:
            rgb = bytearray(3 * width)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[0::4], line[1::4], line[2::4]
            line = rgb
        rows.append(bytes(line))
    return Picture(width, height, rows)


def read(path):
    with open(path, "rb") as f:
        return decode(f.read())
