"""Sound beside a private JACK server: FluidSynth's JACK client when JACK is the only sound
server, and "Ton" with the one-finger keys sent over JACK MIDI while the family list takes and
leaves the focus. These run with the MIDI tests, one JACK server at a time."""
import time

import numpy as np

from screen import BRAND_BOX_CLICK, KEY_PART_POINT, RESULT_FIELDS, WINDOW_TITLE
from support.program import Program
from support.pulse import RATE, PulseServer, Recording
from support.service import poll
from test_sound import LOAD_TIMEOUT, SOUND_BOX_CLICK, onsets, sounds_heard

SETTINGS = """[MIDI]
source=
destination=
inputChannel=0
outputChannel=1
sendKeys=true

[Ton]
an={sound}
"""
PORT_TIMEOUT = 20.0


def settings_home(tmp_path, sound):
    folder = tmp_path / "config"
    (folder / "Melvora").mkdir(parents=True, exist_ok=True)
    (folder / "Melvora" / "Melvora.conf").write_text(SETTINGS.format(sound=sound))
    return str(folder)


def close_gracefully(program):
    """As a user closes the window: the program leaves JACK in order (a client killed under a
    JACK server can take the server with it)."""
    if program.running():
        program.send_close_request()
        if program.wait_exit(10) is None:
            program.close()


def connections(jack):
    """Each port of the server with the ports it is connected to, as the server's observer
    reads them (a jack_lsp a question would come and go while the program opens its clients)."""
    return {port: jack.observer.connections(port) for port in jack.ports()}


def loudness(samples, frame=0.1):
    """The RMS of each tenth of a second, for a failure's message."""
    n = int(frame * RATE)
    return [round(float(np.sqrt(np.mean(samples[i:i + n] ** 2))), 1)
            for i in range(0, len(samples) - n + 1, n)]


def fields(image):
    return {name: list(image.pixels(rect)) for name, rect in RESULT_FIELDS.items()}


def synthesizer_ports(graph):
    return sorted(p for p in graph if p.endswith((":left", ":right")))


def test_under_jack_the_synthesizer_is_melvora_and_plays_into_the_system(
        program_path, xserver, jack, tmp_path, request):
    env = jack.client_env(xserver.env())
    # JACK is the only sound server: PulseAudio and ALSA reach nothing.
    env.update(PULSE_SERVER=f"unix:{tmp_path / 'no-pulse'}", ALSA_CONFIG_PATH="/dev/null",
               XDG_CONFIG_HOME=settings_home(tmp_path, "false"))
    program = Program(program_path, xserver, WINDOW_TITLE, env=env)
    request.addfinalizer(lambda: close_gracefully(program))
    program.click(SOUND_BOX_CLICK)
    assert poll(lambda: len(synthesizer_ports(connections(jack))) == 2, PORT_TIMEOUT), \
        f"no synthesizer ports: {connections(jack)}; stderr {program.stderr_text()!r}"
    graph = connections(jack)
    left, right = synthesizer_ports(graph)
    client = left.split(":")[0]
    # A name of its own: "Melvora" stays the MIDI ports'.
    assert client == "Melvora-Ton", graph
    assert right == f"{client}:right"
    assert not any(p.startswith("fluidsynth") for p in graph), graph
    assert poll(lambda: connections(jack)[left] == ["system:playback_1"] and
                connections(jack)[right] == ["system:playback_2"], 5.0), connections(jack)
    assert program.stderr_text() == ""


def test_a_tab_over_the_family_list_plays_and_sends_nothing(program_path, xserver, jack,
                                                            tmp_path, request):
    pulse = PulseServer()
    request.addfinalizer(pulse.close)
    env = pulse.client_env(jack.client_env(xserver.env()))
    env["XDG_CONFIG_HOME"] = settings_home(tmp_path, "true")
    program = Program(program_path, xserver, WINDOW_TITLE, env=env)
    request.addfinalizer(lambda: close_gracefully(program))
    assert poll(lambda: "FluidSynth" in pulse.sink_inputs(), LOAD_TIMEOUT), \
        f"no stream reached the server; stderr: {program.stderr_text()!r}"
    output = poll(lambda: [p for p in connections(jack) if p.startswith("Melvora") and
                           p.endswith(":Ausgang")], PORT_TIMEOUT)
    assert len(output) == 1, connections(jack)
    receiver = jack.listener("Begleitung", "Ohr", connect=output[0])
    jack.wait_for_connection(output[0], "Begleitung:Ohr")

    # A click sounds and is sent; the first chord over the new connection arrives whole.
    program.click(KEY_PART_POINT[7])  # e
    assert len(receiver.receive(1, timeout=2.0)) == 1, \
        f"nothing came out of the program's MIDI output; {jack.state()}"
    time.sleep(4.5)  # the chord, its release and the piano's long fade, and its key let go
    receiver.receive(10**6, timeout=0)
    before = fields(program.grab())

    # The focus onto the family list and away, its list opened and closed: each runs the
    # window's control cycle, which leaves the chord as it was.
    recording = Recording(pulse)
    time.sleep(0.3)
    program.click(BRAND_BOX_CLICK)  # takes the focus and opens the list
    assert poll(program.popup_shown, 5.0), "the family list did not open"
    program.keys(["Escape"])
    assert poll(lambda: not program.popup_shown(), 5.0), "the family list did not close"
    program.keys(["Tab", "shift+Tab", "shift+Tab"])  # to the keyboard picture, back, to 7th.
    time.sleep(2.0)
    samples = np.frombuffer(recording.stop(), dtype="<i2").astype(float)
    got = receiver.receive(1, timeout=0.5)
    assert got == [], f"sent {got}"
    assert onsets(samples) == [], f"a sound was heard: {loudness(samples)}"
    assert fields(program.grab()) == before, "the chord on screen changed"

    # And the same key again sounds again: the user asked for it.
    assert len(sounds_heard(pulse, program, KEY_PART_POINT[7])) == 1, "the key again is silent"
    assert [m for m, _ in receiver.receive(2)] == [[0x90, 40, 100], [0x80, 40, 64]]
    assert program.stderr_text() == ""
