#!/usr/bin/python3
"""Draws Melvora's built-in pictures into assets/: the ten key pictures as 24-bit BMP files
(key-110.bmp .. key-119.bmp) and the 48 x 48 program icon, as an RGBA PNG (icon-48.png) for the
desktop and as the same pixels raw (icon-48.rgba: rows top first, 4 bytes each) for the window,
and in assets/web/ the web edition's icons (192 and 512 pixels, a maskable one and Apple's) and
its key pictures as PNG for screens of 1, 2 and 3 pixels per picture pixel (keys/key-110-1x.png
..): the 1x ones the BMPs' pixels, the others drawn at their sizes, with the same edges and the
shading at the screen's own pixels.

Standard library only; the output is deterministic, so running it again reproduces the
committed files byte for byte. Usage: scripts/draw-assets.py [output folder]
"""

import os
import re
import struct
import sys

# The PNG encoder shared with the end-to-end tests.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'e2e'))
from support import png  # noqa: E402


def key_fills():
    """The four key fills as the program names them in src/keyboard/KeyColours.h, which the
    printed chart draws its keys with: read from there so that the two cannot differ."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'keyboard',
                        'KeyColours.h')
    with open(path, encoding='utf-8') as header:
        found = re.findall(r'int (\w+Fill) = Rgb\((\d+), (\d+), (\d+)\);', header.read())
    fills = {name: tuple(int(v) for v in rgb) for name, *rgb in found}
    names = ['WhiteKeyFill', 'BlackKeyFill', 'WhiteKeyHighlightedFill', 'BlackKeyHighlightedFill']
    missing = [name for name in names if name not in fills]
    if missing:
        sys.exit(f'{path}: no {", ".join(missing)}')
    return [fills[name] for name in names]


WHITE, BLACK, VIOLET, LIGHT_BLUE = key_fills()  # VIOLET: highlighted white key
NEAR_BLACK = (22, 22, 26)
DARK_GREY = (110, 110, 110)
MID_GREY = (114, 114, 114)
GREY = (158, 158, 158)
LIGHT_GREY = (208, 208, 208)
EDGE_GREY = (218, 218, 218)
DARK_BLUE = (21, 10, 46)


class Canvas:
    """A picture of RGB pixels, row 0 at the top, drawn in picture pixels at `scale` screen
    pixels each: edges fall on whole picture pixels at every scale, while shading drawn as a
    ramp is smooth at the screen's own pixels."""

    def __init__(self, width, height, fill, scale=1):
        self.width, self.height, self.scale = width, height, scale
        self.rows = [[fill] * (width * scale) for _ in range(height * scale)]

    def span(self, a, b, size):
        """Screen pixels of picture pixels a..b (inclusive; negative counts from the end)."""
        return (a % size) * self.scale, (b % size + 1) * self.scale

    def rect(self, x0, y0, x1, y1, colour):
        """Fills columns x0..x1 and rows y0..y1 (inclusive; negative counts from the end)."""
        (left, right), (top, bottom) = self.span(x0, x1, self.width), self.span(y0, y1, self.height)
        for y in range(top, bottom):
            self.rows[y][left:right] = [colour] * (right - left)

    def column(self, x, colour, y0=0, y1=-1):
        self.rect(x, y0, x, y1, colour)

    def row(self, y, colour, x0=0, x1=-1):
        self.rect(x0, y, x1, y, colour)

    def stop(self, stops, at):
        """The ramp's colour `at` picture pixels from the middle of its first one: between the
        two stops beside it (None: what is there already) as functions of the pixel there."""
        at = min(max(at, 0), len(stops) - 1)
        i = min(int(at), len(stops) - 2) if len(stops) > 1 else 0
        f = at - i
        a, b = stops[i], stops[min(i + 1, len(stops) - 1)]
        return lambda under: mix(a or under, b or under, f)

    def ramp_rows(self, y0, stops, x0=0, x1=-1):
        """Rows y0 on, one stop a row: at scale 1 each row takes its stop; larger, the colour
        runs smoothly from the middle of one row to the next."""
        (left, right), (top, _) = self.span(x0, x1, self.width), self.span(y0, y0, self.height)
        for y in range(top, top + len(stops) * self.scale):
            colour = self.stop(stops, (y - top + 0.5) / self.scale - 0.5)
            line = self.rows[y]
            line[left:right] = [colour(under) for under in line[left:right]]

    def ramp_columns(self, x0, stops, y0=0, y1=-1):
        """Columns x0 on, one stop a column, as ramp_rows."""
        (left, _), (top, bottom) = self.span(x0, x0, self.width), self.span(y0, y1, self.height)
        colours = [self.stop(stops, (x - left + 0.5) / self.scale - 0.5)
                   for x in range(left, left + len(stops) * self.scale)]
        for y in range(top, bottom):
            line = self.rows[y]
            line[left:left + len(colours)] = [c(u) for c, u in zip(colours, line[left:left + len(colours)])]

    def rgb_rows(self):
        return [bytes(v for pixel in line for v in pixel) for line in self.rows]

    def bmp(self):
        """The whole BMP file: 24 bpp, bottom row first, rows padded to 4 bytes."""
        width, height = len(self.rows[0]), len(self.rows)
        stride = (width * 3 + 3) & ~3
        pixels = bytearray()
        for line in reversed(self.rows):
            for r, g, b in line:
                pixels += bytes((b, g, r))
            pixels += bytes(stride - width * 3)
        image_size = stride * height
        header = struct.pack('<2sIHHI', b'BM', 54 + image_size, 0, 0, 54)
        info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, image_size,
                           0, 0, 0, 0)
        return header + info + bytes(pixels)


def mix(a, b, f):
    return a if f <= 0 else b if f >= 1 else tuple(round(x + (y - x) * f) for x, y in zip(a, b))


def lower_part(highlighted, scale=1):
    """Front part of a white key, 58 x 83; open at the top where the upper part continues."""
    c = Canvas(58, 83, VIOLET if highlighted else WHITE, scale)
    if highlighted:
        c.ramp_rows(-4, [None, (84, 76, 196)], 1)  # the rounded front edge catches less light
        c.rect(-2, 0, -1, -1, MID_GREY)
        c.rect(0, -2, -1, -1, DARK_BLUE)
    else:
        c.ramp_rows(-6, [None, (244, 244, 244), (230, 230, 230)], 1)
        c.rect(-3, 0, -1, -1, BLACK)
        c.rect(0, -3, -1, -1, BLACK)
    c.column(0, BLACK)
    return c


def upper_part_c(highlighted, scale=1):
    """Upper part of c, f, c', 35 x 170: a black key adjoins on the right; open at the bottom."""
    c = Canvas(35, 170, VIOLET if highlighted else WHITE, scale)
    c.ramp_columns(-2, [None, (178, 178, 178) if highlighted else EDGE_GREY])
    outline = 2 if highlighted else 1
    c.rect(0, 0, -1, outline - 1, BLACK)
    c.ramp_rows(outline, [DARK_GREY] * (3 - outline) + [LIGHT_GREY, None])
    c.column(0, BLACK)
    return c


def upper_part_d(highlighted, scale=1):
    """Upper part of d, g, a, d', 21 x 173: black keys on both sides. The side edges stop where
    the black keys end, so the last rows join the front part across the whole width."""
    c = Canvas(21, 173, VIOLET if highlighted else WHITE, scale)
    c.column(0, BLACK, 0, 167)
    c.column(-1, BLACK, 0, 167)
    # the shading stops a row before the outline
    c.ramp_columns(1, [DARK_GREY, EDGE_GREY, None], 0, 166)
    c.ramp_columns(-4, [None, EDGE_GREY, DARK_GREY], 0, 166)
    blacks = 4 if highlighted else 3
    c.rect(0, 0, -1, blacks - 1, BLACK)
    c.ramp_rows(blacks, [LIGHT_GREY, LIGHT_GREY, None])
    return c


def upper_part_e(highlighted, scale=1):
    """Upper part of e, h, e', 38 x 171: a black key adjoins on the left."""
    c = Canvas(38, 171, VIOLET if highlighted else WHITE, scale)
    c.column(0, BLACK, 0, -4)
    c.ramp_columns(1, [NEAR_BLACK, GREY, None], 0, -4)
    if highlighted:
        c.column(-1, BLACK)
        outline, shading = 3, [DARK_GREY, LIGHT_GREY]
    else:
        c.rect(-3, 0, -1, -1, BLACK)
        outline, shading = 2, [GREY, GREY, LIGHT_GREY]
    c.rect(0, 0, -1, outline - 1, BLACK)
    c.ramp_rows(outline, shading + [None])
    return c


def black_key(highlighted, scale=1):
    """A black key, 40 x 168, lit from the left, with a sloped front at the bottom."""
    if highlighted:
        c = Canvas(40, 168, LIGHT_BLUE, scale)
        c.ramp_rows(-11, [None, (150, 176, 252), (86, 116, 222)])  # the sloped front
        c.rect(0, -8, -1, -4, (86, 116, 222))
        c.column(-1, BLACK)
        c.ramp_columns(-4, [None, EDGE_GREY, (78, 78, 78)])
        c.column(0, NEAR_BLACK)
        c.ramp_columns(1, [EDGE_GREY, None], 2, -4)
        c.rect(0, 0, -1, 1, NEAR_BLACK)
        c.rect(0, -3, -1, -1, NEAR_BLACK)
        return c
    c = Canvas(40, 168, BLACK, scale)
    c.ramp_rows(-11, [None, (70, 70, 70), (34, 34, 34)], 2, -2)  # the sloped front
    c.rect(2, -8, -2, -2, (34, 34, 34))
    c.ramp_columns(0, [EDGE_GREY, (78, 78, 78), None])
    c.ramp_rows(0, [(48, 48, 48), None])
    return c


KEY_PICTURES = {
    110: (lower_part, False),
    111: (upper_part_c, False),
    112: (upper_part_d, False),
    113: (upper_part_e, False),
    114: (black_key, False),
    115: (black_key, True),
    116: (lower_part, True),
    117: (upper_part_c, True),
    118: (upper_part_d, True),
    119: (upper_part_e, True),
}

# --- The icon: drawn as shapes, sampled 4 x 4 per pixel for smooth edges. ---

ICON_SIZE = 48
SAMPLES = 4


def rounded(x, y, x0, y0, x1, y1, radius):
    """Whether point (x, y) lies in the rectangle x0..x1, y0..y1 with rounded corners."""
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + radius), x1 - radius)
    cy = min(max(y, y0 + radius), y1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def inside(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


YELLOW = (255, 208, 20)
YELLOW_LIGHT = (255, 228, 90)
MAGENTA = (214, 24, 160)
MAGENTA_DARK = (140, 10, 104)
MAGENTA_LIGHT = (246, 110, 206)
KEY_WHITE = (252, 252, 252)
KEY_BLUE = (24, 32, 120)
KEY_LINE = (40, 40, 96)
SHADOW = (196, 140, 0)

KEYS_X0, KEYS_Y0, KEYS_Y1 = 6, 23, 37  # key bed in whole pixels; keys are 4 pixels wide
WHITE_KEYS = 9
BLACK_AFTER = [0, 1, 3, 4, 5, 7]  # black keys after these white keys (c d | f g a | c)


def icon_colour(x, y):
    """The icon's colour at point (x, y), or None where it is transparent."""
    if not rounded(x, y, 0.5, 0.5, 47.5, 47.5, 8):
        return None
    if rounded(x, y, 3, 11, 45, 40, 5):
        return keyboard_colour(x, y)
    if rounded(x, y, 5, 13, 46, 42, 5):
        return SHADOW
    return background_colour(y)


def background_colour(y):
    t = min(max((y - 4) / 40, 0), 1)  # lighter towards the top
    return tuple(round(a + (b - a) * t) for a, b in zip(YELLOW_LIGHT, YELLOW))


def keyboard_colour(x, y):
    if not rounded(x, y, 4, 12, 44, 39, 4):
        return MAGENTA_DARK  # outline of the case
    if KEYS_X0 <= x < KEYS_X0 + 4 * WHITE_KEYS + 1 and KEYS_Y0 - 1 <= y < KEYS_Y1 + 1:
        return key_colour(int(x), y)
    if (x - 10) ** 2 + (y - 17.5) ** 2 <= 2.8 ** 2:  # a knob
        return KEY_BLUE
    for i in range(3):  # buttons
        if rounded(x, y, 16 + 6 * i, 15.5, 20.5 + 6 * i, 19.5, 1.2):
            return (255, 236, 80) if i == 1 else KEY_WHITE
    if 34 <= x < 43 and 15 <= y < 20 and int(x - 34) % 3 < 2 and int(y - 15) % 3 < 2:
        return MAGENTA_DARK  # speaker holes
    return MAGENTA_LIGHT if y < 14 else MAGENTA


def key_colour(px, y):
    if y < KEYS_Y0 or y >= KEYS_Y1 or (px - KEYS_X0) % 4 == 0:
        return KEY_LINE
    for k in BLACK_AFTER:
        if abs(px - (KEYS_X0 + 4 * (k + 1))) <= 1 and y < KEYS_Y0 + 9:
            return KEY_BLUE
    return (220, 220, 232) if y >= KEYS_Y1 - 2 else KEY_WHITE


def full_bleed_colour(x, y):
    """The icon for a shape the system cuts out (maskable, Apple's touch icon): drawn within the
    middle 70 percent, which every mask leaves whole, on its yellow to the edges."""
    u, v = (x - 7.2) / 0.7, (y - 7.2) / 0.7
    colour = icon_colour(u, v) if 0 <= u <= 48 and 0 <= v <= 48 else None
    return colour or background_colour(v)


def icon_rows(size=ICON_SIZE, colour_at=None, samples=SAMPLES):
    """The icon's rows at `size` pixels, top first, as straight (not premultiplied) RGBA bytes."""
    colour_at = colour_at or icon_colour
    rows = []
    step = 1.0 / samples
    unit = ICON_SIZE / size
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    colour = colour_at((px + (sx + 0.5) * step) * unit, (py + (sy + 0.5) * step) * unit)
                    if colour:
                        r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
            row += bytes((r // a, g // a, b // a, a * 255 // samples ** 2) if a else (0, 0, 0, 0))
        rows.append(bytes(row))
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'assets')
    for picture_id, (draw, highlighted) in KEY_PICTURES.items():
        with open(os.path.join(out, 'key-%d.bmp' % picture_id), 'wb') as f:
            f.write(draw(highlighted).bmp())
    rows = icon_rows()
    # The PNG for the desktop's menus; the same pixels raw for the window, which then needs no
    # PNG decoder at start-up.
    with open(os.path.join(out, 'icon-48.png'), 'wb') as f:
        f.write(png.encode(ICON_SIZE, ICON_SIZE, rows, channels=4))
    with open(os.path.join(out, 'icon-48.rgba'), 'wb') as f:
        f.write(b''.join(rows))
    # The web edition's icons, at the sizes its manifest names and Apple's touch icon.
    web = os.path.join(out, 'web')
    os.makedirs(web, exist_ok=True)
    for name, size, colour_at in WEB_ICONS:
        with open(os.path.join(web, name), 'wb') as f:
            f.write(png.encode(size, size, icon_rows(size, colour_at, 2), channels=4))
    keys = os.path.join(web, 'keys')
    os.makedirs(keys, exist_ok=True)
    for picture_id, (draw, highlighted) in KEY_PICTURES.items():
        for scale in PAGE_SCALES:
            picture = draw(highlighted, scale)
            with open(os.path.join(keys, 'key-%d-%dx.png' % (picture_id, scale)), 'wb') as f:
                f.write(png.encode(len(picture.rows[0]), len(picture.rows), picture.rgb_rows()))


PAGE_SCALES = (1, 2, 3)

WEB_ICONS = [('icon-192.png', 192, icon_colour), ('icon-512.png', 512, icon_colour),
             ('icon-maskable-512.png', 512, full_bleed_colour),
             ('apple-touch-icon.png', 180, full_bleed_colour)]


if __name__ == '__main__':
    main()
