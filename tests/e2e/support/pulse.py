"""A private PulseAudio server with one null sink, and recording what is played into it."""

import os
import subprocess
import tempfile
import time

from .service import poll, read_log, start_server, stop

SINK = "melvora_test"
RATE = 44100
START_TIMEOUT = 20.0
DRAIN_TIMEOUT = 20.0  # seconds a recorder that lags may take to deliver what it owes


class PulseServer:
    """pulseaudio with no configuration of its own, a unix socket in a private folder that any
    client may use, and a null sink whose monitor can be recorded. Not `started`, only its place
    is made: a client pointed at it finds no server until start().

    The null sink is loaded without rewinds. With them it renders up to 2 s ahead and rewinds
    whenever a stream starts or asks for it (a late stream on a busy machine does so again and
    again), and its monitor rewinds with it: a recording lost those stretches (1.9 s of wall
    time gave 0.76 s of samples, and nothing at all came while no stream played). Without
    rewinds it renders 50 ms at a time, in real time, playing or not."""

    def __init__(self, started=True):
        self.tmp = tempfile.mkdtemp(prefix="melvora-pulse-")
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        self.socket = os.path.join(self.tmp, "native")
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=self.tmp,
                   XDG_CONFIG_HOME=os.path.join(self.tmp, "config"))
        env.pop("PULSE_SERVER", None)
        self.log_path = os.path.join(self.tmp, "pulseaudio.log")
        self.env = env
        self.process = None
        if started:
            self.start()

    def start(self):
        """The server on its socket, as a desktop session starts it (at login, or again after a
        crash)."""
        with open(self.log_path, "ab") as log:
            self.process = start_server(
                ["pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
                 "--disallow-module-loading", "--log-target=stderr",
                 f"--load=module-native-protocol-unix auth-anonymous=1 socket={self.socket}",
                 f"--load=module-null-sink sink_name={SINK} rate={RATE} channels=1 norewinds=1"],
                env=self.env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        if not poll(self._answers, START_TIMEOUT):
            self.close()
            raise RuntimeError(f"pulseaudio did not start; log: {self.log()}")

    def kill(self):
        """Ends the server at once, as a crash does: its clients lose their connections."""
        self.process.kill()
        self.process.wait()
        stop(self.process)  # forgets it, so that the guard does not look for it

    def start_again(self):
        """The server again on the same socket, as a desktop session restarts it."""
        self.start()

    def client_env(self, base):
        env = dict(base)
        env["PULSE_SERVER"] = f"unix:{self.socket}"
        return env

    def _answers(self):
        if self.process.poll() is not None:
            return False
        return subprocess.run(["pactl", "info"], env=self.client_env(os.environ),
                              capture_output=True).returncode == 0

    def sink_inputs(self):
        """The streams playing into the server, as pactl lists them."""
        out = subprocess.run(["pactl", "list", "sink-inputs"], env=self.client_env(os.environ),
                             capture_output=True, text=True).stdout
        return out

    def log(self):
        return read_log(self.log_path)

    def close(self):
        stop(self.process)
        subprocess.run(["rm", "-rf", self.tmp])

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


class IncompleteRecording(AssertionError):
    """The capture itself broke: what the recording holds says nothing about the sound."""


class Recording:
    """parec on the null sink's monitor: 16-bit mono samples at RATE into a file.

    The recording starts when its first samples have come, and is checked at its stop: it must
    hold the samples of the whole wall time since its start. A recorder on a busy machine
    starts late and lags behind, but the server keeps what it has not read yet (up to 4 MB,
    some 45 s here), so it is given the time to deliver what it owes before it is stopped."""

    def __init__(self, server):
        self.path = os.path.join(server.tmp, f"recording-{time.monotonic_ns()}.raw")
        self.file = open(self.path, "wb")
        # Fragments of 100 ms: fewer wake-ups for the recorder, and nothing lost by that.
        self.process = subprocess.Popen(
            ["parec", "-d", f"{SINK}.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--latency-msec=100"],
            env=server.client_env(os.environ), stdout=self.file, stderr=subprocess.DEVNULL)
        if not poll(lambda: self._size() > 0 or self.process.poll() is not None,
                    START_TIMEOUT, interval=0.01) or self.process.poll() is not None:
            self._end()
            raise IncompleteRecording(f"the recording is incomplete: the recorder did not "
                                      f"start (it ended with {self.process.returncode})")
        # When the first samples were taken: what has come so far, back from now.
        self.started = time.monotonic() - self._size() / 2 / RATE

    def _size(self):
        return os.path.getsize(self.path)

    def _end(self):
        stop(self.process)
        self.file.close()

    def stop(self):
        """The samples (bytes) from the start until now, once they have all come; raises
        IncompleteRecording when the recorder does not deliver them."""
        wall = time.monotonic() - self.started
        owed = 2 * int(wall * RATE)
        poll(lambda: self._size() >= owed or self.process.poll() is not None, DRAIN_TIMEOUT)
        delivered = self._size() >= owed
        self._end()
        with open(self.path, "rb") as f:
            data = f.read()
        if not delivered:
            raise IncompleteRecording(
                f"the recording is incomplete: {len(data) / 2 / RATE:.2f} s of samples for "
                f"{wall:.2f} s of wall time (the recorder ended with {self.process.returncode})")
        return data
