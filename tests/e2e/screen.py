"""What the window must show, and checks that read it from a screen grab. Coordinates are
relative to the window's inner area."""

import os
import re
import time

from support.service import poll

WINDOW_TITLE = " Melvora"
WINDOW_ORIGIN = (0, 40)
WINDOW_SIZE = (700, 500)

WHITE_NORMAL = (254, 254, 254)
WHITE_LIT = (101, 92, 226)
BLACK_NORMAL = (0, 0, 0)
BLACK_LIT = (104, 138, 248)
RESULT_YELLOW = (243, 240, 142)

# Sample points inside each key's parts, away from the note labels (white-key labels y 450..474,
# black-key labels y 240..264 and 365..389). A white key is sampled on its front part and on its
# upper part.
WHITE_KEYS = {
    # key: (front part x, upper part x)
    "c": (43, 30), "d": (101, 100), "e": (158, 170), "f": (216, 205), "g": (273, 273),
    "a": (331, 333), "h": (389, 400), "c'": (447, 436), "d'": (505, 505), "e'": (562, 573),
}
BLACK_KEYS = {"cis": 70, "dis": 130, "fis": 243, "gis": 303, "ais": 362, "cis'": 475, "dis'": 535}
FRONT_Y, UPPER_Y, BLACK_Y = 420, 320, 320
ALL_KEYS = ["c", "cis", "d", "dis", "e", "f", "fis", "g", "gis", "a", "ais", "h",
            "c'", "cis'", "d'", "dis'", "e'"]
# Each key as assistive technology reads it: "cis" as a German voice says it right, the octave
# in words.
_NOTES = {"c": "c", "cis": "zis", "d": "d", "dis": "dis", "e": "e", "f": "f", "fis": "fis",
          "g": "g", "gis": "gis", "a": "a", "ais": "ahis", "h": "h"}
SPOKEN_KEYS = {**_NOTES, **{k + "'": v + " eingestrichen" for k, v in _NOTES.items()}}

# Click points of the 27 key parts by id (interior points of each part's rectangle, off the
# note labels and off the pixels a part shares with a neighbour), and the root each part selects
# (1 c .. 17 e', the key's place in ALL_KEYS).
KEY_PART_POINT = {
    1: (43, 420), 2: (30, 320), 3: (70, 320), 4: (101, 420), 5: (100, 320), 6: (130, 320),
    7: (158, 420), 8: (170, 320), 9: (216, 420), 10: (205, 320), 11: (243, 320), 12: (273, 420),
    13: (273, 320), 14: (303, 320), 15: (331, 420), 16: (333, 320), 17: (362, 320),
    18: (389, 420), 19: (400, 320), 20: (447, 420), 21: (436, 320), 22: (475, 320),
    23: (505, 420), 24: (505, 320), 25: (535, 320), 26: (562, 420), 27: (573, 320),
}
ROOT_OF_KEY_PART = {
    1: 1, 2: 1, 3: 2, 4: 3, 5: 3, 6: 4, 7: 5, 8: 5, 9: 6, 10: 6, 11: 7, 12: 8, 13: 8, 14: 9,
    15: 10, 16: 10, 17: 11, 18: 12, 19: 12, 20: 13, 21: 13, 22: 14, 23: 15, 24: 15, 25: 16,
    26: 17, 27: 17,
}

# Result fields: interior rectangles (x, y, w, h) inside their borders.
RESULT_FIELDS = {
    "ChordTitleField": (34, 104, 192, 92),
    "KeysField": (244, 104, 172, 92),
    "QualityField": (367, 17, 96, 46),
}

# Option boxes (x, y, w, h) and the point that ticks each (on its check mark square).
OPTION_BOXES = {"Moll": (510, 30, 100, 30), "7th.": (510, 80, 110, 30), "maj7": (510, 130, 100, 30)}
OPTION_CLICK = {name: (x + 10, y + h // 2) for name, (x, y, w, h) in OPTION_BOXES.items()}
BRAND_BOX_CLICK = (185, 30)
FAMILIES = ["YAMAHA/Technics", "CASIO/Bontempi", "Roland/Kawai/GEM", "Honer"]
YAMAHA, CASIO, ROLAND, HONER = range(4)

SETTLE_TIMEOUT = float(os.environ.get("E2E_SETTLE", "20"))  # seconds to reach an expected screen
IDLE_TIMEOUT = 300.0   # seconds the program may take to work off a burst of input
QUIET_TIME = 1.0       # seconds with no CPU use and no screen change that count as idle


# The window background beside the keyboard, where no control stands.
BACKGROUND_POINT = (680, 480)
# The group box "Tonart": its rectangle, and the rows above its top edge that its caption reaches.
GROUP_BOX = (490, 10, 150, 180)


def is_dark(rgb):
    return sum(rgb) < 300


def group_box_problems(image):
    """What is missing of the group box: the caption standing on the top edge at the left, and
    a line on each edge of the rectangle (the top one right of the caption)."""
    x0, y0, w, h = GROUP_BOX
    face = image.pixel(*BACKGROUND_POINT)
    problems = []
    caption = [(x, y) for y in range(y0 - 7, y0 + 8) for x in range(x0 + 1, x0 + 60)
               if y != y0 and is_dark(image.pixel(x, y))]
    if not any(y < y0 for _, y in caption) or not any(y > y0 for _, y in caption):
        problems.append("the caption does not stand on the top edge")
    caption_end = max((x for x, _ in caption), default=x0 + 60)
    edges = {
        "top": [(x, y0) for x in range(caption_end + 6, x0 + w - 1)],
        "bottom": [(x, y0 + h - 2) for x in range(x0, x0 + w - 1)],
        "left": [(x0, y) for y in range(y0, y0 + h - 1)],
        "right": [(x0 + w - 2, y) for y in range(y0, y0 + h - 1)],
    }
    for name, points in edges.items():
        missing = sum(1 for p in points if image.pixel(*p) == face)
        if missing:
            problems.append(f"{missing} of {len(points)} pixels of the {name} edge are background")
    return problems


def key_colours(image):
    """For each key the colours found at its sample points."""
    result = {}
    for key, (front_x, upper_x) in WHITE_KEYS.items():
        result[key] = (image.pixel(front_x, FRONT_Y), image.pixel(upper_x, UPPER_Y))
    for key, x in BLACK_KEYS.items():
        result[key] = (image.pixel(x, BLACK_Y),)
    return result


def keyboard_problems(image, lit):
    """Differences between the keyboard on screen and one with exactly the keys in lit blue."""
    problems = []
    for key, colours in key_colours(image).items():
        black = key in BLACK_KEYS
        if key in lit:
            want = BLACK_LIT if black else WHITE_LIT
        else:
            want = BLACK_NORMAL if black else WHITE_NORMAL
        if any(c != want for c in colours):
            problems.append(f"{key}: {colours} instead of {want}")
    return problems


def yellow_share(image, rect):
    pixels = list(image.pixels(rect))
    return sum(1 for p in pixels if p == RESULT_YELLOW) / len(pixels)


def field_problems(image, yellow):
    problems = []
    for name, rect in RESULT_FIELDS.items():
        share = yellow_share(image, rect)
        if yellow and share < 0.5:
            problems.append(f"{name} is not on the pale yellow ground ({share:.0%} yellow)")
        if not yellow and share > 0:
            problems.append(f"{name} already shows pale yellow ({share:.0%})")
    return problems


def option_box_shown(image, name):
    """A shown check box has dark pixels (its square and text); a hidden one leaves plain face."""
    return any(is_dark(p) for p in image.pixels(OPTION_BOXES[name]))


def text_right_edge(image, name):
    """The rightmost column of an option box that holds a dark pixel (the end of its text)."""
    x0, y0, w, h = OPTION_BOXES[name]
    for x in range(x0 + w - 1, x0 - 1, -1):
        if any(is_dark(image.pixel(x, y)) for y in range(y0, y0 + h)):
            return x
    return None


class Screen:
    """Waits for states of the program's window; a failed wait keeps a picture of the screen in
    the artifacts folder (when one is given) and names it in its message."""

    def __init__(self, program, artifacts=None, prefix="screen"):
        self.program, self.artifacts, self.prefix = program, artifacts, prefix

    def grab(self):
        return self.program.grab(*WINDOW_SIZE)

    def keep_picture(self, what):
        if not self.artifacts:
            return None
        os.makedirs(self.artifacts, exist_ok=True)
        name = re.sub(r"\W+", "-", f"{self.prefix} {what}").strip("-")
        path = os.path.join(self.artifacts, name + ".png")
        try:
            self.grab().save_png(path)
        except Exception:
            return None
        return path

    def expect(self, lit, yellow=True, maj7_shown=None, what=""):
        """Waits until the screen shows exactly the keys in lit blue (and the given field and box
        states) in two grabs in a row; fails with the last differences after the timeout."""
        lit = set(lit)
        unknown = lit - set(ALL_KEYS)
        assert not unknown, unknown
        last = {"problems": None, "stable": 0}

        def probe():
            image = self.grab()
            problems = keyboard_problems(image, lit) + field_problems(image, yellow)
            if maj7_shown is not None and option_box_shown(image, "maj7") != maj7_shown:
                problems.append("the maj7 box is " + ("hidden" if maj7_shown else "shown"))
            last["problems"] = problems
            last["stable"] = last["stable"] + 1 if not problems else 0
            return image if last["stable"] >= 2 else None

        image = poll(probe, SETTLE_TIMEOUT)
        if image is None:
            picture = self.keep_picture(what)
            raise AssertionError(
                f"{what}: expected lit {sorted(lit, key=ALL_KEYS.index)}; "
                + "; ".join(last["problems"] or ["unstable screen"])
                + (f" (picture: {picture})" if picture else ""))
        return image

    def wait_until_idle(self, what):
        """Waits until the program has worked off all its input: every thread of it asleep, no
        CPU time used and the same picture on the screen for QUIET_TIME seconds on end."""
        deadline = time.monotonic() + IDLE_TIMEOUT
        last, quiet_since = None, None
        while True:
            self.check_running(what)
            now = time.monotonic()
            sample = (self.program.cpu_ticks_if_asleep(), self.grab().data)
            if sample[0] is None or sample != last:
                quiet_since = None if sample[0] is None else now
            elif now - quiet_since >= QUIET_TIME:
                return
            last = sample
            if now > deadline:
                raise AssertionError(f"{what}: the program did not come to rest within "
                                     f"{IDLE_TIMEOUT} s")
            time.sleep(0.1)

    def check_running(self, what):
        if not self.program.running():
            raise AssertionError(f"{what}: the program ended with code "
                                 f"{self.program.proc.returncode}; stderr: "
                                 f"{self.program.stderr_text()!r}")

    # -- actions a user takes

    def choose_family(self, current, wanted):
        """Opens the brand list with a click, moves to the wanted family with the arrow keys and
        takes it with Return."""
        self.program.click(BRAND_BOX_CLICK)
        # Keys sent before the list is on screen would reach the closed box instead.
        assert poll(self.program.popup_shown, SETTLE_TIMEOUT), "the brand list did not open"
        step = "Down" if wanted > current else "Up"
        self.program.keys([step] * abs(wanted - current) + ["Return"])
        assert poll(lambda: not self.program.popup_shown(), SETTLE_TIMEOUT), \
            "the brand list did not close"

    def tick(self, *names):
        for name in names:
            self.program.click(OPTION_CLICK[name])
