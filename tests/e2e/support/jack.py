"""A private JACK server with the dummy driver (no audio device, no real-time), and MIDI peers
made with python3-rtmidi."""
import os
import subprocess
import tempfile
import time
import uuid

START_TIMEOUT = 15.0
LSP_TIMEOUT = 5.0
# 1024 frames at 48 kHz: 21 ms a period, so a client has that long to take each period's events.
DEFAULT_PERIOD_FRAMES = "1024"
REGISTRY = "/dev/shm/jack-shm-registry"
SERVER_NAME_BYTES = 257  # an entry: the server's pid (4 bytes), then its name


class JackServer:
    """JACK allows eight servers on a machine at once ("Too many servers already active"), so a
    server that ends while starting is tried again for a while; the failure shows what it said.
    With started=False only its name and client environment are made, for clients that are
    there before it; start_again() then starts it."""

    def __init__(self, retry_for=90.0, started=True):
        self.log = tempfile.NamedTemporaryFile("w+", prefix="jackd-", suffix=".log")
        self.proc = None
        self._name(None)
        if not started:
            return
        deadline = time.monotonic() + retry_for
        while not self._start():
            if time.monotonic() > deadline:
                self.log.seek(0)
                raise RuntimeError("jackd did not come up:\n" + self.log.read())
            time.sleep(0.5)

    def _name(self, name):
        self.name = name or "melvora-e2e-" + uuid.uuid4().hex[:8]
        self.env = dict(os.environ, JACK_DEFAULT_SERVER=self.name, JACK_NO_START_SERVER="1",
                        JACK_NO_AUDIO_RESERVATION="1")

    def _start(self, name=None):
        self._name(name)
        self.log.seek(0)
        self.log.truncate()
        # JACK's own client timeout: a longer one lets one slow client stall the whole server
        # on a busy machine, and synchronous mode stops the dummy driver when a client is slow.
        self.proc = subprocess.Popen(
            ["jackd", "--no-realtime", "-n", self.name,
             "-d", "dummy", "-r", "48000",
             "-p", os.environ.get("MELVORA_JACK_PERIOD", DEFAULT_PERIOD_FRAMES)],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT,
            # Python would give it back SIGPIPE's default, and jackd dies of that when a client
            # is killed under it.
            restore_signals=False)
        deadline = time.monotonic() + START_TIMEOUT
        while not self.ports_or_none():
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.close()
                return False
            time.sleep(0.1)
        return True

    def kill(self):
        """Kills the server as a crash would (SIGKILL)."""
        self.proc.kill()
        self.proc.wait()
        self._forget_registration()

    def start_again(self, retry_for=90.0):
        """Starts a server under the name of the one that ended (or was never started)."""
        deadline = time.monotonic() + retry_for
        while not self._start(self.name):
            if time.monotonic() > deadline:
                self.log.seek(0)
                raise RuntimeError("jackd did not come up again:\n" + self.log.read())
            time.sleep(0.5)

    def _lsp(self, *args):
        """jack_lsp's answer, or None; jack_lsp itself can hang while it closes its client (in
        libjack), so it is given a few seconds."""
        try:
            result = subprocess.run(["jack_lsp", *args], env=self.env, capture_output=True,
                                    text=True, timeout=LSP_TIMEOUT)
        except subprocess.TimeoutExpired:
            return None
        return result.stdout if result.returncode == 0 else None

    def ports_or_none(self):
        text = self._lsp()
        return text.split("\n") if text is not None else None

    def wait_for_port(self, name, timeout=START_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if name in (self.ports_or_none() or []):
                return
            time.sleep(0.05)
        self.log.seek(0)
        raise AssertionError(f"no JACK port {name}; there are {self.ports_or_none()}; jackd "
                             f"{'ended with ' + str(self.proc.poll()) if self.proc.poll() is not None else 'runs'}"
                             f" and said:\n{self.log.read()[-2000:]}")

    def wait_for_connection(self, source, destination, timeout=START_TIMEOUT):
        """Waits until the server's graph has source connected to destination."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            text = self._lsp("-c", source) or ""
            if destination in [line.strip() for line in text.split("\n")[1:]]:
                return
            time.sleep(0.05)
        raise AssertionError(f"{source} is not connected to {destination}")

    def client_env(self, base):
        env = dict(base)
        env.update({k: self.env[k] for k in
                    ("JACK_DEFAULT_SERVER", "JACK_NO_START_SERVER", "JACK_NO_AUDIO_RESERVATION")})
        return env

    def close(self):
        if self.proc is None:
            return
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.proc.returncode is not None and self.proc.returncode < 0:
            self._forget_registration()

    def _forget_registration(self):
        """A jackd that died of a signal (SIGPIPE, when a client was killed under it) leaves its
        entry in JACK's server registry, which has room for eight servers of all users of the
        machine; this clears the entry of this server, as JACK itself does when a server of
        the same name starts again."""
        name = f"jack-{os.getuid()}:{self.name}:".encode()
        try:
            with open(REGISTRY, "r+b") as f:
                data = f.read()
                at = data.find(name + b"\0")
                if at < 4 or int.from_bytes(data[at - 4:at], "little") != self.proc.pid:
                    return
                f.seek(at - 4)
                f.write(bytes(4 + SERVER_NAME_BYTES))
        except OSError:
            pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def open_to(midi, port_name, own_name):
    """Opens a python3-rtmidi MidiIn or MidiOut connected to the named JACK port."""
    ports = midi.get_ports()
    assert port_name in ports, ports
    midi.open_port(ports.index(port_name), own_name)
    return midi


def receive(midi_in, count, timeout=5.0):
    """Up to `count` messages, each with the time since the one before as JACK stamped it (the
    first one's is meaningless)."""
    got = []
    deadline = time.monotonic() + timeout
    while len(got) < count and time.monotonic() < deadline:
        message = midi_in.get_message()
        if message:
            got.append((message[0], message[1]))
        else:
            time.sleep(0.002)
    return got
