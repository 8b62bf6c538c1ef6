"""A private JACK server with the dummy driver (no audio device, no real-time), and MIDI peers
made with python3-rtmidi."""
import os
import subprocess
import time
import uuid

START_TIMEOUT = 15.0


class JackServer:
    def __init__(self):
        self.name = "melvora-e2e-" + uuid.uuid4().hex[:8]
        self.env = dict(os.environ, JACK_DEFAULT_SERVER=self.name, JACK_NO_START_SERVER="1",
                        JACK_NO_AUDIO_RESERVATION="1")
        self.proc = subprocess.Popen(
            ["jackd", "--no-realtime", "-n", self.name, "-d", "dummy", "-r", "48000", "-p", "256"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + START_TIMEOUT
        while not self.ports_or_none():
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise RuntimeError("jackd did not come up")
            time.sleep(0.1)

    def ports_or_none(self):
        result = subprocess.run(["jack_lsp"], env=self.env, capture_output=True, text=True)
        return result.stdout.split("\n") if result.returncode == 0 else None

    def wait_for_port(self, name, timeout=START_TIMEOUT):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if name in (self.ports_or_none() or []):
                return
            time.sleep(0.05)
        raise AssertionError(f"no JACK port {name}; there are {self.ports_or_none()}")

    def client_env(self, base):
        env = dict(base)
        env.update({k: self.env[k] for k in
                    ("JACK_DEFAULT_SERVER", "JACK_NO_START_SERVER", "JACK_NO_AUDIO_RESERVATION")})
        return env

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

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
    """Up to `count` messages with their arrival times (monotonic seconds)."""
    got = []
    deadline = time.monotonic() + timeout
    while len(got) < count and time.monotonic() < deadline:
        message = midi_in.get_message()
        if message:
            got.append((message[0], time.monotonic()))
        else:
            time.sleep(0.002)
    return got
