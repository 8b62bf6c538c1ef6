"""A private Wayland compositor (Weston, headless, drawing with pixman, its screenshot interface
open), screenshots of it, the program's window found in them by its pictures, and the hand on the
accessibility bus that gives the program input there."""

import itertools
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from . import png
from .xserver import START_TIMEOUT, StartError, poll, stop

_names = itertools.count()


class Weston:
    """weston --backend=headless-backend.so --use-pixman on a socket name of its own and a
    private XDG_RUNTIME_DIR. Use as a context manager, or call close()."""

    def __init__(self, width=1024, height=768):
        self.tmp = tempfile.mkdtemp(prefix="melvora-wl-")
        self.runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.name = f"melvora-{os.getpid()}-{next(_names)}"
        self.log_path = os.path.join(self.tmp, "weston.log")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["XDG_RUNTIME_DIR"] = self.runtime
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", "--use-pixman",
                 f"--width={width}", f"--height={height}", f"--socket={self.name}",
                 "--no-config", "--debug"],
                env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        # The socket appears once Weston listens; its shell (the panel) comes up just after.
        socket = os.path.join(self.runtime, self.name)
        if not poll(lambda: os.path.exists(socket) or self.process.poll() is not None,
                    START_TIMEOUT) or self.process.poll() is not None:
            log = self.log()
            self.close()
            raise StartError(f"weston did not come up: {log[-2000:]!r}")

    def log(self):
        try:
            with open(self.log_path, "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def env(self, base=None):
        """The environment of a native client: this compositor only, no X display, Qt left to
        choose its platform."""
        env = {k: v for k, v in (os.environ if base is None else base).items()
               if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY")}
        env.update(WAYLAND_DISPLAY=self.name, XDG_RUNTIME_DIR=self.runtime)
        return env

    def screenshot(self):
        """The whole output as a png.Picture, taken by weston-screenshooter."""
        folder = tempfile.mkdtemp(dir=self.tmp)
        try:
            subprocess.run(["weston-screenshooter"], env=self.env(), cwd=folder, check=True,
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=START_TIMEOUT)
            shots = os.listdir(folder)
            if len(shots) != 1:
                raise StartError(f"weston-screenshooter left {shots}")
            return png.read(os.path.join(folder, shots[0]))
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def toplevels(self):
        """The compositor's own account of the desktop windows on it (its scene-graph debug
        stream): for each, the client's process id, its title and application id, and the
        output rectangles (x0, y0, x1, y1) of the whole surface and of its opaque part."""
        result = subprocess.run(["weston-debug", "scene-graph"], env=self.env(), check=True,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=START_TIMEOUT)
        found = []
        for view in re.split(r"\n\s*View \d+ ", result.stdout)[1:]:
            head = re.match(r"\(role xdg_toplevel, PID (\d+), surface ID \d+, top-level window"
                            r"(?: '(.*?)')?(?: of (\S+))?, 0x[0-9a-f]+\):", view)
            if not head:
                continue
            rects = [tuple(int(n) for n in m) for m in re.findall(
                r"\((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", view)]
            found.append({"pid": int(head.group(1)), "title": head.group(2),
                          "app_id": head.group(3), "surface": rects[0] if rects else None,
                          "opaque": rects[1] if len(rects) > 1 else None})
        return found

    def close(self):
        stop(self.process)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


def find_area(picture, reference):
    """The top-left corner (x, y) of the place where `picture` holds `reference` exactly, or None.
    Searches for the reference's most varied row, then compares the whole area."""
    def colours(row):
        return len({row[i:i + 3] for i in range(0, len(row), 3)})

    key = max(range(reference.height), key=lambda y: colours(reference.rows[y]))
    needle = reference.rows[key]
    width = 3 * reference.width
    for y in range(key, picture.height - reference.height + key + 1):
        row, start = picture.rows[y], 0
        while (i := row.find(needle, start)) >= 0:
            start = i + 1
            if i % 3:
                continue
            top = y - key
            if all(picture.rows[top + r][i:i + width] == reference.rows[r]
                   for r in range(reference.height)):
                return (i // 3, top)
    return None


class AtspiHand:
    """support/atspi_hand.py on a private session bus (dbus-run-session); `env()` gives a program
    that bus, and the methods act on a program through it."""

    def __init__(self):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_hand.py")
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["dbus-run-session", "--", sys.executable, script, str(write_end)],
                pass_fds=(write_end,), stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL, text=True)
        finally:
            os.close(write_end)
        self.replies = os.fdopen(read_end, "r")
        first = self.replies.readline().split(" ", 1)
        if first[0] != "bus":
            self.close()
            raise StartError(f"the accessibility hand did not start: {first!r}")
        self.address = first[1].strip()

    def env(self, base):
        env = dict(base)
        env.update(DBUS_SESSION_BUS_ADDRESS=self.address, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("AT_SPI_BUS_ADDRESS", None)
        return env

    def ask(self, *words):
        self.process.stdin.write(" ".join(str(w) for w in words) + "\n")
        self.process.stdin.flush()
        reply = self.replies.readline().strip()
        if not reply.startswith("ok"):
            raise AssertionError(f"{' '.join(map(str, words))}: {reply or 'no answer'}")
        return reply[3:]

    def find(self, pid):
        self.ask("find", pid)

    def toggle(self, pid, name):
        self.ask("toggle", pid, name)

    def checked(self, pid, name):
        return self.ask("checked", pid, name) == "1"

    def close(self):
        if self.process.stdin:
            try:
                self.process.stdin.close()
            except OSError:
                pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            stop(self.process)
        self.replies.close()


def wait_for(probe, timeout, interval=0.2):
    """poll() with a coarser step, for probes that take a screenshot each."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(interval)
