"""The program running on a private X server: its window found by process id and caption, real
input through XTEST, screen grabs of its inner area, and what /proc says about the process."""

import os
import subprocess
import time

from Xlib import X, XK
from Xlib.error import XError
from Xlib.ext import xtest

from . import png
from .xserver import START_TIMEOUT, StartError, close_request

from .service import poll, stop

CLICK_HOLD = 0.08  # seconds a mouse button is held down in a click, as a hand does


class Image:
    """A rectangle of the screen, addressed in window coordinates, read as 8-bit (r, g, b)."""

    def __init__(self, reply, width, height, origin, masks):
        self.data, self.width, self.height, self.origin = reply.data, width, height, origin
        if reply.depth not in (24, 30, 32) or len(self.data) < 4 * width * height:
            raise ValueError(f"screen grabs of depth {reply.depth} are not read here")
        self.masks = masks
        self.shifts = [(m & -m).bit_length() - 1 for m in masks]
        self.drops = [bin(m).count("1") - 8 for m in masks]  # 2 on a 30-bit visual
        self.plain = masks == (0xFF0000, 0xFF00, 0xFF)

    def pixel(self, x, y):
        i = (y * self.width + x) * 4
        if self.plain:  # 32-bit BGRX
            return (self.data[i + 2], self.data[i + 1], self.data[i])
        value = int.from_bytes(self.data[i:i + 4], "little")
        return tuple(((value & m) >> s) >> d for m, s, d in zip(self.masks, self.shifts, self.drops))

    def pixels(self, rect):
        x0, y0, w, h = rect
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                yield self.pixel(x, y)

    def rgb_rows(self):
        for y in range(self.height):
            if self.plain:
                line = self.data[y * self.width * 4:(y + 1) * self.width * 4]
                row = bytearray(3 * self.width)
                row[0::3], row[1::3], row[2::3] = line[2::4], line[1::4], line[0::4]
                yield bytes(row)
            else:
                yield bytes(c for x in range(self.width) for c in self.pixel(x, y))

    def save_png(self, path):
        png.write(path, self.width, self.height, self.rgb_rows())


def visual_masks(conn):
    """The red, green and blue masks of the root window's visual."""
    screen = conn.screen()
    for depth in screen.allowed_depths:
        for visual in depth.visuals:
            if visual.visual_id == screen.root_visual:
                return (visual.red_mask, visual.green_mask, visual.blue_mask)
    raise ValueError("the root visual is not listed")


class Program:
    """Starts `path` on `server` (in `env`, by default the server's client environment) and
    waits for its top-level window captioned `title`."""

    def __init__(self, path, server, title, args=(), env=None):
        self.server, self.conn, self.root = server, server.conn, server.root
        self.title = title
        self.stderr_path = os.path.join(server.tmp, f"program-{time.monotonic_ns()}.stderr")
        with open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen([os.path.abspath(path), *args], env=env or server.env(),
                                         cwd=server.tmp,
                                         stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                         stderr=err)
        try:
            self.window = self._find_window()
        except BaseException:
            self.close()
            raise

    def close(self):
        stop(self.proc)

    # -- the window

    def stderr_text(self):
        try:
            with open(self.stderr_path, "rb") as f:
                return f.read().decode("latin-1")
        except OSError:
            return ""

    def windows(self):
        """The viewable windows that the program has made, searched through the whole tree."""
        pid_atom = self.conn.intern_atom("_NET_WM_PID")
        found = []

        def search(win):
            try:
                if win.get_attributes().map_state != X.IsViewable:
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

    def title_of(self, window):
        """A window's title as the program set it (_NET_WM_NAME, UTF-8); empty for one that has
        gone since it was listed (a dialog closing while it is looked for)."""
        atom = self.conn.intern_atom("_NET_WM_NAME")
        try:
            name = window.get_full_property(atom, self.conn.intern_atom("UTF8_STRING"))
        except XError:
            return ""
        return name.value.decode("utf-8") if name is not None else ""

    def _find_window(self):
        def attempt():
            if self.proc.poll() is not None:
                raise StartError(f"the program ended at start-up with code "
                                 f"{self.proc.returncode}; stderr: {self.stderr_text()!r}")
            named = [w for w in self.windows() if w.get_wm_name() == self.title]
            return named[0] if named else None

        window = poll(attempt, START_TIMEOUT)
        if window is None:
            seen = [(hex(w.id), w.get_wm_name()) for w in self.windows()]
            raise StartError(f"no window named {self.title!r} appeared; the program's viewable "
                             f"windows: {seen}; stderr: {self.stderr_text()!r}")
        return window

    def popup_shown(self):
        """Whether a window of the program besides the main window is on screen (an open list)."""
        return any(w.id != self.window.id for w in self.windows())

    def origin(self):
        """Root coordinates of the top-left corner of the window's inner area."""
        t = self.root.translate_coords(self.window, 0, 0)
        return (t.x, t.y)

    def inner_size(self):
        geometry = self.window.get_geometry()
        return (geometry.width, geometry.height)

    def frame(self):
        """The window's ancestor just below the root: the window manager's frame, or the window
        itself without one."""
        window = self.window
        while (parent := window.query_tree().parent).id != self.root.id:
            window = parent
        return window

    def placement(self):
        """Where the frame stands on the screen, as (x, y, width, height). While openbox shows a
        window being minimised or restored it slides the frame, cut down to its title bar,
        between the bottom of the screen and the window's place."""
        geometry = self.frame().get_geometry()
        return (geometry.x, geometry.y, geometry.width, geometry.height)

    def grab(self, width=None, height=None):
        """The window's inner area (or its top-left width x height) as an Image. The area must
        lie on the screen: X refuses a picture of the root beyond its edges (BadMatch)."""
        w, h = self.inner_size()
        w, h = width or w, height or h
        ox, oy = self.origin()
        screen = self.conn.screen()
        if ox < 0 or oy < 0 or ox + w > screen.width_in_pixels or \
                oy + h > screen.height_in_pixels:
            raise AssertionError(f"the window's {w} x {h} at {ox}, {oy} is not all on the "
                                 f"{screen.width_in_pixels} x {screen.height_in_pixels} screen")
        reply = self.root.get_image(ox, oy, w, h, X.ZPixmap, 0xFFFFFFFF)
        return Image(reply, w, h, (ox, oy), visual_masks(self.conn))

    # -- real input through XTEST

    def move(self, x, y):
        ox, oy = self.origin()
        xtest.fake_input(self.conn, X.MotionNotify, x=ox + x, y=oy + y)
        self.conn.sync()

    def click(self, point, button=1, count=1):
        """Presses and releases a mouse button at a window point, holding it briefly as a hand
        does (a double click is two such clicks well within the double-click interval)."""
        self.move(*point)
        for _ in range(count):
            xtest.fake_input(self.conn, X.ButtonPress, button)
            self.conn.sync()
            time.sleep(CLICK_HOLD)
            xtest.fake_input(self.conn, X.ButtonRelease, button)
            self.conn.sync()
            if count > 1:
                time.sleep(CLICK_HOLD)

    def click_burst(self, points, batch=200):
        """Clicks the left button at each window point in turn as fast as the server takes the
        input: no hold, no pause and no wait for the program between clicks; the requests go out
        batch clicks at a time, and the call returns once the server has taken them all."""
        ox, oy = self.origin()
        for number, (x, y) in enumerate(points, 1):
            xtest.fake_input(self.conn, X.MotionNotify, x=ox + x, y=oy + y)
            xtest.fake_input(self.conn, X.ButtonPress, 1)
            xtest.fake_input(self.conn, X.ButtonRelease, 1)
            if number % batch == 0:
                self.conn.flush()
        self.conn.sync()

    def keycode(self, name):
        code = self.conn.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            raise ValueError(f"no key code for {name}")
        return code

    def key(self, name, modifiers=()):
        for m in modifiers:
            xtest.fake_input(self.conn, X.KeyPress, self.keycode(m))
        xtest.fake_input(self.conn, X.KeyPress, self.keycode(name))
        xtest.fake_input(self.conn, X.KeyRelease, self.keycode(name))
        for m in reversed(modifiers):
            xtest.fake_input(self.conn, X.KeyRelease, self.keycode(m))
        self.conn.sync()

    def keys(self, sequence):
        """Presses a sequence like ["Tab", "shift+Tab", "space", "Down", "Return"]."""
        for item in sequence:
            *mods, name = item.split("+")
            self.key(name, [{"shift": "Shift_L", "alt": "Alt_L"}[m] for m in mods])

    def send_close_request(self):
        close_request(self.conn, self.window)

    # -- the process

    def running(self):
        return self.proc.poll() is None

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

    def status_kib(self, field):
        """A size from /proc/PID/status in KiB ("VmRSS", "VmHWM")."""
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        raise ValueError(f"no {field} in the program's status")

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
