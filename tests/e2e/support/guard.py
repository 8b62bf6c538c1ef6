"""A watchdog for the servers a test process starts: each server runs in a process group of its
own, and a small guard process, started once per test process, ends every group still
registered when the test process goes, however it goes (SIGKILL from a CTest timeout included:
the guard sees its input pipe close). It then also clears what a JACK server killed so leaves
behind (support.jack_registry).

    process = guard.start(["Xvfb", ...], stdout=log)   # a subprocess.Popen
    ...
    service.stop(process)                               # ends it, its group, and the watch

The guard learns each group by a line "+PGID" and forgets it by "-PGID" on its standard input.
"""

import os
import signal
import subprocess
import sys
import threading

GRACE = 5.0  # seconds between SIGTERM and SIGKILL for the groups left at the end

_GUARD = r"""
import os, signal, sys, time
sys.path.insert(0, sys.argv[1])
groups = set()
for line in sys.stdin:
    line = line.strip()
    if line[:1] in "+-" and line[1:].isdigit():
        (groups.add if line[0] == "+" else groups.discard)(int(line[1:]))

def alive(group):
    try:
        os.killpg(group, 0)
        return True
    except OSError:
        return False

for group in groups:
    try:
        os.killpg(group, signal.SIGTERM)
    except OSError:
        pass
deadline = time.monotonic() + float(sys.argv[2])
while any(alive(g) for g in groups) and time.monotonic() < deadline:
    time.sleep(0.05)
for group in groups:
    try:
        os.killpg(group, signal.SIGKILL)
    except OSError:
        pass
if groups:
    from support import jack_registry
    jack_registry.forget_dead_servers(gone=int(sys.argv[3]))
"""

_lock = threading.Lock()
_guard = None
_watched = set()


def _pipe():
    """The guard's input, started on first use. The guard runs in a session of its own, so
    that a signal to this process's group does not end it before it has done its work."""
    global _guard
    if _guard is None or _guard.poll() is not None:
        here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        _guard = subprocess.Popen([sys.executable, "-c", _GUARD, here, str(GRACE),
                                   str(os.getpid())],
                                  stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                  start_new_session=True, text=True)
    return _guard.stdin


def _tell(line):
    with _lock:
        pipe = _pipe()
        pipe.write(line + "\n")
        pipe.flush()


def start(command, **kwargs):
    """subprocess.Popen(command, **kwargs) in a new session, its group watched by the guard."""
    process = subprocess.Popen(command, start_new_session=True, **kwargs)
    _watched.add(process.pid)
    _tell(f"+{process.pid}")
    return process


def forget(process):
    """Once a watched process has ended: ends what is left of its group (children it started,
    like a session bus's daemon) and stops watching it."""
    if process.pid not in _watched:
        return
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except OSError:
        pass
    _watched.discard(process.pid)
    _tell(f"-{process.pid}")
