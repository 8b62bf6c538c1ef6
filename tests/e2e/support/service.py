"""What every private server of the tests shares: starting it so that it ends with the test
process however that ends, waiting for a condition, stopping a process politely, reading its
log, and a client environment that reaches no other display."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from . import guard

# Variables by which a client would find a display; a test names the one it wants.
DISPLAY_VARIABLES = ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY")


def poll(probe, timeout, interval=0.05):
    """Calls probe until it returns something true and returns that; after timeout seconds, the
    last (false) value it returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(interval)


def start_server(command, **kwargs):
    """Starts a server (subprocess.Popen arguments) in a process group of its own that the
    guard ends should this process end without stopping it."""
    return guard.start(command, **kwargs)


def stop(process, grace=5.0):
    """SIGTERM, then SIGKILL if the process has not gone within `grace` seconds; for a server
    from start_server, then also the rest of its group."""
    if process is None:
        return
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=grace)
    guard.forget(process)


def read_log(path):
    """A server's log as text, or "" when it wrote none."""
    try:
        with open(path, "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:
        return ""


def without_displays(base=None):
    """A copy of the environment (or of `base`) that names no display."""
    source = os.environ if base is None else base
    return {k: v for k, v in source.items() if k not in DISPLAY_VARIABLES}


def can_mount_privately():
    """Whether a test may mount a file system of its own in a mount namespace of its own (root,
    and a kernel that allows it): a full or read-only disk is made so."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        return False
    probe = subprocess.run(["unshare", "--mount", "--propagation", "private", "mount", "-t",
                            "tmpfs", "-o", "size=4k", "tmpfs", tempfile.gettempdir()],
                           capture_output=True)
    return probe.returncode == 0
