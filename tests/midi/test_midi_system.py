"""The real MIDI layer against a private JACK server, with JACK clients of the tests (each in a
process of its own) on the other side."""
import os
import queue
import subprocess
import sys
import threading
import time
import uuid

import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from support.jack import JackServer  # noqa: E402

PROBE = os.environ["MELVORA_MIDI_PROBE"]


def _jack_env(server):
    env = dict(os.environ)
    env.update(JACK_DEFAULT_SERVER=server, JACK_NO_START_SERVER="1",
               JACK_NO_AUDIO_RESERVATION="1")
    return env


@pytest.fixture
def jack(monkeypatch):
    """A private jackd with the dummy driver; the test's own clients reach it through the env
    and are closed by it before it stops, cleanly."""
    with JackServer() as server:
        for key, value in server.client_env({}).items():
            monkeypatch.setenv(key, value)
        yield server
        server.stopped_cleanly()


class Probe:
    def __init__(self, env):
        self.proc = subprocess.Popen([PROBE], env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = []
        self._queue = queue.Queue()
        self.notices = queue.Queue()  # what the MIDI system told, as numbers
        self.told_sources = queue.Queue()  # the sources listed at once after each notice
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for text in self.proc.stdout:
            text = text.rstrip("\n")
            if text.startswith("notice "):
                number, *sources = text[len("notice "):].split("\t")
                self.notices.put(int(number))
                self.told_sources.put(sources)
            else:
                self._queue.put(text)

    def line(self, timeout=5.0):
        try:
            return self._queue.get(timeout=timeout)
        except queue.Empty:
            raise TimeoutError("no answer from the probe") from None

    def ask(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def answer(self, command):
        """The first reply line that is no MIDI input; input lines are kept in self.lines."""
        self.ask(command)
        while True:
            text = self.line()
            if text.startswith("in "):
                self.lines.append(text)
            else:
                return text

    def ports(self, command):
        self.ask(command)
        found = {}
        while (text := self.line()) != "end":
            if text.startswith("in "):
                self.lines.append(text)
                continue
            name, hardware = text[len("port "):].split("\t")
            found[name] = hardware == "1"
        return found

    def received(self, count, timeout=5.0):
        deadline = time.monotonic() + timeout
        while len(self.lines) < count and time.monotonic() < deadline:
            try:
                self.lines.append(self.line(max(0.01, deadline - time.monotonic())))
            except TimeoutError:
                break
        return self.lines

    def quit(self):
        self.ask("quit")
        self.proc.stdin.close()
        code = self.proc.wait(timeout=10)
        return code, self.proc.stderr.read()


@pytest.fixture
def probe(jack):
    p = Probe(jack.env)
    assert p.line() == "open JACK"
    yield p
    if p.proc.poll() is None:
        code, err = p.quit()
        assert code == 0
        assert err == ""


def receive(listener, count, timeout=5.0):
    return [message for message, _ in listener.receive(count, timeout)]


# One JACK client with both ports.
OWN_INPUT = "Melvora:Eingang"
OWN_OUTPUT = "Melvora:Ausgang"


def test_own_ports_under_the_client_name(jack, probe):
    ports = [p for p in jack.ports() if p.startswith("Melvora")]
    assert sorted(ports) == sorted([OWN_INPUT, OWN_OUTPUT])


def test_notes_sent_to_its_input_arrive(jack, probe):
    sender = jack.keyboard("Sender", "Taste", connect=OWN_INPUT)
    jack.wait_for_connection("Sender:Taste", OWN_INPUT)
    sender.send([0x90, 60, 100], [0x93, 64, 1], [0x80, 60, 0])
    assert probe.received(3) == ["in 90 3c 64", "in 93 40 01", "in 80 3c 00"]


def test_notes_it_sends_arrive_at_its_output(jack, probe):
    receiver = jack.listener("Empfaenger", "Ohr", connect=OWN_OUTPUT)
    jack.wait_for_connection(OWN_OUTPUT, "Empfaenger:Ohr")
    assert probe.answer("send 90 24 64") == "ok"
    assert probe.answer("send 80 24 40") == "ok"
    assert receive(receiver, 2) == [[0x90, 36, 100], [0x80, 36, 64]]


def test_connects_to_the_chosen_source_and_destination(jack, probe):
    keyboard_out = jack.keyboard("Keyboard", "Spielen")
    keyboard_in = jack.listener("Begleitung", "Akkorde")
    jack.wait_for_port("Keyboard:Spielen")
    jack.wait_for_port("Begleitung:Akkorde")

    sources = probe.ports("sources")
    destinations = probe.ports("destinations")
    assert sources == {"Keyboard:Spielen": False}  # its own ports are left out
    assert destinations == {"Begleitung:Akkorde": False}

    assert probe.answer("connect-source Keiner:Da") == "failed"
    assert probe.answer("connect-destination Keiner:Da") == "failed"
    assert probe.answer("connect-source Keyboard:Spielen") == "ok"
    assert probe.answer("connect-destination Begleitung:Akkorde") == "ok"
    jack.wait_for_connection("Keyboard:Spielen", OWN_INPUT)
    jack.wait_for_connection(OWN_OUTPUT, "Begleitung:Akkorde")
    keyboard_out.send([0x90, 67, 90])
    assert probe.received(1) == ["in 90 43 5a"]
    probe.answer("send 90 28 64")
    assert receive(keyboard_in, 1) == [[0x90, 40, 100]]

    # An empty name disconnects: nothing more comes through either way.
    assert probe.answer("connect-source ") == "ok"
    assert probe.answer("connect-destination ") == "ok"
    jack.wait_for_disconnection("Keyboard:Spielen", OWN_INPUT)
    jack.wait_for_disconnection(OWN_OUTPUT, "Begleitung:Akkorde")
    keyboard_out.send([0x90, 69, 90])
    probe.answer("send 90 29 64")
    assert receive(keyboard_in, 1, timeout=0.5) == []
    assert probe.received(2, timeout=0.5) == ["in 90 43 5a"]


def test_without_a_server_it_says_so_in_one_line():
    env = _jack_env("melvora-none-" + uuid.uuid4().hex[:8])
    result = subprocess.run([PROBE], env=env, input="", capture_output=True, text=True,
                            timeout=30)
    assert result.returncode == 3
    assert result.stdout == "unavailable\n"
    lines = result.stderr.splitlines()
    assert len(lines) == 1, result.stderr
    assert "MIDI nicht verfügbar" in lines[0]


def next_notice(probe, wanted, timeout=5.0):
    """Waits for the notice `wanted`, passing over others."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            if probe.notices.get(timeout=max(0.01, deadline - time.monotonic())) == wanted:
                return True
        except queue.Empty:
            break
    return False


PORTS_CHANGED, SERVER_LOST, SERVER_BACK = 1, 2, 3


def test_a_cut_system_exclusive_and_what_follows_are_handed_on(jack, probe):
    """Each event as it came: the reader, not the port, decides where a message ends."""
    sender = jack.keyboard("Sender", "Taste", connect=OWN_INPUT)
    jack.wait_for_connection("Sender:Taste", OWN_INPUT)
    sender.send([0xF0, 0x7E, 0x01], [0x90, 62, 100])
    assert probe.received(2) == ["in f0 7e 01", "in 90 3e 64"]


def test_ports_and_connections_are_told_and_feeds_named(jack, probe):
    assert probe.ports("feeds") == {}
    while not probe.notices.empty():
        probe.notices.get()
    sender = jack.keyboard("Sender", "Taste", connect=OWN_INPUT)
    assert next_notice(probe, PORTS_CHANGED)
    assert poll_ports(probe, "feeds", {"Sender:Taste": False})
    sender.remove_port()
    assert next_notice(probe, PORTS_CHANGED)
    assert poll_ports(probe, "feeds", {})


def poll_ports(probe, command, wanted, timeout=5.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if probe.ports(command) == wanted:
            return True
        time.sleep(0.05)
    return False


def test_a_server_that_goes_and_comes_back_is_told_and_found_again(jack, probe):
    jack.keyboard("Keyboard", "Spielen")
    assert probe.answer("connect-source Keyboard:Spielen") == "ok"
    jack.kill()  # closes the test's own clients first
    assert next_notice(probe, SERVER_LOST, timeout=2.0), "the loss was not told at once"
    assert probe.ports("sources") == {}
    jack.start_again()
    assert next_notice(probe, SERVER_BACK, timeout=5.0), "the server was not found again"
    assert OWN_INPUT in jack.ports() and OWN_OUTPUT in jack.ports()
    keyboard = jack.keyboard("Keyboard", "Spielen")
    assert poll_ports(probe, "sources", {"Keyboard:Spielen": False})
    assert probe.answer("connect-source Keyboard:Spielen") == "ok"
    jack.wait_for_connection("Keyboard:Spielen", OWN_INPUT)
    keyboard.send([0x90, 67, 90])
    assert probe.received(1) == ["in 90 43 5a"]
    code, err = probe.quit()
    assert code == 0
    assert err == "", "libjack spoke on the terminal"


def sign(env):
    return int(subprocess.run([PROBE, "sign"], env=env, capture_output=True, text=True,
                              check=True, timeout=10).stdout)


def test_the_sign_of_a_server_shows_it_and_changes_only_when_it_starts_anew():
    """What the program looks at while it waits for a MIDI system: nothing before the server,
    something while it runs, the same after it was killed (its socket stays behind, and nothing
    answers there), something new once it is started again."""
    server = JackServer(started=False)
    try:
        before = sign(server.env)
        assert before == 0 or os.path.exists("/dev/snd/seq")
        server.start_again()
        running = sign(server.env)
        assert running != before
        other = _jack_env(server.name + "-other")
        assert sign(other) == before, "a server of another name shows"
        server.kill()
        assert sign(server.env) == running
        server.start_again()
        assert sign(server.env) not in (before, running)
    finally:
        server.close()


def sources_at_each_notice(probe, until, timeout=5.0):
    """The sources as listed at once after each notice, as the program reads them on it: the
    first listing for which `until` holds, else the last one."""
    found = None
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            found = probe.told_sources.get(timeout=max(0.01, deadline - time.monotonic()))
        except queue.Empty:
            break
        if until(found):
            break
    return found


# A keyboard that goes away: its process killed, its client closed in order, or its port
# removed by a client that stays.
@pytest.mark.parametrize("how", ["killed", "closed in order", "port removed"])
def test_a_source_that_goes_and_comes_back_is_told_as_it_is(jack, probe, how):
    """JACK tells of a change before its lists show it; the notice comes once they do, so that
    the ports read on it are as they now are."""
    keyboard = jack.keyboard("Keyboard", "Spielen")
    assert poll_ports(probe, "sources", {"Keyboard:Spielen": False})
    assert probe.answer("connect-source Keyboard:Spielen") == "ok"
    jack.wait_for_connection("Keyboard:Spielen", OWN_INPUT)
    while not probe.told_sources.empty():
        probe.told_sources.get()
    {"killed": keyboard.kill, "closed in order": keyboard.close,
     "port removed": keyboard.remove_port}[how]()
    gone = sources_at_each_notice(probe, lambda found: "Keyboard:Spielen" not in found)
    assert gone is not None and "Keyboard:Spielen" not in gone, \
        f"on the last notice the sources were {gone}"

    if how == "port removed":
        keyboard.add_port()
    else:
        jack.keyboard("Keyboard", "Spielen")
    back = sources_at_each_notice(probe, lambda found: "Keyboard:Spielen" in found)
    assert back is not None and "Keyboard:Spielen" in back, \
        f"on the last notice the sources were {back}"
