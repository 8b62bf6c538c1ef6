"""A private JACK server with the dummy driver (no audio device, no real-time), and MIDI peers
of the tests.

The tests' keyboards and listeners are JACK clients in processes of their own (jack_peer),
which leave the server in order before it stops. The test process keeps one client of its own,
an observer that reads ports and connections for the server's whole life. libjack keeps one
state for all JACK clients of a process: a client that comes and goes while a process opens its
second client can leave that client waiting on the wrong semaphore for ever (see
jack_observer), and a client that outlives its server takes the process's clients of the next
server down with it, so the observer is closed before its server stops or is killed.
The server checks at its stop that it ran until then and ended cleanly.

And JACK shares things among all processes of a user, whatever the server: a client binds its
notification socket /dev/shm/jack_<client name>_<uid>_0 while it opens, unlinking any other's,
so two clients of one name opening at once on two servers take each other's socket ("Cannot
connect to client name = Beobachter" in jackd's log, status 0x21 for the client); and the
registry of servers (in /dev/shm, with a SysV semaphore) has room for eight. The tests that
start servers therefore run in namespaces of their own (isolated.py), where /dev/shm and SysV
IPC are theirs alone: the user's own JACK clients and another copy of the suite stay out.
"""
import os
import subprocess
import tempfile
import time

from . import guard, jack_registry
from .jack_observer import Observer
from .jack_peer import MidiPeer
from .service import poll, start_server, stop

START_TIMEOUT = 15.0
LSP_TIMEOUT = 5.0
STOP_TIMEOUT = 10.0
# 1024 frames at 48 kHz: 21 ms a period, so a client has that long to take each period's events.
DEFAULT_PERIOD_FRAMES = "1024"


def realtime_options():
    """Real-time scheduling where this user may have it, as JACK runs on a desktop: the server's
    and its clients' process threads then keep their periods on a machine busy with other work.
    Without it, a client that misses a period loses that period's MIDI events (a note-off lost
    so under 15 busy processes left a chord held in the program). Elsewhere JACK runs without."""
    allowed = subprocess.run(["chrt", "-f", "1", "true"], capture_output=True).returncode == 0
    return ["--realtime", "-P", "20"] if allowed else ["--no-realtime"]


class JackServer:
    """JACK's registry has room for eight servers ("Too many servers already active"), in the
    test's namespaces for its own servers alone: what dead servers of the tests left (a test
    kills its own) is cleared before each start, and a server that ends while starting because
    eight others run is tried again for a while; the failure shows what it said."""

    def __init__(self, retry_for=90.0, started=True):
        """With started=False only its name and client environment are made, for clients that
        are there before it; start_again() then starts it."""
        self.peers, self.proc, self.observer, self.closed = [], None, None, False
        self.log = tempfile.NamedTemporaryFile("w+", prefix="jackd-", suffix=".log")
        self._name(None)
        if started:
            try:
                self.start_again(retry_for)
            except BaseException:
                self.close()
                raise

    def _name(self, name):
        self.name = name or jack_registry.new_name()
        self.env = dict(os.environ, JACK_DEFAULT_SERVER=self.name, JACK_NO_START_SERVER="1",
                        JACK_NO_AUDIO_RESERVATION="1")

    def start_again(self, retry_for=90.0):
        """Starts the server under its name: the first time for one made with started=False, or
        again after kill(). A server that ends while starting because eight others run is tried
        again for a while; the failure shows what it said."""
        deadline = time.monotonic() + retry_for
        while not self._start():
            if time.monotonic() > deadline:
                raise RuntimeError("jackd did not come up:\n" + self.said())
            time.sleep(0.5)
        self.closed = False
        try:
            self.observer = Observer(self.name)
        except RuntimeError as refused:
            raise RuntimeError(f"{refused}; {self.state()}; jackd said:\n{self.said()}") from None

    def kill(self):
        """Kills the server as a crash would (SIGKILL). The peers and the observer are closed
        first: an observer that outlived its server would take the next one's clients down with
        it (see above)."""
        problem = self._close_clients()
        assert problem is None, problem
        self.proc.kill()
        self.proc.wait()
        guard.forget(self.proc)
        # What it left (its registry entry, its socket) stays, as after a real crash, until its
        # next start or its stop clears it; other servers' starts leave it (jack_registry).

    def _start(self):
        jack_registry.forget_dead_servers(own=[self.name])
        self.log.seek(0)
        self.log.truncate()
        self.proc = start_server(
            ["jackd", *realtime_options(), "-n", self.name,
             "-d", "dummy", "-r", "48000",
             "-p", os.environ.get("MELVORA_JACK_PERIOD", DEFAULT_PERIOD_FRAMES)],
            env=self.env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        # Before any client of this process and the program exist, jack_lsp may come and go.
        deadline = time.monotonic() + START_TIMEOUT
        while not self._answers():
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self._stop()
                return False
            time.sleep(0.1)
        return True

    def _answers(self):
        try:
            return subprocess.run(["jack_lsp"], env=self.env, capture_output=True,
                                  timeout=LSP_TIMEOUT).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def said(self, last=2000):
        """The end of what jackd wrote."""
        self.log.seek(0)
        return self.log.read()[-last:]

    def state(self):
        """Whether jackd still runs, for failure messages, with the end of its log if not."""
        if self.proc is None:
            return f"jackd {self.name} was never started"
        code = self.proc.poll()
        if code is None:
            return f"jackd {self.name} runs"
        return f"jackd {self.name} ended with code {code} and said:\n{self.said()}"

    def check_running(self):
        """Fails with jackd's account when it is no longer there."""
        assert self.proc.poll() is None, self.state()

    # -- the graph, as the observer reads it

    def ports(self):
        return self.observer.ports() if self.observer is not None else []

    def wait_for_port(self, name, timeout=START_TIMEOUT):
        if not poll(lambda: name in self.ports(), timeout):
            raise AssertionError(f"no JACK port {name}; there are {self.ports()}; "
                                 f"{self.state()}")

    def wait_for_connection(self, source, destination, timeout=START_TIMEOUT):
        """Waits until the server's graph has source connected to destination. libjack shows a
        connection only once the server's process cycle has taken the changed graph, and only
        from then on does it carry events: a fixed pause after jack_connect is too short on a
        busy machine, and what is sent before that cycle is lost."""
        if not poll(lambda: self.observer is not None
                    and destination in self.observer.connections(source), timeout):
            raise AssertionError(f"{source} is not connected to {destination}; "
                                 f"{self.state()}")

    def wait_for_disconnection(self, source, destination, timeout=START_TIMEOUT):
        """Waits until the server's graph no longer has source connected to destination."""
        if not poll(lambda: self.observer is not None
                    and destination not in self.observer.connections(source), timeout):
            raise AssertionError(f"{source} is still connected to {destination}; "
                                 f"{self.state()}")

    def client_env(self, base):
        env = dict(base)
        env.update({k: self.env[k] for k in
                    ("JACK_DEFAULT_SERVER", "JACK_NO_START_SERVER", "JACK_NO_AUDIO_RESERVATION")})
        return env

    # -- the test's own MIDI peers

    def peer(self, client, port, direction, connect=None, realtime=()):
        """A MIDI peer (jack_peer.MidiPeer) of this server, "out" or "in", its port connected to
        `connect` when named; it leaves the server in order before the server stops."""
        midi = MidiPeer(self.env, client, port, direction, connect=connect, realtime=realtime)
        self.peers.append(midi)
        return midi

    def keyboard(self, client, port, connect=None, realtime=()):
        return self.peer(client, port, "out", connect, realtime)

    def listener(self, client, port, connect=None):
        return self.peer(client, port, "in", connect)

    def _close_clients(self):
        """Closes the peers, then the observer; what went wrong, or None."""
        problems = []
        for midi in self.peers:
            try:
                midi.close()
            except AssertionError as problem:
                problems.append(str(problem))
        self.peers.clear()
        if self.observer is not None:
            self.observer.close()
            self.observer = None
        return "; ".join(problems) or None

    # -- the end

    def _stop(self):
        stop(self.proc, grace=STOP_TIMEOUT)
        jack_registry.forget_dead_servers(own=[self.name])

    def close(self):
        """Closes this process's clients, then stops jackd; returns None when it had run until
        then and ended cleanly, else what happened. Once closed, it does nothing."""
        if self.closed or self.proc is None:
            return None
        self.closed = True
        peers = self._close_clients()
        ran = self.proc.poll() is None
        self._stop()
        if not ran:
            return f"jackd was gone before its stop: {self.state()}"
        if self.proc.returncode != 0:
            return f"jackd did not stop cleanly: {self.state()}"
        return peers

    def stopped_cleanly(self):
        """close(), failing unless jackd ended cleanly. A jackd that dies at its stop (of
        SIGPIPE, which it blocks while it runs) was left by a client that died under it."""
        problem = self.close()
        assert problem is None, problem

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

