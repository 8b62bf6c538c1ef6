"""A private PulseAudio server with one null sink, and recording what is played into it."""

import os
import subprocess
import tempfile
import time

from .service import poll, read_log, start_server, stop

SINK = "melvora_test"
RATE = 44100
START_TIMEOUT = 20.0


class PulseServer:
    """pulseaudio with no configuration of its own, a unix socket in a private folder that any
    client may use, and a null sink whose monitor can be recorded."""

    def __init__(self):
        self.tmp = tempfile.mkdtemp(prefix="melvora-pulse-")
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        self.socket = os.path.join(self.tmp, "native")
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=self.tmp,
                   XDG_CONFIG_HOME=os.path.join(self.tmp, "config"))
        env.pop("PULSE_SERVER", None)
        self.log_path = os.path.join(self.tmp, "pulseaudio.log")
        with open(self.log_path, "wb") as log:
            self.process = start_server(
                ["pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
                 "--disallow-module-loading", "--log-target=stderr",
                 f"--load=module-native-protocol-unix auth-anonymous=1 socket={self.socket}",
                 f"--load=module-null-sink sink_name={SINK} rate={RATE} channels=1"],
                env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        if not poll(self._answers, START_TIMEOUT):
            self.close()
            raise RuntimeError(f"pulseaudio did not start; log: {self.log()}")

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


class Recording:
    """parec on the null sink's monitor: 16-bit mono samples at RATE into a file."""

    def __init__(self, server):
        self.path = os.path.join(server.tmp, f"recording-{time.monotonic_ns()}.raw")
        self.file = open(self.path, "wb")
        self.process = subprocess.Popen(
            ["parec", "-d", f"{SINK}.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--latency-msec=20"],
            env=server.client_env(os.environ), stdout=self.file, stderr=subprocess.DEVNULL)

    def stop(self):
        stop(self.process)
        self.file.close()
        with open(self.path, "rb") as f:
            return f.read()
