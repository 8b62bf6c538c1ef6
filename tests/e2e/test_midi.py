"""MIDI through a private JACK server: chords played into "Melvora:Eingang" light their keys and
write their texts as clicks do; chords clicked on screen come out of the program's output as the
one-finger keys and are let go; with no MIDI server the program runs and says so."""
import os
import signal
import time

import pytest
import rtmidi
from Xlib.error import XError

from screen import RESULT_FIELDS, WINDOW_TITLE, KEY_PART_POINT, YAMAHA, CASIO, is_dark
from support import jack_registry
from support.jack import JackServer, receive
from support.program import Program
from support.service import poll

MIDI_STATUS_RECT = (600, 235, 95, 44)
SETTINGS = """[MIDI]
source=
destination=
inputChannel=0
outputChannel=1
sendKeys={send}
"""


def config_home(tmp_path, send):
    folder = tmp_path / "config"
    (folder / "Melvora").mkdir(parents=True, exist_ok=True)
    (folder / "Melvora" / "Melvora.conf").write_text(SETTINGS.format(send=send))
    return str(folder)


@pytest.fixture
def jack(monkeypatch):
    """A private JACK server, reached also by the test's own MIDI peers, which it closes before
    it stops; it must have run until then and stop cleanly."""
    with JackServer() as server:
        for key, value in server.client_env({}).items():
            monkeypatch.setenv(key, value)
        yield server
        server.stopped_cleanly()


@pytest.fixture
def midi_program(program_path, xserver, jack, tmp_path):
    """The program on the test's X server and JACK server, sending keys when asked."""
    started = []

    def start(send=False):
        env = jack.client_env(xserver.env())
        env["XDG_CONFIG_HOME"] = config_home(tmp_path, "true" if send else "false")
        program = Program(program_path, xserver, WINDOW_TITLE, env=env)
        started.append(program)
        jack.wait_for_port("Melvora:Eingang")
        own_output(jack)
        return program

    yield start
    for program in started:
        close_gracefully(program)


def close_gracefully(program):
    """Closes the window as a user does, so that the program leaves JACK in order; a client
    killed under it can take the server with it."""
    if program.running():
        program.send_close_request()
        if program.wait_exit(10) is None:
            program.close()


def own_output(jack, timeout=10.0):
    """RtMidi gives each direction a JACK client of its own: "Melvora" or "Melvora-01"; the
    output comes last when the program opens MIDI."""
    deadline = time.monotonic() + timeout
    while True:
        names = [p for p in jack.ports() if p.startswith("Melvora") and
                 p.endswith(":Ausgang")]
        if names or time.monotonic() > deadline:
            break
        time.sleep(0.05)
    assert len(names) == 1, names
    return names[0]


def heard(jack, receiver, count):
    """receive(), and when fewer came than expected, a check that jackd still runs: a dead
    server is said as such, not as a message that did not come."""
    got = receive(receiver, count)
    if len(got) < count:
        jack.check_running()
    return got


def note_messages(notes, status, velocity):
    return [[status, n, velocity] for n in notes]


def fields(image):
    return {name: list(image.pixels(rect)) for name, rect in RESULT_FIELDS.items()}


# Held notes, the keys they light under the family, and the key part that selects the same root.
PLAYED = [
    ("C minor in the first inversion", YAMAHA, [51, 55, 60], ["ais", "c'"], 1),
    ("the one-finger G7 of YAMAHA", YAMAHA, [53, 55], ["f", "g"], 12),
    ("D7 with both hands", YAMAHA, [38, 50, 54, 57, 60], ["c", "d"], 4),
    ("Cm7 on a CASIO", CASIO, [48, 58, 63, 67, 72], ["c", "d", "e", "f"], 1),
]


def test_played_chords_show_as_clicked_ones(jack, midi_program, screen_of):
    program = midi_program()
    screen = screen_of(program)
    screen.expect(lit=[], yellow=False, what="start-up")
    sender = jack.open_to(rtmidi.MidiOut(rtmidi.API_UNIX_JACK, name="Spieler"),
                          "Melvora:Eingang", "Tasten")
    jack.wait_for_connection("Spieler:Tasten", "Melvora:Eingang")
    family = YAMAHA
    for what, wanted_family, notes, lit, part in PLAYED:
        if wanted_family != family:
            screen.choose_family(family, wanted_family)
            family = wanted_family
        for message in note_messages(notes, 0x90, 100):
            sender.send_message(message)
        played = screen.expect(lit=lit, what=what)
        for message in note_messages(notes, 0x80, 0):
            sender.send_message(message)
        time.sleep(0.2)
        # Letting go changes nothing; a click on the root with the boxes as the chord left them
        # gives the very same texts.
        assert fields(screen.expect(lit=lit, what=f"{what}, let go")) == fields(played)
        program.click(KEY_PART_POINT[part])
        clicked = screen.expect(lit=lit, what=f"{what}, clicked")
        assert fields(clicked) == fields(played), f"{what}: the texts differ from a click's"
    # Something that is no chord leaves the screen as it was.
    before = screen.grab()
    for message in note_messages([60, 61, 62], 0x90, 100):
        sender.send_message(message)
    time.sleep(0.5)
    after = screen.expect(lit=["c", "d", "e", "f"], what="no chord")
    assert fields(after) == fields(before)
    assert list(after.pixels(MIDI_STATUS_RECT)) != list(before.pixels(MIDI_STATUS_RECT)), \
        "the status does not tell that no chord was found"
    sender.close_port()
    assert program.stderr_text() == ""


def test_clicked_chords_arrive_as_their_keys(jack, midi_program, screen_of):
    program = midi_program(send=True)
    screen = screen_of(program)
    screen.expect(lit=[], yellow=False, what="start-up")
    receiver = jack.open_to(rtmidi.MidiIn(rtmidi.API_UNIX_JACK, name="Begleitung"),
                            own_output(jack), "Ohr")
    jack.wait_for_connection(own_output(jack), "Begleitung:Ohr")

    # The first chord over the new connection already arrives whole.
    program.click(KEY_PART_POINT[7])  # e: the key e alone, MIDI note 40
    screen.expect(lit=["e"], what="e clicked")
    got = heard(jack, receiver, 2)
    assert [m for m, _ in got] == [[0x90, 40, 100], [0x80, 40, 64]]
    held = got[1][1]
    assert 0.25 <= held <= 0.6, f"the key was held {held:.3f} s"

    screen.tick("Moll")  # Em on YAMAHA: dis,e
    screen.expect(lit=["dis", "e"], what="Moll ticked")
    got = heard(jack, receiver, 4)
    assert [m for m, _ in got] == [[0x90, 39, 100], [0x90, 40, 100], [0x80, 39, 64],
                                   [0x80, 40, 64]]

    # The next chord before the time is up lets go of the last one first.
    program.click(KEY_PART_POINT[9])  # Fm: dis,f
    program.click(KEY_PART_POINT[12])  # Gm: fis,g
    screen.expect(lit=["fis", "g"], what="two chords quickly")
    got = [m for m, _ in heard(jack, receiver, 8)]
    assert got == [[0x90, 39, 100], [0x90, 41, 100], [0x80, 39, 64], [0x80, 41, 64],
                   [0x90, 42, 100], [0x90, 43, 100], [0x80, 42, 64], [0x80, 43, 64]]

    # A chord played into the program is not sent back.
    sender = jack.open_to(rtmidi.MidiOut(rtmidi.API_UNIX_JACK, name="Spieler"),
                          "Melvora:Eingang", "Tasten")
    jack.wait_for_connection("Spieler:Tasten", "Melvora:Eingang")
    for message in note_messages([60, 64, 67], 0x90, 100):
        sender.send_message(message)
    screen.expect(lit=["c'"], what="C played")
    assert receive(receiver, 1, timeout=0.8) == []

    # Closing the window lets go of the keys still down.
    program.click(KEY_PART_POINT[15])  # A: the C played took "Moll" away, so a alone
    program.send_close_request()
    assert program.wait_exit(10) == 0
    got = heard(jack, receiver, 2)
    assert [m for m, _ in got] == [[0x90, 45, 100], [0x80, 45, 64]]
    assert got[1][1] < 0.25, "let go by the timer, not at exit"
    assert program.stderr_text() == ""


def test_without_a_midi_server_the_program_runs_and_says_so(program_path, xserver, screen_of,
                                                            tmp_path):
    env = xserver.env()
    env.update(JACK_DEFAULT_SERVER="melvora-none", JACK_NO_START_SERVER="1",
               XDG_CONFIG_HOME=config_home(tmp_path, "false"))
    program = Program(program_path, xserver, WINDOW_TITLE, env=env)
    try:
        screen = screen_of(program)
        screen.expect(lit=[], yellow=False, what="start-up")
        program.click(KEY_PART_POINT[7])
        image = screen.expect(lit=["e"], what="e clicked")
        status = list(image.pixels(MIDI_STATUS_RECT))
        assert any(is_dark(p) for p in status), "no MIDI status shown"
        assert len(program.stderr_text().splitlines()) <= 1
    finally:
        close_gracefully(program)

    # The same place reads otherwise once a MIDI server is there.
    with JackServer() as jack:
        env = jack.client_env(xserver.env())
        env["XDG_CONFIG_HOME"] = config_home(tmp_path, "false")
        program = Program(program_path, xserver, WINDOW_TITLE, env=env)
        try:
            jack.wait_for_port("Melvora:Eingang")
            time.sleep(0.3)
            other = list(screen_of(program).grab().pixels(MIDI_STATUS_RECT))
            assert other != status
        finally:
            close_gracefully(program)
        jack.stopped_cleanly()


def test_the_button_opens_the_dialog_and_cancel_keeps_everything(jack, midi_program, tmp_path):
    """"MIDI…" opens "MIDI-Verbindung" over the window; Escape closes it and nothing is saved."""
    program = midi_program()
    conf = tmp_path / "config" / "Melvora" / "Melvora.conf"
    before = conf.read_bytes()
    program.click((600 + 95 // 2, 281 + 26 // 2))

    def dialog():
        found = []
        for w in program.windows():
            try:
                if w.get_wm_name() == "MIDI-Verbindung":
                    found.append(w)
            except XError:
                pass  # a window that went away while we looked
        return found

    assert poll(dialog, 10), "no dialog MIDI-Verbindung"
    program.keys(["Escape"])
    assert poll(lambda: not dialog(), 10), "the dialog stayed open"
    assert program.running()
    assert conf.read_bytes() == before


def test_a_killed_server_leaves_nothing_behind():
    """JACK's registry has room for eight servers on the machine, and a killed jackd keeps its
    place there and its files in /dev/shm: the server's stop clears them, and says what
    happened."""
    server = JackServer()
    name = server.name
    os.kill(server.proc.pid, signal.SIGKILL)
    problem = server.close()
    assert problem and "gone before its stop" in problem and "code -9" in problem, problem
    assert [e for e in jack_registry.entries() if f":{name}:".encode() in e[2]] == []
    assert [f for f in os.listdir(jack_registry.SHM) if name in f] == []
