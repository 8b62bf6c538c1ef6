#!/usr/bin/python3
"""Runs the program under strace on a private Xvfb through a short scripted session (clicks on
keys, option boxes and the brand list, then a close request) and reports the files it opens for
writing and the sockets it opens and connects.

The program gets a private D-Bus session bus, as on a desktop: without one, Qt's xcb platform
starts a bus of its own through dbus-launch, which lives as long as the X server and would keep
strace (which follows it) from ending. Qt's platform (theme and accessibility bridge) connects
to that bus; those connections are listed apart from the others.

Usage: syscall-check.py --program PATH [--log PATH]
Exit code 0 when no file is opened for writing and the only connections are to the X display
and the session bus.
"""

import argparse
import os
import re
import select
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from support.xserver import XServer, close_request  # noqa: E402
from support.service import stop  # noqa: E402
from Xlib import X  # noqa: E402


def wait_for_window(conn, timeout=30.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        while conn.pending_events():
            event = conn.next_event()
            if event.type == X.MapNotify and not event.override:
                return event.window
        select.select([conn.fileno()], [], [], 0.2)
    raise RuntimeError("no window was mapped")


WRITE_FLAGS = re.compile(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND")


def start_session_bus(folder):
    """A private dbus-daemon on a socket in folder; returns the process and its address."""
    socket_path = os.path.join(folder, "session-bus")
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                            f"--address=unix:path={socket_path}"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        stop(bus)
        raise RuntimeError("dbus-daemon did not report its address")
    return bus, address, socket_path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--log")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="melvora-strace-")
    log = args.log or os.path.join(work, "strace.log")
    program = None
    bus, bus_address, bus_socket = start_session_bus(work)
    try:
        with XServer() as server:
            try:
                conn, name = server.conn, server.name
                conn.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
                conn.sync()
                env = server.env()
                env["DBUS_SESSION_BUS_ADDRESS"] = bus_address
                program = subprocess.Popen(
                    ["strace", "-f", "-qq", "-o", log, "-e",
                     "trace=network,openat,open,creat,process", args.program],
                    env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                window = wait_for_window(conn)
                time.sleep(1.0)
                # A few keys, the option boxes and the brand list (open, then choose by a click).
                clicks = [(40, 440), (130, 300), (560, 45), (560, 95), (340, 440), (100, 25),
                          (100, 110), (470, 440), (560, 45)]
                for x, y in clicks:
                    subprocess.run(["xdotool", "mousemove", "--window", str(window.id), str(x),
                                    str(y), "click", "1"], env=env, check=True, timeout=10)
                    time.sleep(0.2)
                close_request(conn, window)
                program.wait(timeout=30)
                code = program.returncode
            finally:
                stop(program)
    finally:
        stop(bus)

    writes, devices, sockets, connects, spawned = [], [], [], [], []
    with open(log) as trace:
        for line in trace:
            if re.search(r"\bexecve\(", line) and not line.split()[1].startswith(
                    f'execve("{args.program}"'):
                spawned.append(line.strip())
            elif re.search(r"\bopen(at)?\(|\bcreat\(", line) and WRITE_FLAGS.search(line) \
                    and "= -1" not in line:
                (devices if '"/dev/null"' in line else writes).append(line.strip())
            elif re.search(r"\bsocket\(", line):
                sockets.append(line.strip())
            elif re.search(r"\bconnect\(", line):
                connects.append(line.strip())
    display_socket = f"/tmp/.X11-unix/X{name[1:]}"
    to_bus = [c for c in connects if bus_socket in c]
    foreign = [c for c in connects if display_socket not in c and bus_socket not in c]
    print(f"exit code of the program: {code}")
    print(f"files opened for writing: {len(writes)}")
    for line in writes:
        print("  " + line)
    print(f"/dev/null opened read-write: {len(devices)}")
    for line in devices:
        print("  " + line)
    print(f"programs the process tried to start: {len(spawned)}")
    for line in spawned[:3]:
        print("  " + line[:200])
    print(f"sockets created: {len(sockets)}")
    for line in sockets:
        print("  " + line)
    print(f"connections: {len(connects)} ({len(connects) - len(foreign) - len(to_bus)} to the X "
          f"display {display_socket}, {len(to_bus)} to the session bus)")
    for line in foreign:
        print("  other: " + line)
    subprocess.run(["rm", "-rf", work], check=False)
    return 0 if not writes and not foreign and code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
