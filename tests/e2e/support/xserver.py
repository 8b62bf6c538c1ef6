"""A private X server (Xvfb on a display number it picks itself, so parallel runs never collide),
the openbox window manager on it, a close request as a window manager sends it, and a polite
stop for the processes started here.

With -displayfd Xvfb takes the first display whose sockets it can bind, and writes no lock file
(whose process number would mean nothing from another PID namespace). Its abstract socket lives
in the network namespace, which the tests' namespaces (isolated.py) share with everyone, so an
Xvfb inside them passes over the displays of those outside, and the other way round."""

import os
import re
import select
import shutil
import subprocess
import tempfile
import time

from Xlib import X, Xutil, display as xdisplay
from Xlib.protocol import event as xevent

from . import fonts
from .service import poll, read_log, start_server, stop, without_displays

START_TIMEOUT = 30.0  # seconds a server or window manager may take to come up


class StartError(RuntimeError):
    """A server, window manager or program that did not come up."""


class XServer:
    """Xvfb with one screen of the given size and depth, and a private XDG_RUNTIME_DIR for the
    clients started on it. Use as a context manager, or call close()."""

    def __init__(self, width=1024, height=768, depth=24):
        self.depth = depth
        self.tmp = tempfile.mkdtemp(prefix="melvora-x-")
        self.runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.log_path = os.path.join(self.tmp, "xvfb.log")
        self.process = None
        self.conn = None
        try:
            self.name = self._start(f"{width}x{height}x{depth}")
            self.conn = xdisplay.Display(self.name)
        except BaseException:
            self.close()
            raise
        self.root = self.conn.screen().root

    def _start(self, screen):
        read_end, write_end = os.pipe()
        try:
            with open(self.log_path, "wb") as log:
                self.process = start_server(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                     "-nolisten", "tcp", "-noreset"],
                    pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + START_TIMEOUT
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise StartError("Xvfb did not report its display number")
                piece = os.read(read_end, 16)
                if not piece:
                    raise StartError(f"Xvfb ended before reporting its display number: "
                                     f"{self.log()!r}")
                number += piece
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        return ":" + number.decode().strip()

    def log(self):
        return read_log(self.log_path)

    def env(self, base=None):
        """The environment for a client of this server: X11 only, this display, the private
        runtime folder, and a private settings folder (the program's remembered choices of the
        user's own runs must not reach a test, nor a test's choices the user), and the fonts of
        the reference pictures (fonts.py)."""
        env = without_displays(base)
        env.update(DISPLAY=self.name, XDG_RUNTIME_DIR=self.runtime,
                   XDG_CONFIG_HOME=os.path.join(self.tmp, "config"))
        return fonts.pin(env)

    def close(self):
        if self.conn is not None:
            try:
                self.conn.close()
            except Exception:
                pass  # the server may have gone already
            self.conn = None
        stop(self.process)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


SYSTEM_OPENBOX_CONFIG = "/etc/xdg/openbox/rc.xml"


def openbox_config_without_client_clicks(folder):
    """A copy of the system's openbox configuration without its mouse bindings on the inside of
    windows (by default a press there focuses and raises the window). openbox takes such a
    press with a grab and hands it on to the window afterwards; in a burst of fast clicks it
    keeps some of them, for any client (a plain Qt check box as well). Returns its path."""
    with open(SYSTEM_OPENBOX_CONFIG, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r'<context name="Client">.*?</context>', "", text, flags=re.S)
    path = os.path.join(folder, "openbox-rc.xml")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def start_openbox(server, config=None):
    """Starts openbox on the server (with its system configuration, or the given file) and
    returns its process once it frames new windows."""
    command = ["openbox", "--sm-disable"] + (["--config-file", config] if config else [])
    wm = start_server(command, env=server.env(), stdin=subprocess.DEVNULL,
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # openbox announces itself before it handles map requests; a window mapped in between is
    # never managed. So map a probe window until openbox frames one.
    conn, root = server.conn, server.root
    deadline = time.monotonic() + START_TIMEOUT
    try:
        while True:
            if wm.poll() is not None:
                raise StartError(f"openbox ended with code {wm.returncode}")
            probe = root.create_window(10, 10, 20, 20, 0, X.CopyFromParent)
            probe.map()
            conn.sync()
            try:
                if poll(lambda: probe.query_tree().parent.id != root.id, 2.0):
                    return wm
            finally:
                probe.destroy()
                conn.sync()
            if time.monotonic() > deadline:
                raise StartError("openbox did not start managing windows")
    except BaseException:
        stop(wm)
        raise


def close_request(conn, window):
    """Asks `window` to close with WM_DELETE_WINDOW, as a window manager does."""
    protocols = conn.intern_atom("WM_PROTOCOLS")
    delete = conn.intern_atom("WM_DELETE_WINDOW")
    message = xevent.ClientMessage(window=window, client_type=protocols,
                                   data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    conn.sync()


def _root_message(conn, window, kind, values):
    """A client message to the root window, as pagers and taskbars send the window manager."""
    root = conn.screen().root
    data = (32, (list(values) + [0] * 5)[:5])
    message = xevent.ClientMessage(window=window, client_type=conn.intern_atom(kind), data=data)
    root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    conn.sync()


def set_maximised(conn, window, maximised):
    """Asks the window manager to maximise the window (or to restore it)."""
    _root_message(conn, window, "_NET_WM_STATE",
                  [1 if maximised else 0, conn.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                   conn.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1])


def minimise(conn, window):
    """Asks the window manager to iconify the window (ICCCM WM_CHANGE_STATE, IconicState)."""
    _root_message(conn, window, "WM_CHANGE_STATE", [Xutil.IconicState])


def activate(conn, window):
    """Asks the window manager to bring the window back and give it the focus, as a taskbar does."""
    _root_message(conn, window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0])


def move(conn, window, x, y):
    """Asks the window manager to move the window's frame to x, y (_NET_MOVERESIZE_WINDOW)."""
    # Gravity from the window (0), x and y given (bits 8 and 9), from a pager (bit 13).
    _root_message(conn, window, "_NET_MOVERESIZE_WINDOW", [(1 << 8) | (1 << 9) | (2 << 12), x, y])
