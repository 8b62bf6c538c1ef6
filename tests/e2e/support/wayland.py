"""A private Wayland compositor (Weston, headless, drawing with pixman, its screenshot interface
open), screenshots of it, its own account of the windows on it, and the program's window found
in a screenshot by its pictures. Input for a Wayland client goes over the accessibility bus
(support.atspi), since X input tools do not reach it."""

import itertools
import os
import re
import shutil
import subprocess
import tempfile
import time

from . import fonts, png
from .service import poll, read_log, start_server, stop, without_displays
from .xserver import START_TIMEOUT, StartError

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
            self.process = start_server(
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
        return read_log(self.log_path)

    def env(self, base=None):
        """The environment of a native client: this compositor only, no X display, Qt left to
        choose its platform; a private settings folder and the reference pictures' fonts, as on
        the private X server."""
        env = without_displays(base)
        env.update(WAYLAND_DISPLAY=self.name, XDG_RUNTIME_DIR=self.runtime,
                   XDG_CONFIG_HOME=os.path.join(self.tmp, "config"))
        return fonts.pin(env)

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


def wait_for(probe, timeout, interval=0.2):
    """poll() with a coarser step, for probes that take a screenshot each."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(interval)
