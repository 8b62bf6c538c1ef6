"""A MIDI keyboard or listener of the tests: one JACK client with one MIDI port, in a process of
its own, that leaves the server in order.

Why not python3-rtmidi in the test process: RtMidi's JACK ports are unregistered while the
client's process thread may still be using them (closing a port or deleting the object, with the
client active), and libjack then aborts the whole process ("Assertion `port_index < fPortMax'"
in JackGraphManager::AssertPort), the test process with it, about once in ten runs on a busy
machine. And a client that dies under jackd makes jackd die of SIGPIPE at its stop. This client
takes its port out of the process callback's hands before it unregisters it, and deactivates
before it closes; a test kills one only where a crash is what it means.

    peer = MidiPeer(env, "Spieler", "Tasten", "out", connect="Melvora:Eingang")
    peer.send([0x90, 60, 100])          # goes out in the next period
    peer.play([(0, [0x90, 60, 100]), (150, [0x80, 60, 0])]); peer.done()
    peer.remove_port(); peer.add_port() # the port goes and comes back, the client stays
    peer.close()                        # in order; peer.kill() as a crash
    listener = MidiPeer(env, "Begleitung", "Ohr", "in", connect="Melvora:Ausgang")
    listener.receive(2)                 # [(message, seconds since the one before), ...]

Run as a script it is that process: arguments CLIENT PORT in|out [OTHER PORT], commands on its
standard input (send HEX..., play JSON, remove, add), "ready" when its port is there (and
connected), for an input one line "in FRAME HEX..." for each event; it closes at the input's end.
"""
import collections
import json
import os
import queue
import subprocess
import sys
import threading
import time

READY_TIMEOUT = 15.0
CLOSE_TIMEOUT = 10.0


class MidiPeer:
    """The test's side of one peer process."""

    def __init__(self, env, client, port, direction, connect=None, realtime=()):
        self.name = f"{client}:{port}"
        # -P: the folder of this file, with support/jack.py, stays off the path of "import jack".
        command = [*realtime, "/usr/bin/python3", "-P", os.path.abspath(__file__), client, port,
                   direction] + ([connect] if connect else [])
        self.proc = subprocess.Popen(command, env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        self._lines = queue.Queue()
        self._last_frame = None
        self.killed = False
        threading.Thread(target=self._read, daemon=True).start()
        self._expect("ready")

    def _read(self):
        for line in self.proc.stdout:
            self._lines.put(line.split())
        self._lines.put(None)

    def _expect(self, word, timeout=READY_TIMEOUT):
        try:
            line = self._lines.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError(f"the peer {self.name} did not say {word!r}") from None
        assert line is not None, f"the peer {self.name} ended before {word!r}"
        assert line[0] == word, f"the peer {self.name} said {line} for {word!r}"
        return line[1:]

    def _say(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def send(self, *messages):
        for message in messages:
            self._say("send " + " ".join(f"{b:02x}" for b in message))

    def play(self, schedule):
        """Starts playing [(ms from now, message), ...] at their times; done() waits for its
        end."""
        self._say("play " + json.dumps(schedule))

    def done(self, timeout=10.0):
        """The most the peer was late with a message of the schedule, in ms."""
        return float(self._expect("done", timeout)[0])

    def remove_port(self):
        self._say("remove")
        self._expect("removed")

    def add_port(self):
        self._say("add")
        self._expect("added")

    def receive(self, count, timeout=5.0):
        """Up to `count` messages that reached an input, each with the time since the one before
        as JACK stamped it (the first one's is meaningless)."""
        got = []
        deadline = time.monotonic() + timeout
        while len(got) < count:
            try:
                line = self._lines.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                break
            if line is None:
                self._lines.put(None)
                break
            seconds = float(line[1])
            delta = seconds - self._last_frame if self._last_frame is not None else 0.0
            self._last_frame = seconds
            got.append(([int(b, 16) for b in line[2:]], delta))
        return got

    def running(self):
        return self.proc.poll() is None

    def kill(self):
        """Ends the process as a crash would: its client is gone without a word to jackd."""
        self.killed = True
        self.proc.kill()
        self.proc.wait()

    def close(self):
        """Leaves JACK in order and ends; fails when the peer did not end so, or had ended
        otherwise before without being killed."""
        if self.proc.poll() is not None:
            assert self.killed or self.proc.returncode == 0, \
                f"the peer {self.name} had ended with {self.proc.returncode}"
            return
        self.proc.stdin.close()
        try:
            code = self.proc.wait(timeout=CLOSE_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.kill()
            raise AssertionError(f"the peer {self.name} did not end") from None
        assert code == 0, f"the peer {self.name} ended with {code}"


# -- the peer process


class _Client:
    def __init__(self, client, port, direction, other):
        import jack
        self.jack = jack
        self.output = direction == "out"
        self.portName, self.other = port, other
        self.pending = collections.deque()  # messages for the next period
        self.events = queue.Queue()  # (frame, bytes) that came in
        self.lock = threading.Lock()  # the port, between the process thread and ours
        self.port = None
        self.client = jack.Client(client, no_start_server=True)
        self.client.set_process_callback(self._process)
        self.client.activate()
        self.add()

    def _ports(self):
        return self.client.midi_outports if self.output else self.client.midi_inports

    def add(self):
        port = self._ports().register(self.portName)
        if self.other:
            if self.output:
                self.client.connect(port, self.other)
            else:
                self.client.connect(self.other, port)
        with self.lock:
            self.port = port

    def remove(self):
        with self.lock:  # from now on the process thread leaves the port alone
            port, self.port = self.port, None
        port.unregister()

    def _process(self, frames):
        if not self.lock.acquire(blocking=False):
            return
        try:
            if self.port is None:
                return
            if self.output:
                self.port.clear_buffer()
                while self.pending:
                    self.port.write_midi_event(0, self.pending.popleft())
            else:
                start = self.client.last_frame_time
                for offset, data in self.port.incoming_midi_events():
                    self.events.put((start + offset, bytes(data)))
        finally:
            self.lock.release()

    def close(self):
        self.client.deactivate()
        self.client.close()


def _tell_input(peer, write):
    rate = peer.client.samplerate
    while (event := peer.events.get()) is not None:
        frame, data = event
        write(f"in {frame / rate:.6f} " + " ".join(f"{b:02x}" for b in data))


def _play(peer, schedule):
    start = time.perf_counter()
    late = 0.0
    for at, message in schedule:
        target = start + at / 1000
        while (left := target - time.perf_counter()) > 0:
            time.sleep(left - 0.002 if left > 0.003 else 0)
        late = max(late, time.perf_counter() - target)
        peer.pending.append(bytes(message))
    return late


def _main(client, port, direction, other=None):
    lock = threading.Lock()

    def write(line):
        with lock:
            sys.stdout.write(line + "\n")
            sys.stdout.flush()

    peer = _Client(client, port, direction, other)
    teller = threading.Thread(target=_tell_input, args=(peer, write), daemon=True)
    teller.start()
    write("ready")
    for line in sys.stdin:
        command, _, rest = line.strip().partition(" ")
        if command == "send":
            peer.pending.append(bytes(int(b, 16) for b in rest.split()))
        elif command == "play":
            write(f"done {_play(peer, json.loads(rest)) * 1000:.1f}")
        elif command == "remove":
            peer.remove()
            write("removed")
        elif command == "add":
            peer.add()
            write("added")
    # What was asked to go out goes, then the client leaves in order.
    deadline = time.monotonic() + 1.0
    while peer.pending and time.monotonic() < deadline:
        time.sleep(0.005)
    time.sleep(0.05)
    peer.close()
    peer.events.put(None)
    teller.join()


if __name__ == "__main__":
    _main(*sys.argv[1:])
