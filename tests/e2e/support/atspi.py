"""A client of the accessibility bus (AT-SPI, as Orca uses it): a private D-Bus session for the
test process and the programs it starts, the program's tree found by role and name, actions
done, texts and states read, and the events the program sends recorded.

    with PrivateSessionBus() as bus:          # before the program starts
        os.environ.update(bus.env())          # the program and this client use it
        client = connect()                    # imports pyatspi on that bus
        app = client.application("melvora")   # waits for the program to appear
        app.act(app.find("push button", "Taste g"), "Press")
        app.wait_text(app.find("label", name_prefix="QTB-Akkord"), "QTB-Akkord G")

Nothing here depends on X: the same client drives the program on Wayland. pyatspi keeps one
connection per process, so one process talks to one bus: start the bus before the first
connect() and keep it for the whole session.
"""

import os
import shutil
import signal
import subprocess
import tempfile

from . import guard
from .service import poll, start_server

SETTLE_TIMEOUT = 10.0  # seconds for the program to show a change over the bus
START_TIMEOUT = 30.0  # seconds for a started program to appear on the bus


class BusError(RuntimeError):
    pass


class PrivateSessionBus:
    """A D-Bus session bus of its own, run by dbus-run-session; the accessibility bus and its
    registry start on it on demand and end with it. They get a runtime folder of their own: the
    accessibility bus puts its socket there under a fixed name, which another session's would
    take over."""

    def __init__(self):
        self.runtime = tempfile.mkdtemp(prefix="melvora-bus-")
        os.chmod(self.runtime, 0o700)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
        env["XDG_RUNTIME_DIR"] = self.runtime
        # dbus-run-session ends the bus when its child ends; the child prints the address and
        # its own process id, then waits until it is stopped.
        # Its group (the bus daemon and what it starts on demand) ends with this process.
        self.process = start_server(
            ["dbus-run-session", "--", "sh", "-c",
             'echo "$DBUS_SESSION_BUS_ADDRESS"; echo $$; exec sleep 1000000'],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            env=env)
        self.address = self.process.stdout.readline().decode().strip()
        child = self.process.stdout.readline().decode().strip()
        if not self.address or not child.isdigit():
            self.close()
            raise BusError("dbus-run-session gave no bus address")
        self.child = int(child)

    def env(self):
        """What a client of this bus needs in its environment; Qt then always serves AT-SPI."""
        return {"DBUS_SESSION_BUS_ADDRESS": self.address,
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def close(self):
        if self.process.poll() is None:
            try:
                os.kill(self.child, signal.SIGTERM)
            except (AttributeError, ProcessLookupError):
                pass
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        guard.forget(self.process)
        self.process.stdout.close()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


class Client:
    """The connection of this process to the accessibility bus."""

    def __init__(self, pyatspi):
        self.pyatspi = pyatspi
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        # Asking for the desktop starts the accessibility bus and its registry, so that a
        # program started afterwards finds them at once.
        self.desktop = pyatspi.Registry.getDesktop(0)

    def application(self, name, pid=None, timeout=START_TIMEOUT):
        """The application `name` (of process `pid`, when given) once it shows its window."""
        def look():
            self.pump()  # the registry's news of applications come as events
            for app in self.desktop:
                if app is None or app.name != name:
                    continue
                if pid is not None and app.get_process_id() != pid:
                    continue
                if app.childCount > 0:
                    return Application(self, app)
            return None

        found = poll(look, timeout)
        if not found:
            seen = []
            for app in self.desktop:
                try:
                    seen.append((app.name, app.get_process_id(), app.childCount))
                except Exception as error:  # an application that went meanwhile
                    seen.append(repr(error))
            raise BusError(f"no application {name!r} (process {pid}) on the accessibility bus; "
                           f"there are {seen}")
        return found

    def pump(self):
        """Delivers the events that arrived to the recorders."""
        while self.context.pending():
            self.context.iteration(False)


def connect():
    """Connects this process to the session bus of its environment (once per process)."""
    import pyatspi  # reads the bus address when first imported
    return Client(pyatspi)


class Recorder:
    """Records the events of the given kinds (e.g. "object:text-changed") until stopped, each as
    (type, source name, detail1, any_data, source)."""

    def __init__(self, client, *kinds):
        self.client, self.kinds, self.events = client, kinds, []
        client.pyatspi.Registry.registerEventListener(self._heard, *kinds)

    def _heard(self, event):
        try:
            source = event.source.name
        except Exception:
            source = None
        self.events.append((event.type, source, event.detail1, event.any_data, event.source))

    def stop(self):
        self.client.pump()
        self.client.pyatspi.Registry.deregisterEventListener(self._heard, *self.kinds)

    def heard(self, kind, predicate=lambda event: True, timeout=SETTLE_TIMEOUT):
        """Waits until an event of `kind` for which `predicate(event)` holds came."""
        def look():
            self.client.pump()
            return any(str(e[0]).startswith(kind) and predicate(e) for e in self.events)
        return poll(look, timeout)


class Application:
    """One program's tree on the bus."""

    def __init__(self, client, accessible):
        self.client, self.accessible = client, accessible
        self.pyatspi = client.pyatspi

    # -- finding

    def all(self, predicate=lambda a: True):
        found = []

        def walk(node):
            for child in node:
                if child is None:
                    continue
                if predicate(child):
                    found.append(child)
                walk(child)

        walk(self.accessible)
        return found

    def find(self, role, name=None, name_prefix=None, timeout=SETTLE_TIMEOUT):
        """The one object of `role` (e.g. "push button") named `name` (or starting with
        `name_prefix`); waits for it to appear."""
        def matches(a):
            if a.getRoleName() != role:
                return False
            if name is not None:
                return a.name == name
            return name_prefix is None or a.name.startswith(name_prefix)

        result = poll(lambda: self.all(matches), timeout)
        if len(result) != 1:
            raise BusError(f"{len(result)} objects of role {role!r} named "
                           f"{name if name is not None else name_prefix!r}")
        return result[0]

    # -- reading

    def states(self, accessible):
        return {self.pyatspi.stateToString(s) for s in accessible.getState().getStates()}

    def actions(self, accessible):
        try:
            action = accessible.queryAction()
        except NotImplementedError:
            return []
        return [action.getName(i) for i in range(action.nActions)]

    def text(self, accessible):
        """The whole text of its text interface, or None when it has none."""
        try:
            text = accessible.queryText()
        except NotImplementedError:
            return None
        return text.getText(0, -1)

    def wait_text(self, accessible, wanted, timeout=SETTLE_TIMEOUT):
        """Waits until the object's text reads `wanted`; returns the last text read."""
        last = {"text": None}

        def look():
            last["text"] = self.text(accessible)
            return last["text"] == wanted

        poll(look, timeout)
        return last["text"]

    def wait_states(self, accessible, present=(), absent=(), timeout=SETTLE_TIMEOUT):
        def look():
            states = self.states(accessible)
            return set(present) <= states and not set(absent) & states
        return poll(look, timeout)

    # -- acting

    def act(self, accessible, name):
        """Does the action `name` (e.g. "Press", "Toggle", "ShowMenu") of the object."""
        action = accessible.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == name:
                if not action.doAction(i):
                    raise BusError(f"action {name!r} of {accessible.name!r} refused")
                return
        raise BusError(f"{accessible.name!r} has no action {name!r}: {self.actions(accessible)}")
