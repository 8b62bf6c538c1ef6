#!/usr/bin/python3
"""End-to-end test of the melvora program on a real X server.

Every case starts a private Xvfb (and openbox where a case needs a window manager), launches the
built program as a user would, drives it with real X input (XTEST mouse clicks and key presses) and
reads the screen back to check the key pictures, the result fields and the option boxes.

    tests/e2e/e2e.py --program build/dev/src/app/melvora                 # run every case
    tests/e2e/e2e.py --program build/dev/src/app/melvora -k keyboard     # cases whose name matches
    tests/e2e/e2e.py --program build/dev/src/app/melvora --screenshots docs/
    E2E_BURST_SEED=123 tests/e2e/e2e.py --program build/dev/src/app/melvora -k click_burst

With --screenshots the pictures taken by the cases are also written as PNG files (the window's
inner area, cut from the screen) into the given folder, each only after the check of that screen
has passed; scripts/screenshots.sh does this for docs/. Without it nothing is written outside the
temporary folders and the --artifacts folder (pictures of failed checks).
"""
import argparse
import os
import random
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

from Xlib import X, XK, display as xdisplay
from Xlib.error import XError
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

# ---------------------------------------------------------------------------------------------
# What the screen must show. Coordinates are relative to the window's inner area.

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
ROLAND = 2
HONER = 3

SETTLE_TIMEOUT = float(os.environ.get("E2E_SETTLE", "20"))     # seconds to wait for the screen to reach an expected state
START_TIMEOUT = 30.0      # seconds to wait for the window to appear
CLICK_HOLD = 0.08         # seconds a mouse button is held down in a click
CLOSE_TIMEOUT = 10.0      # seconds to wait for the process to end after a close request
IDLE_TIMEOUT = 300.0      # seconds the program may take to work off a burst of input
QUIET_TIME = 1.0          # seconds with no CPU use and no screen change that count as idle


class CheckFailed(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# Small helpers: PNG output and screen images.

def write_png(path, width, height, rgb_rows):
    """Writes 8-bit RGB rows (bytes of 3*width each) as a PNG file."""
    raw = b"".join(b"\x00" + row for row in rgb_rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


class Image:
    """A rectangle of the screen in 32-bit BGRX form, addressed in window coordinates."""

    def __init__(self, data, width, height, origin):
        self.data, self.width, self.height, self.origin = data, width, height, origin

    def pixel(self, x, y):
        i = (y * self.width + x) * 4
        b, g, r = self.data[i], self.data[i + 1], self.data[i + 2]
        return (r, g, b)

    def pixels(self, rect):
        x0, y0, w, h = rect
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                yield self.pixel(x, y)

    def save_png(self, path):
        rows = []
        for y in range(self.height):
            row = bytearray()
            line = self.data[y * self.width * 4:(y + 1) * self.width * 4]
            for x in range(self.width):
                b, g, r = line[4 * x], line[4 * x + 1], line[4 * x + 2]
                row += bytes((r, g, b))
            rows.append(bytes(row))
        write_png(path, self.width, self.height, rows)


def is_dark(rgb):
    return sum(rgb) < 300


# ---------------------------------------------------------------------------------------------
# The X session: Xvfb, an optional window manager, and the program.

class Session:
    def __init__(self, program, artifacts, window_manager=False):
        self.program = program
        self.artifacts = artifacts
        self.window_manager = window_manager
        self.tmp = tempfile.mkdtemp(prefix="melvora-e2e-")
        self.xvfb = self.wm = self.proc = None
        self.display = None
        self.window = None
        self.stderr_path = os.path.join(self.tmp, "melvora.stderr")

    # -- lifecycle

    def __enter__(self):
        try:
            self._start_xvfb()
            if self.window_manager:
                self._start_openbox()
            self._start_program()
            self.window = self._find_window()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for proc in (self.proc, self.wm):
            stop(proc)
        if self.display is not None:
            try:
                self.display.close()
            except Exception:
                pass
        stop(self.xvfb)
        shutil.rmtree(self.tmp, ignore_errors=True)
        return False

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + START_TIMEOUT
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise CheckFailed("Xvfb did not report its display number")
                piece = os.read(read_end, 16)
                if not piece:
                    raise CheckFailed("Xvfb ended before reporting its display number")
                number += piece
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display_name = ":" + number.decode().strip()
        self.display = xdisplay.Display(self.display_name)
        self.root = self.display.screen().root

    def _start_openbox(self):
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # openbox announces itself before it handles map requests; a window mapped in between is
        # never managed. So map a probe window until openbox frames one, then start the program.
        deadline = time.monotonic() + START_TIMEOUT
        while True:
            if self.wm.poll() is not None:
                raise CheckFailed(f"openbox ended with code {self.wm.returncode}")
            probe = self.root.create_window(10, 10, 20, 20, 0, X.CopyFromParent)
            probe.map()
            self.display.sync()
            try:
                poll(lambda: probe.query_tree().parent.id != self.root.id, 2.0, "")
                return
            except CheckFailed:
                if time.monotonic() > deadline:
                    raise CheckFailed("openbox did not start managing windows")
            finally:
                probe.destroy()
                self.display.sync()

    def env(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY")}
        env["DISPLAY"] = self.display_name
        runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env["XDG_RUNTIME_DIR"] = runtime
        return env

    def _start_program(self):
        self.stderr_file = open(self.stderr_path, "wb")
        self.proc = subprocess.Popen([self.program], env=self.env(), cwd=self.tmp,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=self.stderr_file)
        self.stderr_file.close()

    def stderr_text(self):
        try:
            with open(self.stderr_path, "rb") as f:
                return f.read().decode("latin-1")
        except OSError:
            return ""

    def _windows_of_program(self):
        """The viewable windows that the program has made, searched through the whole tree."""
        pid_atom = self.display.intern_atom("_NET_WM_PID")
        found = []

        def search(win):
            try:
                attrs = win.get_attributes()
                if attrs.map_state != X.IsViewable:
                    return
                pid = win.get_full_property(pid_atom, X.AnyPropertyType)
                if pid is not None and pid.value[0] == self.proc.pid:
                    found.append(win)
                for child in win.query_tree().children:
                    search(child)
            except XError:
                pass  # a window that went away while we looked

        search(self.root)
        return found

    def _find_window(self):
        def attempt():
            if self.proc.poll() is not None:
                raise CheckFailed(f"the program ended at start-up with code {self.proc.returncode}; "
                                  f"stderr: {self.stderr_text()!r}")
            named = [w for w in self._windows_of_program() if w.get_wm_name() == WINDOW_TITLE]
            return named[0] if named else None

        try:
            return poll(attempt, START_TIMEOUT, "")
        except CheckFailed:
            seen = [(hex(w.id), w.get_wm_name()) for w in self._windows_of_program()]
            raise CheckFailed(f"no window named {WINDOW_TITLE!r} appeared; the program's viewable "
                              f"windows: {seen}; stderr: {self.stderr_text()!r}")

    def popup_shown(self):
        """Whether a window of the program besides the main window is on screen (an open list)."""
        return any(w.id != self.window.id for w in self._windows_of_program())

    # -- reading the screen

    def _origin_of(self, win):
        """Root coordinates of the top-left corner of win's inner area."""
        t = self.root.translate_coords(win, 0, 0)
        return (t.x, t.y)

    def grab(self):
        """The window's inner area as an Image."""
        ox, oy = self._origin_of(self.window)
        w, h = WINDOW_SIZE
        reply = self.root.get_image(ox, oy, w, h, X.ZPixmap, 0xFFFFFFFF)
        return Image(reply.data, w, h, (ox, oy))

    def save_failure_picture(self, name):
        if not self.artifacts:
            return None
        os.makedirs(self.artifacts, exist_ok=True)
        path = os.path.join(self.artifacts, name + ".png")
        try:
            self.grab().save_png(path)
        except Exception:
            return None
        return path

    # -- real input through XTEST

    def _to_root(self, x, y):
        ox, oy = self._origin_of(self.window)
        return ox + x, oy + y

    def move(self, x, y):
        rx, ry = self._to_root(x, y)
        xtest.fake_input(self.display, X.MotionNotify, x=rx, y=ry)
        self.display.sync()

    def click(self, point, button=1, count=1):
        """Presses and releases a mouse button at a window point, holding it briefly as a hand
        does (a double click is two such clicks well within the double-click interval)."""
        self.move(*point)
        for _ in range(count):
            xtest.fake_input(self.display, X.ButtonPress, button)
            self.display.sync()
            time.sleep(CLICK_HOLD)
            xtest.fake_input(self.display, X.ButtonRelease, button)
            self.display.sync()
            if count > 1:
                time.sleep(CLICK_HOLD)

    def click_burst(self, points, batch=200):
        """Clicks the left button at each window point in turn as fast as the server takes the
        input: no hold, no pause and no wait for the program between clicks; the requests go out
        batch clicks at a time, and the call returns once the server has taken them all."""
        ox, oy = self._origin_of(self.window)
        for number, (x, y) in enumerate(points, 1):
            xtest.fake_input(self.display, X.MotionNotify, x=ox + x, y=oy + y)
            xtest.fake_input(self.display, X.ButtonPress, 1)
            xtest.fake_input(self.display, X.ButtonRelease, 1)
            if number % batch == 0:
                self.display.flush()
        self.display.sync()

    def keycode(self, name):
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            raise CheckFailed(f"no key code for {name}")
        return code

    def key(self, name, modifiers=()):
        for m in modifiers:
            xtest.fake_input(self.display, X.KeyPress, self.keycode(m))
        xtest.fake_input(self.display, X.KeyPress, self.keycode(name))
        xtest.fake_input(self.display, X.KeyRelease, self.keycode(name))
        for m in reversed(modifiers):
            xtest.fake_input(self.display, X.KeyRelease, self.keycode(m))
        self.display.sync()

    def keys(self, sequence):
        """Presses a sequence like ["Tab", "shift+Tab", "space", "Down", "Return"]."""
        for item in sequence:
            *mods, name = item.split("+")
            self.key(name, [{"shift": "Shift_L", "alt": "Alt_L"}[m] for m in mods])

    def send_close_request(self):
        """What a window manager sends when the user asks to close the window."""
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        delete = self.display.intern_atom("WM_DELETE_WINDOW")
        message = xevent.ClientMessage(window=self.window, client_type=protocols,
                                       data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        self.window.send_event(message, event_mask=X.NoEventMask)
        self.display.sync()

    # -- the program's process

    def check_running(self, what):
        if self.proc.poll() is not None:
            raise CheckFailed(f"{what}: the program ended with code {self.proc.returncode}; "
                              f"stderr: {self.stderr_text()!r}")

    def cpu_ticks_if_asleep(self):
        """The CPU time (in clock ticks) of all the program's threads together while every one
        of them sleeps; None while one of them runs or is runnable."""
        total = 0
        try:
            task = f"/proc/{self.proc.pid}/task"
            for thread in os.listdir(task):
                with open(os.path.join(task, thread, "stat")) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if fields[0] != "S":
                    return None
                total += int(fields[11]) + int(fields[12])  # utime, stime
        except OSError:
            return None  # a thread (or the process) that went away while we looked
        return total

    def resident_kib(self):
        """VmRSS of the program in KiB."""
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise CheckFailed("no VmRSS in the program's status")

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None


def stop(proc):
    if proc is None or proc.poll() is not None:
        return
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def poll(probe, timeout, message, interval=0.05):
    """Calls probe until it returns something true; fails with message after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise CheckFailed(message)
        time.sleep(interval)


# ---------------------------------------------------------------------------------------------
# Reading the state of the window from a picture.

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
        want = (BLACK_LIT if black else WHITE_LIT) if key in lit else (BLACK_NORMAL if black else WHITE_NORMAL)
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


def expect_screen(session, lit, yellow=True, maj7_shown=None, what=""):
    """Waits until the screen shows exactly the keys in lit blue (and the given field and box
    states) in two grabs in a row; fails with the last differences after the timeout."""
    lit = set(lit)
    unknown = lit - set(ALL_KEYS)
    assert not unknown, unknown
    last = {"problems": None, "stable": 0}

    def probe():
        image = session.grab()
        problems = keyboard_problems(image, lit) + field_problems(image, yellow)
        if maj7_shown is not None and option_box_shown(image, "maj7") != maj7_shown:
            problems.append("the maj7 box is " + ("hidden" if maj7_shown else "shown"))
        last["problems"] = problems
        last["stable"] = last["stable"] + 1 if not problems else 0
        return image if last["stable"] >= 2 else None

    try:
        return poll(probe, SETTLE_TIMEOUT, "")
    except CheckFailed:
        picture = session.save_failure_picture(re.sub(r"\W+", "-", what or "screen").strip("-"))
        raise CheckFailed(f"{what}: expected lit {sorted(lit, key=ALL_KEYS.index)}; "
                          + "; ".join(last["problems"] or ["unstable screen"])
                          + (f" (picture: {picture})" if picture else ""))


def wait_until_idle(session, what):
    """Waits until the program has worked off all its input: every thread of it asleep, no CPU
    time used and the same picture on the screen for QUIET_TIME seconds on end."""
    deadline = time.monotonic() + IDLE_TIMEOUT
    last, quiet_since = None, None
    while True:
        session.check_running(what)
        now = time.monotonic()
        sample = (session.cpu_ticks_if_asleep(), session.grab().data)
        if sample[0] is None or sample != last:
            quiet_since = None if sample[0] is None else now
        elif now - quiet_since >= QUIET_TIME:
            return
        last = sample
        if now > deadline:
            raise CheckFailed(f"{what}: the program did not come to rest within {IDLE_TIMEOUT} s")
        time.sleep(0.1)


def save_screenshot(args, image, name):
    if args.screenshots:
        os.makedirs(args.screenshots, exist_ok=True)
        image.save_png(os.path.join(args.screenshots, name))


# ---------------------------------------------------------------------------------------------
# Actions a user takes.

def choose_family(session, current, wanted):
    """Opens the brand list with a click, moves to the wanted family with the arrow keys and
    takes it with Return."""
    session.click(BRAND_BOX_CLICK)
    # Keys sent before the list is on screen would reach the closed box instead.
    poll(session.popup_shown, SETTLE_TIMEOUT, "the brand list did not open")
    step = "Down" if wanted > current else "Up"
    session.keys([step] * abs(wanted - current) + ["Return"])
    poll(lambda: not session.popup_shown(), SETTLE_TIMEOUT, "the brand list did not close")


def tick(session, *names):
    for name in names:
        session.click(OPTION_CLICK[name])


# ---------------------------------------------------------------------------------------------
# The cases.

CASES = []


def case(fn):
    CASES.append(fn)
    return fn


@case
def start_up_screen(args):
    """The window opens at its place and size with its caption; every key shows its normal
    picture; the result fields are not yet on the yellow ground; "maj7" is not shown."""
    with Session(args.program, args.artifacts) as s:
        image = expect_screen(s, lit=[], yellow=False, maj7_shown=False, what="start-up")
        check(s.window.get_wm_name() == WINDOW_TITLE,
              f"caption is {s.window.get_wm_name()!r}, not {WINDOW_TITLE!r}")
        geometry = s.window.get_geometry()
        check((geometry.width, geometry.height) == WINDOW_SIZE,
              f"inner area is {geometry.width}x{geometry.height}")
        check(image.origin == WINDOW_ORIGIN, f"window stands at {image.origin}, not {WINDOW_ORIGIN}")
        for name in ("Moll", "7th."):
            check(option_box_shown(image, name), f"the {name} box is not shown")
        for name, rect in RESULT_FIELDS.items():
            check(any(is_dark(p) for p in image.pixels(rect)), f"{name} shows no text")
        save_screenshot(args, image, "screenshot-start.png")


@case
def road_of_one_click(args):
    """YAMAHA/Technics with "Moll": a click on the front part of e lights dis and e only."""
    with Session(args.program, args.artifacts) as s:
        expect_screen(s, lit=[], yellow=False, what="start-up")
        tick(s, "Moll")
        # The first event resolves the start-up root c under the Yamaha octave rule.
        expect_screen(s, lit=["ais", "c'"], what="Moll ticked")
        s.click(KEY_PART_POINT[7])
        image = expect_screen(s, lit=["dis", "e"], maj7_shown=False, what="e clicked")
        save_screenshot(args, image, "screenshot-chord.png")


# family, boxes ticked in this order, key part clicked, keys lit (worked out from the chord table)
FAMILY_CASES = [
    (0, ["Moll", "7th."], 4, ["c", "cis", "d"]),           # Dm7 on YAMAHA: cis,c,d
    (1, ["Moll", "7th."], 2, ["c", "d", "e", "f"]),        # Cm7 on CASIO: c,d,e,f
    (1, ["7th."], 26, ["e", "f", "g"]),                    # E7 on CASIO, e' taken an octave down
    (2, ["Moll", "7th."], 1, ["ais", "c'", "dis'"]),       # Cm7 on Roland: ais,c',dis'
    (2, ["maj7"], 21, ["h", "c'"]),                        # Cmaj7 on Roland: h,c'
    (3, ["Moll", "7th."], 20, ["ais", "h", "c'"]),         # Cm° on Honer: ais,h,c'
]


@case
def chords_of_each_family(args):
    """For each family: choose it with the mouse, tick the options, click a key; exactly the
    chord's keys turn blue; "maj7" is offered for Roland only; "7th." reads "verm." (a longer
    text) for Honer with "Moll"."""
    def run_row(family, boxes, part, lit):
        what = f"{FAMILIES[family]} {'+'.join(boxes)} part {part}"
        with Session(args.program, args.artifacts) as s:
            start = expect_screen(s, lit=[], yellow=False, what=what + ": start-up")
            seventh_text_end = text_right_edge(start, "7th.")
            if family != 0:
                choose_family(s, 0, family)
                # The start-up root c, resolved under the new family.
                expect_screen(s, lit=["c" if family == 1 else "c'"], maj7_shown=family == ROLAND,
                              what=what + ": family chosen")
            tick(s, *boxes)
            s.click(KEY_PART_POINT[part])
            image = expect_screen(s, lit=lit, maj7_shown=family == ROLAND, what=what)
            end = text_right_edge(image, "7th.")
            if family == HONER and "Moll" in boxes:
                check(end is not None and seventh_text_end is not None and end > seventh_text_end,
                      f"{what}: the second box still reads as short as \"7th.\"")
            else:
                check(end == seventh_text_end, f"{what}: the text of the second box changed")
            if family == 1 and boxes == ["Moll", "7th."]:
                save_screenshot(args, image, "screenshot-casio.png")

    for_each_row(FAMILY_CASES, run_row)


# Keys pressed, then the keys lit and whether "maj7" is shown. The focus starts nowhere, so the
# first Tab reaches "Moll"; "maj7" takes part in the Tab order only while it is shown.
KEYBOARD_STEPS = [
    (["Tab", "space"], ["ais", "c'"], False),                # Moll ticked: Cm on YAMAHA
    (["Tab", "Tab", "Down"], ["c", "d"], False),             # brand list: CASIO, Cm
    (["Down"], ["c'", "dis'"], True),                        # Roland, Cm
    (["Tab", "space"], ["c'"], True),                        # wrapped to Moll, unticked: C
    (["Tab", "Tab", "space"], ["h", "c'"], True),            # 7th., then maj7 ticked: Cmaj7
    (["shift+Tab", "space"], ["ais", "c'"], True),           # back to 7th., ticked: C7
    (["shift+Tab", "shift+Tab", "Up"], ["c", "d", "e"], False),  # wrapped back to the list: CASIO C7
    (["Up"], ["h", "c'"], False),                            # YAMAHA C7
    (["Tab", "space"], ["ais", "h", "c'"], False),           # wrapped to Moll, ticked: Cm7
]


@case
def keyboard_only(args):
    """The keyboard alone: Tab and Shift+Tab move over the option boxes and the brand list,
    space ticks a box, the arrow keys change the family."""
    with Session(args.program, args.artifacts) as s:
        expect_screen(s, lit=[], yellow=False, what="start-up")
        # With no window manager the keys go to the window under the pointer; put it on the
        # window's background, where it touches no control, whatever its start position.
        s.move(680, 480)
        for number, (keys, lit, maj7_shown) in enumerate(KEYBOARD_STEPS, 1):
            s.keys(keys)
            expect_screen(s, lit=lit, maj7_shown=maj7_shown,
                          what=f"keyboard step {number} ({' '.join(keys)})")


# How the key is reached, where, and the keys lit afterwards (YAMAHA/Technics, no option).
MOUSE_STEPS = [
    ("right click", 3, 1, (216, 420), ["f"]),       # front part of f
    ("double click", 1, 2, (333, 320), ["a"]),      # upper part of a
    ("click on the \"es\" label", 1, 1, (130, 250), ["dis"]),
    ("right click", 3, 1, (400, 320), ["h"]),       # upper part of h
    ("double click", 1, 2, (447, 460), ["c'"]),     # the "c" label on the front part of c'
]


@case
def other_clicks_on_keys(args):
    """A right click, a double click and a click on a note label select the key beneath."""
    with Session(args.program, args.artifacts) as s:
        expect_screen(s, lit=[], yellow=False, what="start-up")
        for how, button, count, point, lit in MOUSE_STEPS:
            s.click(point, button=button, count=count)
            expect_screen(s, lit=lit, what=f"{how} at {point}")


# How the close is asked for, with or without a window manager, after which input.
CLOSE_CASES = [
    ("close request right after start-up", False, None),
    ("close request after a chord is shown", False, KEY_PART_POINT[9]),
    ("alt+F4 under openbox", True, None),
]


@case
def closing(args):
    """A close request ends the program with exit code 0."""
    def run_row(what, window_manager, click_first):
        with Session(args.program, args.artifacts, window_manager=window_manager) as s:
            # Under the window manager the frame moves the inner area; the grab follows it.
            expect_screen(s, lit=[], yellow=False, what=what + ": start-up")
            if click_first:
                s.click(click_first)
                expect_screen(s, lit=["f"], what=what + ": chord")
            if window_manager:
                s.move(350, 250)
                s.keys(["alt+F4"])
            else:
                s.send_close_request()
            code = s.wait_exit(CLOSE_TIMEOUT)
            check(code is not None, f"{what}: the program is still running {CLOSE_TIMEOUT} s later")
            check(code == 0, f"{what}: exit code {code}; stderr: {s.stderr_text()!r}")
            check(s.stderr_text() == "", f"{what}: the program wrote {s.stderr_text()!r} to stderr")

    for_each_row(CLOSE_CASES, run_row)


# Rows 4 and 6 of the chord table: the seventh and the minor key that YAMAHA/Technics adds to
# each root c .. e' (ALL_KEYS order).
YAMAHA_SEVENTH_KEY = ["h", "c", "c", "d", "d", "e", "f", "f", "g", "g", "a", "a",
                      "h", "c'", "c'", "d'", "d'"]
YAMAHA_MINOR_KEY = ["ais", "ais", "cis", "cis", "dis", "dis", "dis", "fis", "fis", "gis", "gis",
                    "ais", "ais", "ais", "cis'", "cis'", "dis'"]
BURST_BOXES = ("Moll", "7th.")
# The rounds of click_burst: name, number of clicks. Qt's reader thread takes in every pending X
# event ahead of the main thread, and the memory that a backlog took stays with the program
# (about 1.2 kB a click still waiting), so the largest burst so far, not the number of clicks
# handled, sets most of the resident size. The warm-up therefore ends with a burst twice the
# size of the measured one; the measured burst must then add no more than RSS_GROWTH_LIMIT_KIB.
BURST_ROUNDS = (("warm-up", 200), ("long warm-up", 2000), ("burst", 1000))
RSS_GROWTH_LIMIT_KIB = 1024


def yamaha_state_after(clicks):
    """Root index and the two ticks after clicks on key parts (ids) and boxes from start-up,
    under YAMAHA/Technics (which plays c and cis an octave up)."""
    root, ticked = 1, {name: False for name in BURST_BOXES}
    for target in clicks:
        if target in ticked:
            ticked[target] = not ticked[target]
        else:
            root = ROOT_OF_KEY_PART[target]
    return (root + 12 if root < 3 else root), ticked["Moll"], ticked["7th."]


def yamaha_lit(root, minor, seventh):
    lit = {ALL_KEYS[root - 1]}
    if seventh:
        lit.add(YAMAHA_SEVENTH_KEY[root - 1])
    if minor:
        lit.add(YAMAHA_MINOR_KEY[root - 1])
    return lit


@case
def click_burst(args):
    """Clicks on the key parts and on "Moll" and "7th." sent as fast as the X server takes
    them, far faster than the program handles them: once it has worked off each burst, the
    program still runs and shows the chord of the last key clicked, with each box ticked as
    often as it was clicked; the last burst leaves it holding at most 1 MiB more memory."""
    seed = args.burst_seed if args.burst_seed is not None else random.SystemRandom().getrandbits(32)
    rng = random.Random(seed)
    parts = sorted(KEY_PART_POINT)

    def random_clicks(count):
        # A third of the clicks go to the boxes, so that each is clicked many times.
        return [rng.choice(BURST_BOXES) if rng.random() < 1 / 3 else rng.choice(parts)
                for _ in range(count)]

    try:
        with Session(args.program, args.artifacts) as s:
            expect_screen(s, lit=[], yellow=False, maj7_shown=False, what="start-up")
            clicked, rss = [], []
            for name, count in BURST_ROUNDS:
                clicks = random_clicks(count)
                s.click_burst([OPTION_CLICK[t] if t in BURST_BOXES else KEY_PART_POINT[t]
                               for t in clicks])
                clicked += clicks
                what = f"after the {name} of {count} clicks"
                wait_until_idle(s, what)
                root, minor, seventh = yamaha_state_after(clicked)
                expect_screen(s, lit=yamaha_lit(root, minor, seventh), maj7_shown=False,
                              what=f"{what} (root {ALL_KEYS[root - 1]}; of {len(clicked)} clicks "
                                   f"{clicked.count('Moll')} on Moll, {clicked.count('7th.')} on "
                                   f"7th., so Moll {'on' if minor else 'off'}, 7th. "
                                   f"{'on' if seventh else 'off'})")
                rss.append(s.resident_kib())
            s.check_running("at the end")
            note = ("VmRSS " + ", ".join(f"{kib} kB after the {name}"
                                         for (name, _), kib in zip(BURST_ROUNDS, rss))
                    + f" (burst {rss[2] - rss[1]:+d} kB, all after the first warm-up "
                      f"{rss[2] - rss[0]:+d} kB); seed {seed}")
            check(rss[2] - rss[1] <= RSS_GROWTH_LIMIT_KIB,
                  f"the burst grew resident memory by over 1 MiB: {note}")
            return note
    except CheckFailed as e:
        raise CheckFailed(f"{e} [seed {seed}: repeat with E2E_BURST_SEED={seed}]") from None


@case
def no_display(args):
    """Started without a display, the program writes one line to stderr and ends with code 1."""
    expected = no_display_message(args.source_dir)
    runtime = tempfile.mkdtemp(prefix="melvora-e2e-")
    try:
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env["XDG_RUNTIME_DIR"] = runtime
        try:
            result = subprocess.run([args.program], env=env, cwd=runtime, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    timeout=START_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise CheckFailed("without a display the program did not end")
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
    check(result.returncode == 1, f"exit code {result.returncode}, not 1")
    lines = result.stderr.decode("utf-8", "replace").splitlines()
    check(lines == [expected], f"stderr is {lines!r}, not [{expected!r}]")
    check(result.stdout == b"", f"stdout is {result.stdout!r}")


def no_display_message(source_dir):
    """The message as the program's source defines it (melvora::NoDisplayMessage)."""
    path = os.path.join(source_dir, "src", "ui", "Toolkit.h")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    match = re.search(r"NoDisplayMessage\s*=\s*((?:\s*\"(?:[^\"\\]|\\.)*\")+)\s*;", text)
    if not match:
        raise CheckFailed(f"NoDisplayMessage not found in {path}")
    return "".join(re.findall(r"\"((?:[^\"\\]|\\.)*)\"", match.group(1)))


def for_each_row(rows, run_row):
    """Runs every row of a table of cases, also after one has failed, and fails with all of
    their messages together."""
    messages = []
    for row in rows:
        try:
            run_row(*row)
        except CheckFailed as e:
            messages.append(str(e))
    if messages:
        raise CheckFailed("\n      ".join(messages))


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


# ---------------------------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True, help="the built melvora executable")
    parser.add_argument("--source-dir", default=os.path.join(os.path.dirname(__file__), "..", ".."),
                        help="the source tree (for the no-display message)")
    parser.add_argument("--artifacts", help="folder for pictures of failed checks")
    parser.add_argument("--screenshots", help="also write the documentation screenshots here")
    parser.add_argument("--burst-seed", type=int, default=os.environ.get("E2E_BURST_SEED"),
                        help="seed of the random clicks of click_burst (default: a new one per "
                             "run; also E2E_BURST_SEED)")
    parser.add_argument("-k", dest="select", action="append",
                        help="run only cases whose name contains this (may be given more than once)")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    if not os.access(args.program, os.X_OK):
        print(f"no program at {args.program}", file=sys.stderr)
        return 1

    failed = []
    for fn in CASES:
        if args.select and not any(part in fn.__name__ for part in args.select):
            continue
        started = time.monotonic()
        try:
            note = fn(args)
            print(f"ok    {fn.__name__} ({time.monotonic() - started:.1f} s)"
                  + (f": {note}" if note else ""), flush=True)
        except CheckFailed as e:
            failed.append(fn.__name__)
            print(f"FAIL  {fn.__name__}: {e}", flush=True)
        except Exception:
            failed.append(fn.__name__)
            print(f"ERROR {fn.__name__}:\n{traceback.format_exc()}", flush=True)
    if failed:
        print(f"{len(failed)} case(s) failed: {', '.join(failed)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
