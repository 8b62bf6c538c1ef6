#!/usr/bin/python3
"""A hand on the accessibility bus: input for programs that X input tools cannot reach (native
Wayland clients). Run it on a private session bus,

    dbus-run-session -- /usr/bin/python3 atspi_hand.py REPLY_FD

start the program with the DBUS_SESSION_BUS_ADDRESS it writes first ("bus ADDRESS"), and send it
commands, one a line, on its standard input; each answers one line, "ok ..." or "error ...".
The answers go to the file descriptor REPLY_FD, because the services that the bus starts on
demand write their own messages to the standard output they inherit from it.

    find PID                 waits until the program with that process id shows on the bus
    toggle PID NAME          runs the Toggle action of its check box NAME
    checked PID NAME         answers "ok 1" or "ok 0"

It ends at the end of its input (and dbus-run-session with it, taking the bus down).
Used from the tests through support.wayland.AtspiHand.
"""
import os
import sys
import time

import pyatspi

FIND_TIMEOUT = 30.0


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        except Exception:
            continue  # an application that left the bus while we looked
    return None


def wait_for_application(pid):
    deadline = time.monotonic() + FIND_TIMEOUT
    while time.monotonic() < deadline:
        app = application(pid)
        if app is not None:
            return app
        time.sleep(0.1)
    raise LookupError(f"no application with process id {pid} on the accessibility bus")


def check_box(pid, name):
    app = wait_for_application(pid)
    box = pyatspi.findDescendant(
        app, lambda a: a.getRoleName() == "check box" and a.name == name)
    if box is None:
        raise LookupError(f"no check box named {name!r}")
    return box


def toggle(box):
    action = box.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Toggle" not in names:
        raise LookupError(f"the check box offers {names}, not Toggle")
    action.doAction(names.index("Toggle"))


def answer(line):
    words = line.split(" ", 2)
    command, pid = words[0], int(words[1])
    if command == "find":
        wait_for_application(pid)
        return "ok"
    if command == "toggle":
        toggle(check_box(pid, words[2]))
        return "ok"
    if command == "checked":
        checked = check_box(pid, words[2]).getState().contains(pyatspi.STATE_CHECKED)
        return f"ok {int(checked)}"
    raise ValueError(f"unknown command {command!r}")


def main():
    replies = os.fdopen(int(sys.argv[1]), "w", buffering=1)
    print("bus", os.environ["DBUS_SESSION_BUS_ADDRESS"], file=replies)
    for line in sys.stdin:
        try:
            reply = answer(line.strip())
        except Exception as e:  # the test reads the reason
            reply = f"error {type(e).__name__}: {e}"
        print(reply, file=replies)
    return 0


if __name__ == "__main__":
    sys.exit(main())
