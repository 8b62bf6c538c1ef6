"""MIDI through a private JACK server: chords played into "Melvora:Eingang" light their keys and
write their texts as clicks do; chords clicked on screen come out of the program's output as the
one-finger keys and are let go; with no MIDI server the program runs and says so."""
import os
import signal
import subprocess
import sys
import time

import pytest
from Xlib.error import XError

from screen import (RESULT_FIELDS, WINDOW_TITLE, KEY_PART_POINT, YAMAHA, CASIO, ROLAND, HONER,
                    BLACK_KEYS, BLACK_LIT, BLACK_NORMAL, WHITE_LIT, WHITE_NORMAL, is_dark,
                    key_colours)
from support import jack_registry
from support.jack import JackServer, realtime_options
from support.program import Program
from support.service import poll

MIDI_STATUS_RECT = (600, 235, 95, 44)
def config_home(tmp_path, send, source="", destination="", channel="0"):
    """A settings folder with a MIDI choice; channel None leaves the input channel unsaid."""
    folder = tmp_path / "config"
    (folder / "Melvora").mkdir(parents=True, exist_ok=True)
    lines = ["[MIDI]", f"source={source}", f"destination={destination}", "outputChannel=1",
             f"sendKeys={send}"]
    if channel is not None:
        lines.append(f"inputChannel={channel}")
    (folder / "Melvora" / "Melvora.conf").write_text("\n".join(lines) + "\n")
    return str(folder)


@pytest.fixture
def midi_program(program_path, xserver, jack, tmp_path):
    """The program on the test's X server and JACK server, sending keys when asked."""
    started = []

    def start(send=False, **choice):
        env = jack.client_env(xserver.env())
        env["XDG_CONFIG_HOME"] = config_home(tmp_path, "true" if send else "false", **choice)
        program = Program(program_path, xserver, WINDOW_TITLE, env=env)
        started.append(program)
        jack.wait_for_port("Melvora:Eingang")
        own_output(jack)
        return program

    yield start
    for program in started:
        close_gracefully(program)


def keyboard_into_program(jack):
    """A keyboard "Spieler:Tasten" connected to the program's input, once the connection carries
    events."""
    sender = jack.keyboard("Spieler", "Tasten", connect="Melvora:Eingang")
    jack.wait_for_connection("Spieler:Tasten", "Melvora:Eingang")
    return sender


def close_gracefully(program):
    """Closes the window as a user does, so that the program leaves JACK in order; a client
    killed under it can take the server with it."""
    if program.running():
        program.send_close_request()
        if program.wait_exit(10) is None:
            program.close()


def own_output(jack, timeout=10.0):
    """The program's output port ("Melvora:Ausgang"; a second instance's client would be
    "Melvora-01"); it is there once the program has opened MIDI."""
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
    got = receiver.receive(count)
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
    sender = keyboard_into_program(jack)
    family = YAMAHA
    for what, wanted_family, notes, lit, part in PLAYED:
        if wanted_family != family:
            screen.choose_family(family, wanted_family)
            family = wanted_family
        for message in note_messages(notes, 0x90, 100):
            sender.send(message)
        played = screen.expect(lit=lit, what=what)
        for message in note_messages(notes, 0x80, 0):
            sender.send(message)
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
        sender.send(message)
    time.sleep(0.5)
    after = screen.expect(lit=["c", "d", "e", "f"], what="no chord")
    assert fields(after) == fields(before)
    assert list(after.pixels(MIDI_STATUS_RECT)) != list(before.pixels(MIDI_STATUS_RECT)), \
        "the status does not tell that no chord was found"
    assert program.stderr_text() == ""


def test_clicked_chords_arrive_as_their_keys(jack, midi_program, screen_of):
    program = midi_program(send=True)
    screen = screen_of(program)
    screen.expect(lit=[], yellow=False, what="start-up")
    receiver = jack.listener("Begleitung", "Ohr", connect=own_output(jack))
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
    sender = keyboard_into_program(jack)
    for message in note_messages([60, 64, 67], 0x90, 100):
        sender.send(message)
    screen.expect(lit=["c'"], what="C played")
    assert receiver.receive(1, timeout=0.8) == []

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


def mapped(program, name):
    """Whether a file of that name is mapped into the program (a library it loaded)."""
    with open(f"/proc/{program.proc.pid}/maps") as f:
        return name in f.read()


def test_a_jack_server_started_after_the_program_is_found(program_path, xserver, screen_of,
                                                           tmp_path):
    """A choice remembered and no MIDI system at start-up (the user starts qjackctl after the
    program): the status names the chosen port missing, one line says so, nothing of MIDI is
    loaded; the server started then is found within seconds and the port connected, as if it
    had been there from the start."""
    jack = JackServer(started=False)
    player = None
    env = jack.client_env(xserver.env())
    env["XDG_CONFIG_HOME"] = config_home(tmp_path, "false", source="Spieler:Tasten")
    program = Program(program_path, xserver, WINDOW_TITLE, env=env)
    try:
        screen = screen_of(program)
        screen.expect(lit=[], yellow=False, what="start-up")
        missing = status_pixels(screen)
        assert any(is_dark(p) for p in missing), "no MIDI status shown"
        time.sleep(2.5)  # the machine is looked at a few times meanwhile
        assert not mapped(program, "melvora-midi") and not mapped(program, "libjack"), \
            "the MIDI libraries were loaded with no MIDI system there"
        jack.start_again()
        up = time.monotonic()
        jack.wait_for_port("Melvora:Eingang", timeout=10)
        took = time.monotonic() - up
        assert took <= 3.0, f"found {took:.2f} s after the server was up"
        player = jack.keyboard("Spieler", "Tasten")
        jack.wait_for_connection(player.name, "Melvora:Eingang", timeout=5)
        assert poll(lambda: status_pixels(screen) != missing, 5), "the status still says missing"
        player.send(*note_messages([50, 53, 57], 0x90, 100))
        screen.expect(lit=["cis", "d"], what="Dm from a player on the server started later")
        # The port gone now reads as it did at start-up: "MIDI: Spieler:Tasten fehlt".
        player.kill()
        assert poll(lambda: status_pixels(screen) == missing, 5), \
            "the start-up status was not the port's missing"
        lines = program.stderr_text().splitlines()
        assert len(lines) == 1 and lines[0].startswith("melvora: MIDI"), lines
    finally:
        if player:
            player.close()
        close_gracefully(program)
        jack.close()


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


@pytest.fixture
def players(jack):
    """Keyboards "Spieler:Tasten" in processes of their own, not connected by the test."""
    return lambda: jack.keyboard("Spieler", "Tasten")


def status_pixels(screen):
    return list(screen.grab().pixels(MIDI_STATUS_RECT))


def settled_grab(screen, unlike, what, timeout=5.0):
    """The window once it differs from `unlike` and stays the same in two grabs in a row."""
    last = {"data": None}

    def probe():
        data = screen.grab().data
        stable = data == last["data"] and data != unlike
        last["data"] = data
        return data if stable else None

    data = poll(probe, timeout, interval=0.05)
    assert data is not None, f"{what}: the window did not change"
    return data


# Chords let go in different orders and paces: the window stays as the chord left it, in each
# family. Gaps are the seconds between one key coming up and the next.
RELEASES = [
    ("A minor, the top first, then 30 and 60 ms", [57, 60, 64], [64, 60, 57], [0.03, 0.06]),
    ("A minor, all at once from the bottom", [57, 60, 64], [57, 60, 64], [0, 0]),
    ("G7 note by note", [55, 59, 62, 65], [65, 62, 59, 55], [0.05, 0.05, 0.05]),
    ("F over a bass C, the right hand first", [48, 65, 69, 72], [65, 69, 72, 48],
     [0.01, 0.01, 0.15]),
]


def test_letting_go_changes_nothing(jack, midi_program, screen_of):
    program = midi_program()
    screen = screen_of(program)
    screen.expect(lit=[], yellow=False, what="start-up")
    sender = keyboard_into_program(jack)
    family = YAMAHA
    for wanted in (YAMAHA, CASIO, ROLAND, HONER):
        screen.choose_family(family, wanted)
        family = wanted
        for what, notes, order, gaps in RELEASES:
            what = f"{what} (family {family})"
            program.click(KEY_PART_POINT[7])  # e: a chord none of these is
            clicked = settled_grab(screen, None, f"{what}: e clicked")
            for message in note_messages(notes, 0x90, 100):
                sender.send(message)
            played = settled_grab(screen, clicked, f"{what}: played")
            for note, gap in zip(order, gaps + [0]):
                sender.send([0x80, note, 0])
                time.sleep(gap)
            time.sleep(0.3)
            assert screen.grab().data == played, f"{what}: letting go changed the window"
    assert program.stderr_text() == ""


def test_a_chord_over_a_held_bass_is_taken(jack, midi_program, screen_of):
    program = midi_program()
    screen = screen_of(program)
    screen.expect(lit=[], yellow=False, what="start-up")
    sender = keyboard_into_program(jack)
    sender.send([0x90, 48, 90])  # the left hand holds c
    time.sleep(0.2)
    before = status_pixels(screen)
    for message in note_messages([55, 59, 62, 65], 0x90, 100):
        sender.send(message)
    screen.expect(lit=["f", "g"], what="G7 over a held c")
    assert status_pixels(screen) != before, "the status does not say what was left out"


def test_an_unterminated_system_exclusive_leaves_the_input_listening(jack, midi_program,
                                                                     screen_of):
    program = midi_program()
    screen = screen_of(program)
    screen.expect(lit=[], yellow=False, what="start-up")
    sender = keyboard_into_program(jack)
    sender.send([0xF0, 0x7E, 0x01])
    for message in note_messages([50, 53, 57], 0x90, 100):  # D minor
        sender.send(message)
    screen.expect(lit=["cis", "d"], what="Dm after a cut system exclusive")
    assert program.stderr_text() == ""


def test_drums_on_channel_ten_are_left_out_by_default(jack, midi_program, screen_of):
    program = midi_program(channel=None)
    screen = screen_of(program)
    screen.expect(lit=[], yellow=False, what="start-up")
    sender = keyboard_into_program(jack)
    sender.send([0x99, 36, 100])  # bass drum and hi-hat on the drums' channel
    sender.send([0x99, 42, 100])
    for message in note_messages([57, 60, 64], 0x90, 100):  # A minor
        sender.send(message)
    screen.expect(lit=["gis", "a"], what="Am with drums")


def test_the_status_names_a_program_connected_from_outside(jack, midi_program, screen_of,
                                                           players):
    player = players()
    chosen = midi_program(source=player.name)
    jack.wait_for_connection(player.name, "Melvora:Eingang")
    time.sleep(0.3)
    named = status_pixels(screen_of(chosen))
    close_gracefully(chosen)

    program = midi_program()
    screen = screen_of(program)
    time.sleep(0.3)
    unconnected = status_pixels(screen)
    assert unconnected != named
    subprocess.run(["jack_connect", player.name, "Melvora:Eingang"], env=jack.env, check=True,
                   timeout=10)
    assert poll(lambda: status_pixels(screen) == named, 5), \
        "the status does not name the program connected from outside"


# The ways a chosen keyboard goes away: its program crashes (the process killed), quits in order
# (its JACK client closed, as a soft keyboard or a bridge to a USB keyboard does when the device
# goes), or stays and takes its port away. Each time a C is held down when it goes, and comes back
# to play A minor.
GOING = ["killed", "closed in order", "port removed"]
C_HELD, A_MINOR = [48, 52, 55], [57, 60, 64]


def go_and_come_back(players, player, how):
    """Takes the keyboard away as `how` says; returns a function that brings it back and
    returns it."""
    if how == "port removed":
        player.remove_port()
        return lambda: (player.add_port(), player)[1]
    if how == "killed":
        player.kill()
    else:
        player.close()
    return players


def test_a_source_that_goes_away_reads_missing_and_comes_back_within_a_second(
        jack, midi_program, screen_of, players):
    """However the chosen keyboard goes, the status names it missing and it is connected again
    within a second of its port's return; the keys it held when it went count as let go, so
    the first chord after its return is read alone."""
    program = midi_program(source="Spieler:Tasten")
    screen = screen_of(program)
    screen.expect(lit=[], yellow=False, what="start-up")
    time.sleep(0.3)
    missing = status_pixels(screen)  # "MIDI: Spieler:Tasten fehlt", the keyboard not yet there
    player = players()
    jack.wait_for_connection(player.name, "Melvora:Eingang", timeout=5)
    assert poll(lambda: status_pixels(screen) != missing, 5), "the status still says missing"
    connected = status_pixels(screen)
    rows, wrong = [], []
    for how in GOING:
        player.send(*note_messages(C_HELD, 0x90, 100))
        screen.expect(lit=["c'"], what=f"C held before the keyboard is {how}")
        gone = time.monotonic()
        come_back = go_and_come_back(players, player, how)
        said = poll(lambda: status_pixels(screen) == missing, 5)
        said_after = time.monotonic() - gone
        player = come_back()
        back = time.monotonic()
        joined = poll(lambda: "Melvora:Eingang" in jack.observer.connections(player.name), 5,
                      interval=0.01)
        took = time.monotonic() - back if joined else None
        shown = poll(lambda: status_pixels(screen) == connected, 5)
        player.send(*note_messages(A_MINOR, 0x90, 100))
        try:
            screen.expect(lit=["gis", "a"], what=f"Am after the keyboard {how} came back")
            chord = "Am"
        except AssertionError:
            chord = ",".join(lit_keys(screen.grab()) or ("?",))
        player.send(*note_messages(A_MINOR, 0x80, 0))
        ok = said and took is not None and took <= 1.0 and shown and chord == "Am"
        rows.append((how, f"{said_after * 1000:.0f}" if said else "nie",
                     f"{took * 1000:.0f}" if took is not None else "nicht in 5 s",
                     "ja" if shown else "nein", chord, "ok" if ok else "FALSCH"))
        if not ok:
            wrong.append(f"{how}: {rows[-1]}")
    table("A chosen keyboard going away with C held, and coming back to play Am",
          ("gone by", "\"fehlt\" after ms", "connected again after ms", "status as before",
           "chord after return", "result"), rows)
    assert not wrong, "; ".join(wrong)
    assert program.stderr_text() == ""


def test_a_missing_keyboard_beside_another_sender_is_said_with_it(jack, midi_program, screen_of):
    """The chosen keyboard is not there, and a sequencer connected from outside plays into the
    input: the status says more than the keyboard missing ("MIDI: Spieler:Tasten fehlt;
    +1 andere"), and the sequencer's chords are taken meanwhile."""
    program = midi_program(source="Spieler:Tasten")
    screen = screen_of(program)
    screen.expect(lit=[], yellow=False, what="start-up")
    time.sleep(0.3)
    missing = status_pixels(screen)
    sequencer = jack.keyboard("Sequenzer", "Spur", connect="Melvora:Eingang")
    jack.wait_for_connection(sequencer.name, "Melvora:Eingang")
    assert poll(lambda: status_pixels(screen) != missing, 5), \
        "the status says only that the keyboard is missing"
    sequencer.send(*note_messages([50, 53, 57], 0x90, 100))
    screen.expect(lit=["cis", "d"], what="Dm from the sequencer beside the missing keyboard")
    assert program.stderr_text() == ""


def test_a_jack_server_killed_and_started_again_is_found_again(jack, midi_program, screen_of):
    program = midi_program()
    screen = screen_of(program)
    screen.expect(lit=[], yellow=False, what="start-up")
    before = status_pixels(screen)
    jack.kill()
    assert poll(lambda: status_pixels(screen) != before, 2), "the loss is not said at once"
    jack.start_again()
    jack.wait_for_port("Melvora:Eingang", timeout=5)
    own_output(jack)
    assert poll(lambda: status_pixels(screen) == before, 5), "the status did not come back"
    sender = keyboard_into_program(jack)
    for message in note_messages([50, 53, 57], 0x90, 100):
        sender.send(message)
    screen.expect(lit=["cis", "d"], what="Dm after the server came back")
    lines = program.stderr_text().splitlines()
    assert len(lines) == 1 and lines[0].startswith("melvora: MIDI: JACK-Server"), lines


def sending_program(jack, midi_program, screen_of):
    """The program sending keys to a receiver chosen as its destination, with the receiver's
    start-up checked (nothing sent) and its connection seen to carry notes."""
    receiver = jack.listener("Begleitung", "Ohr")
    program = midi_program(send=True, destination="Begleitung:Ohr")
    screen = screen_of(program)
    jack.wait_for_connection(own_output(jack), "Begleitung:Ohr")
    screen.expect(lit=[], yellow=False, what="start-up")
    time.sleep(0.5)
    assert receiver.receive(1, timeout=0.5) == [], "something was sent at start-up"
    # The first chord over the new connection must arrive whole, as every later one.
    program.click(KEY_PART_POINT[1])
    assert len(receiver.receive(1, timeout=2.0)) == 1, \
        f"nothing came out of the program's MIDI output; {jack.state()}"
    time.sleep(0.6)
    receiver.receive(10**6, timeout=0)
    return program, receiver


def expect_g_let_go_at_once(receiver):
    got = receiver.receive(2)
    assert [m for m, _ in got] == [[0x90, 43, 100], [0x80, 43, 64]]
    assert got[1][1] < 0.25, "let go by the timer, not at the end"


@pytest.mark.parametrize("number", [signal.SIGTERM, signal.SIGINT, signal.SIGHUP],
                         ids=["SIGTERM", "SIGINT", "SIGHUP"])
def test_a_signal_lets_go_of_the_keys_sent(jack, midi_program, screen_of, number):
    program, receiver = sending_program(jack, midi_program, screen_of)
    program.click(KEY_PART_POINT[12])  # g: note 43
    os.kill(program.proc.pid, number)
    assert program.wait_exit(10) == -number, "not ended by the signal"
    expect_g_let_go_at_once(receiver)
    assert program.stderr_text() == ""


def test_a_lost_display_still_lets_go_of_the_keys_sent(jack, midi_program, screen_of, xserver):
    """With its display connection gone Qt ends the process with exit(1), past the window's
    close."""
    program, receiver = sending_program(jack, midi_program, screen_of)
    program.click(KEY_PART_POINT[12])
    subprocess.run(["xdotool", "windowkill", str(program.window.id)], env=xserver.env(),
                   check=True, timeout=10)
    assert program.wait_exit(10) == 1
    expect_g_let_go_at_once(receiver)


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


def left_by(name):
    """What server `name` has in JACK's registry and in /dev/shm."""
    return ([e for e in jack_registry.entries() if f":{name}:".encode() in e[2]],
            [f for f in os.listdir(jack_registry.SHM) if name in f])


def test_what_a_killed_server_left_stays_while_its_test_runs():
    """Another test process (a helper of the test, or the guard of one that ended) clears what
    dead servers of the tests left whenever it starts a server of its own; what the killed
    server of a test that still runs left (the socket the program's look at a MIDI system sees)
    stays until that test stops it."""
    server = JackServer()
    name = server.name
    os.kill(server.proc.pid, signal.SIGKILL)
    server.proc.wait()
    entries, files = left_by(name)
    assert entries and f"jack_{name}_{os.getuid()}_0" in files
    support = os.path.dirname(os.path.dirname(jack_registry.__file__))
    subprocess.run([sys.executable, "-c", "import sys; sys.path.insert(0, sys.argv[1]); "
                    "from support import jack_registry; jack_registry.forget_dead_servers()",
                    support], check=True, timeout=30)
    assert left_by(name) == (entries, files)
    server.close()
    assert left_by(name) == ([], [])


def test_a_registry_lock_without_a_registry_file_is_an_empty_registry(monkeypatch, tmp_path):
    """JACK's registry is a file in /dev/shm, its lock a SysV semaphore: where the two are not
    private alike (a /dev/shm of its own beside the IPC of other JACK servers), the lock is there
    and the file is not. No server is registered then, and what a dead server of the tests left
    in /dev/shm is still cleared."""
    JackServer().stopped_cleanly()  # from now on the lock exists
    monkeypatch.setattr(jack_registry, "REGISTRY", str(tmp_path / "jack-shm-registry"))
    name = jack_registry.new_name()
    left = os.path.join(jack_registry.SHM, f"jack_{name}_{os.getuid()}_0")
    open(left, "w").close()
    jack_registry.forget_dead_servers(own=[name])
    assert jack_registry.entries() == []
    assert not os.path.exists(left)


# -- Chords played as people play them, the timing kept by the sending client: legato changes,
# rolled chords and a melody over a held chord, at JACK's default period and at a short one.

PERIODS = ["1024", "256"]


def timed_player(jack):
    """A keyboard that plays whole schedules at their times (MidiPeer.play), so that the pauses
    between the keys are the sender's and not the test's. It runs with real-time scheduling
    where this user may have it, as JACK's clients do (see realtime_options): on a machine busy
    with other work a plain process is woken late."""
    realtime = ["chrt", "-f", "10"] if "--realtime" in realtime_options() else []
    return jack.keyboard("Spieler", "Tasten", realtime=realtime)


@pytest.fixture(autouse=True)
def _jack_period(request, monkeypatch):
    """A test parametrised on `period` gets a JACK server with that many frames a period: set
    before the server fixture starts it (autouse fixtures come first)."""
    callspec = getattr(request.node, "callspec", None)
    if callspec is not None and "period" in callspec.params:
        monkeypatch.setenv("MELVORA_JACK_PERIOD", callspec.params["period"])


@pytest.fixture
def timed_keyboard(jack, midi_program, screen_of):
    """The program with a timed player chosen as its input: (program, screen, player)."""
    player = timed_player(jack)
    program = midi_program(source=player.name)
    jack.wait_for_connection(player.name, "Melvora:Eingang")
    screen = screen_of(program)
    screen.expect(lit=[], yellow=False, what="start-up")
    return program, screen, player


def lit_keys(image):
    """The keys shown lit, or None for a picture caught half drawn (a key neither lit nor not)."""
    lit = []
    for key, colours in key_colours(image).items():
        want = (BLACK_LIT, BLACK_NORMAL) if key in BLACK_KEYS else (WHITE_LIT, WHITE_NORMAL)
        if all(c == want[0] for c in colours):
            lit.append(key)
        elif not all(c == want[1] for c in colours):
            return None
    return tuple(lit)


def watch(screen, player, schedule, lead=150, after=0.3):
    """Plays the schedule, `lead` ms from now, and watches the keyboard while it plays and `after`
    seconds more: the lit keys the window showed, in order from the keys lit before, each
    counted once it was seen in two grabs in a row."""
    seen, last = [lit_keys(screen.grab())], None
    player.play([(at + lead, message) for at, message in schedule])
    end = time.monotonic() + (lead + schedule[-1][0]) / 1000 + after
    while time.monotonic() < end:
        lit = lit_keys(screen.grab())
        if lit is not None and lit == last and seen[-1] != lit:
            seen.append(lit)
        last = lit
    late = player.done()
    assert late < 10, f"the sender was {late:.1f} ms late: the timing was not kept"
    return seen


def neutral(screen, player):
    """E major struck at once, a chord none of the tables plays; the keys it lights."""
    return struck(screen, player, [52, 56, 59])


def struck(screen, player, notes):
    """The keys the window lights for `notes` struck at once (and let go)."""
    schedule = [(0, [0x90, n, 100]) for n in notes] + [(150, [0x80, n, 0]) for n in notes]
    seen = watch(screen, player, schedule, after=0.2)
    assert len(seen) > 1, f"{notes} struck at once changed nothing"
    return seen[-1]


def table(title, header, rows):
    """Prints the results as a small table in the test's output."""
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    line = lambda r: "  ".join(str(v).ljust(w) for v, w in zip(r, widths))  # noqa: E731
    print(f"\n{title}\n{line(header)}\n" + "\n".join(line(r) for r in rows))


CHORDS = {"C": [48, 52, 55], "Am": [57, 60, 64], "F": [53, 57, 60], "Dm": [50, 53, 57],
          "G": [55, 59, 62], "G7": [55, 59, 62, 65], "Am-low": [45, 48, 52], "G7-low": [43, 47, 50, 53],
          "Dm7": [50, 53, 57, 60]}
# From, the keys pressed, the keys let go after the overlap (common tones stay down), to.
LEGATO = [("C", [57], [55], "Am"), ("F", [62], [60], "Dm"), ("Am", [65], [64], "F"),
          ("G", [60, 64], [59, 62], "C"), ("Dm", [55, 59], [57], "G7"),
          ("G7", [60, 64], [59, 62, 65], "C")]
OVERLAPS = [0, 30, 60, 100, 150]


@pytest.mark.parametrize("period", PERIODS)
def test_legato_changes_show_the_new_chord_once(timed_keyboard, period):
    program, screen, player = timed_keyboard
    refs = {name: struck(screen, player, CHORDS[name]) for name in ("C", "Am", "F", "Dm", "G",
                                                                    "G7")}
    rows, wrong = [], []
    for start, pressed, released, to in LEGATO:
        old = CHORDS[start]
        for overlap in OVERLAPS:
            e = neutral(screen, player)
            schedule = ([(0, [0x90, n, 100]) for n in old] +
                        [(600, [0x90, n, 100]) for n in pressed] +
                        [(600 + overlap, [0x80, n, 0]) for n in released] +
                        [(1100, [0x80, n, 0]) for n in sorted(set(old + pressed))])
            seen = watch(screen, player, schedule)
            want = [e, refs[start], refs[to]]
            ok = seen == want
            rows.append((f"{start} -> {to}", overlap, " | ".join(",".join(s) for s in seen[1:]),
                         "ok" if ok else "FALSCH"))
            if not ok:
                wrong.append(f"{start} -> {to} at {overlap} ms: {seen} instead of {want}")
    table(f"Legato changes (YAMAHA/Technics, {period} frames a period)",
          ("change", "overlap ms", "lit keys shown in turn", "result"), rows)
    assert not wrong, "; ".join(wrong)


ROLLS = ["C", "G7-low", "Am-low", "Dm7"]
GAPS = [0, 20, 35, 45, 60, 80]


@pytest.mark.parametrize("period", PERIODS)
def test_rolled_chords_show_only_the_whole_chord(timed_keyboard, period):
    program, screen, player = timed_keyboard
    rows, wrong = [], []
    for name in ROLLS:
        notes = CHORDS[name]
        ref = struck(screen, player, notes)
        for gap in GAPS:
            e = neutral(screen, player)
            schedule = ([(i * gap, [0x90, n, 100]) for i, n in enumerate(notes)] +
                        [(650, [0x80, n, 0]) for n in notes])
            seen = watch(screen, player, schedule)
            ok = seen == [e, ref]
            rows.append((name.split("-")[0], gap, " | ".join(",".join(s) for s in seen[1:]),
                         "ok" if ok else "FALSCH"))
            if not ok:
                wrong.append(f"{name} rolled at {gap} ms: {seen} instead of {[e, ref]}")
    table(f"Rolled chords (YAMAHA/Technics, {period} frames a period)",
          ("chord", "gap ms", "lit keys shown in turn", "result"), rows)
    assert not wrong, "; ".join(wrong)


MELODY = [76, 79, 81, 79, 77, 76, 74, 72, 71, 72]  # e'' g'' a'' g'' f'' e'' d'' c'' h' c''
# Milliseconds from one note to the next, and how long each is still down after the next.
MELODY_PACES = [(250, -30), (250, 20), (120, -10), (120, 30)]


@pytest.mark.parametrize("period", PERIODS)
def test_a_melody_over_a_held_chord_leaves_it(timed_keyboard, period):
    program, screen, player = timed_keyboard
    ref = struck(screen, player, CHORDS["C"])
    rows, wrong = [], []
    for step, overlap in MELODY_PACES:
        e = neutral(screen, player)
        schedule = [(0, [0x90, n, 100]) for n in CHORDS["C"]]
        for i, note in enumerate(MELODY):
            schedule += [(500 + i * step, [0x90, note, 100]),
                         (500 + (i + 1) * step + overlap, [0x80, note, 0])]
        end = 500 + len(MELODY) * step + 300
        schedule = sorted(schedule + [(end, [0x80, n, 0]) for n in CHORDS["C"]],
                          key=lambda m: m[0])
        seen = watch(screen, player, schedule)
        ok = seen == [e, ref]
        changed = max(0, len(seen) - 2)
        rows.append((step, overlap, f"{changed} of {len(MELODY)}",
                     " | ".join(",".join(s) for s in seen[1:]), "ok" if ok else "FALSCH"))
        if not ok:
            wrong.append(f"melody at {step} ms, overlap {overlap}: {seen}")
    table(f"Melody e'' g'' a'' g'' f'' e'' d'' c'' h' c'' over a held C (YAMAHA/Technics, "
          f"{period} frames a period)",
          ("ms a note", "overlap ms", "chord changed", "lit keys shown in turn", "result"), rows)
    assert not wrong, "; ".join(wrong)
