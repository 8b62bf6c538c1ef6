"""Sound: "Ton" ticked, chords clicked, and what a private PulseAudio server received, read back
as pitches; and the program without any sound server."""
import os
import subprocess
import time

import numpy as np
import pytest

from screen import KEY_PART_POINT, WINDOW_TITLE, is_dark
from support.program import Program
from support.pulse import RATE, SINK, PulseServer, Recording
from support.service import poll

SOUND_BOX = (600, 317, 95, 26)
SOUND_BOX_CLICK = (600 + 8, 317 + 13)  # on the check mark square
SOUND_STATUS = (600, 345, 95, 44)
OPTION_CLICK = {"Moll": (520, 45), "7th.": (520, 95)}
LOAD_TIMEOUT = 20.0  # seconds for the synthesizer to load and its stream to appear
CHORD_GAP = 2.3      # seconds between chords: 1.2 s of sound, its release, some silence
# How much stronger every note of a chord is than any foreign semitone. On an idle machine the
# weakest note stands out by 100 times and more; on a busy one the program's audio can come late
# (the server then plays silence, cut out before the analysis), which smears one stretch or other.
STANDS_OUT = 5.0
# The stretches looked at (seconds after the chord began), while a piano's fundamentals are
# strong; the chord passes when one of them shows it.
STRETCHES = [(0.05, 0.45), (0.2, 0.6), (0.35, 0.75)]

# What is clicked (on YAMAHA/Technics), and the chord's notes written out (C3 = MIDI 48).
CHORD_STEPS = [
    ("key e", KEY_PART_POINT[7], [52, 56, 59]),         # E: e g# b
    ("Moll", OPTION_CLICK["Moll"], [52, 55, 59]),       # Em: e g b
    ("key c", KEY_PART_POINT[1], [48, 51, 55]),         # Cm: c es g
    ("7th.", OPTION_CLICK["7th."], [48, 51, 55, 58]),   # Cm7: c es g b
]


def loads_fluidsynth(program):
    with open(f"/proc/{program.proc.pid}/maps") as f:
        return "libfluidsynth" in f.read()


def note_power(signal, note):
    """Power at the note's equal-tempered frequency, Hann-windowed (Goertzel by a dot product)."""
    frequency = 440.0 * 2 ** ((note - 69) / 12)
    t = np.arange(len(signal)) / RATE
    windowed = signal * np.hanning(len(signal))
    return abs(np.dot(windowed, np.exp(-2j * np.pi * frequency * t))) ** 2


def onsets(samples, frame=0.02, quiet=0.3):
    """Sample indices where sound starts after at least `quiet` seconds of near silence."""
    n = int(frame * RATE)
    rms = np.sqrt(np.mean(samples[:len(samples) // n * n].reshape(-1, n) ** 2, axis=1))
    loud = rms > max(rms.max() * 0.05, 1.0)
    found, silent = [], int(quiet / frame)
    for i in np.nonzero(loud)[0]:
        if i >= silent and not loud[i - silent:i].any():
            found.append(i * n)
        elif i < silent and not loud[:i].any():
            found.append(i * n)
    return found


def dropouts(segment, shortest=16):
    """A mask of the segment's dropouts: runs of exact zeros, where the server played silence
    because the program's audio came late (on a loaded machine)."""
    zero = np.concatenate(([False], segment == 0, [False]))
    edges = np.flatnonzero(np.diff(zero.astype(int)))
    mask = np.zeros(len(segment), dtype=bool)
    for begin, end in zip(edges[0::2], edges[1::2]):
        if end - begin >= shortest:
            mask[begin:end] = True
    return mask


def stand_out(segment, notes):
    """How many times the weakest note of the chord is stronger than the strongest foreign
    semitone from half an octave below the root to an octave and a half above it (below the
    third harmonics)."""
    root, classes = notes[0], {n % 12 for n in notes}
    weakest = min(note_power(segment, n) for n in notes)
    strongest_foreign = max(note_power(segment, n) for n in range(root - 6, root + 19)
                            if n % 12 not in classes)
    return weakest / strongest_foreign


def chord_problems(samples, start, notes):
    """None when in one of the STRETCHES every note of the chord stands out STANDS_OUT times
    (dropouts cut out); else what is wrong: the recording, the program's sound coming with
    dropouts, or the notes."""
    found, lost = [], []
    for a, b in STRETCHES:
        segment = samples[start + int(a * RATE):start + int(b * RATE)]
        if len(segment) < int((b - a) * RATE):
            return f"the recording is incomplete: it ends {(len(samples) - start) / RATE:.2f} s " \
                   f"into the chord"
        gaps = dropouts(segment)
        lost.append(gaps.mean())
        found.append(stand_out(segment[~gaps], notes) if gaps.mean() < 0.5 else 0.0)
    if max(found) >= STANDS_OUT:
        return None
    losses = ", ".join(f"{100 * f:.0f} %" for f in lost)
    if min(lost) >= 0.5:
        return f"the sound came with dropouts: {losses} of each stretch are missing"
    return (f"the chord's notes are wrong: they stand out only "
            f"{', '.join(f'{f:.1f}' for f in found)} times (dropouts {losses})")


@pytest.fixture
def pulse():
    with PulseServer() as server:
        yield server


def test_a_recording_holds_every_sample_of_its_wall_time(pulse):
    """The instrument first: silence, a stream that starts and plays a tone, silence again;
    the recording must hold the whole wall time (stop() checks it) with the tone in it whole."""
    tone = (8000 * np.sin(2 * np.pi * 440 * np.arange(RATE // 2) / RATE)).astype("<i2")
    recording = Recording(pulse)
    time.sleep(0.5)
    subprocess.run(["pacat", "--raw", "--format=s16le", f"--rate={RATE}", "--channels=1",
                    "-d", SINK], input=tone.tobytes(), env=pulse.client_env(os.environ),
                   check=True, timeout=30)
    time.sleep(0.5)
    samples = np.frombuffer(recording.stop(), dtype="<i2").astype(float)
    loud = np.flatnonzero(np.abs(samples) > 4000)
    assert len(loud) and abs((loud[-1] - loud[0]) / RATE - 0.5) < 0.01, \
        f"the tone lasts {(loud[-1] - loud[0]) / RATE if len(loud) else 0:.3f} s"


def start(program_path, xserver, env):
    return Program(program_path, xserver, WINDOW_TITLE, env=env)


def test_ticked_chords_sound_with_their_notes(program_path, xserver, pulse, request):
    env = pulse.client_env(xserver.env())
    program = start(program_path, xserver, env)
    request.addfinalizer(program.close)
    time.sleep(0.5)
    assert not loads_fluidsynth(program), "the synthesizer is loaded while sound is off"

    recording = Recording(pulse)
    program.click(SOUND_BOX_CLICK)
    assert poll(lambda: "FluidSynth" in pulse.sink_inputs(), LOAD_TIMEOUT), \
        f"no stream reached the server; stderr: {program.stderr_text()!r}"
    assert loads_fluidsynth(program)
    time.sleep(1.0)  # ticked before the first chord: nothing to play
    for _, point, _ in CHORD_STEPS:
        program.click(point)
        time.sleep(CHORD_GAP)
    samples = np.frombuffer(recording.stop(), dtype="<i2").astype(float)

    starts = onsets(samples)
    assert len(starts) == len(CHORD_STEPS), \
        f"{len(starts)} sounds heard at {[round(s / RATE, 2) for s in starts]} s"
    for (what, _, notes), begin in zip(CHORD_STEPS, starts):
        problem = chord_problems(samples, begin, notes)
        assert problem is None, f"after {what}: {problem}"
    assert program.stderr_text() == ""

    # Remembered: the next start has "Ton" ticked, loads the synthesizer by itself after the
    # window is up, and plays the first chord clicked.
    program.send_close_request()
    assert program.wait_exit(10.0) == 0
    again = start(program_path, xserver, env)
    request.addfinalizer(again.close)
    assert poll(lambda: loads_fluidsynth(again), LOAD_TIMEOUT), "not loaded at the second start"
    recording = Recording(pulse)
    time.sleep(0.3)
    again.click(KEY_PART_POINT[7])
    time.sleep(CHORD_GAP)
    samples = np.frombuffer(recording.stop(), dtype="<i2").astype(float)
    starts = onsets(samples)
    assert len(starts) == 1
    assert chord_problems(samples, starts[0], [52, 56, 59]) is None


def dark_pixels(image, rect):
    return sum(1 for p in image.pixels(rect) if is_dark(p))


LOST_LINE = "melvora: Ton unterbrochen: PulseAudio nicht mehr erreichbar"


def stderr_lines(program):
    return program.stderr_text().encode("latin-1").decode("utf-8").splitlines()


def status_pixels(program):
    return list(program.grab().pixels(SOUND_STATUS))


NO_SERVER_LINE = "melvora: kein Ton: kein Tonserver erreichbar"


def test_without_a_sound_server_ton_stays_usable_and_says_so(program_path, xserver, request):
    env = xserver.env()
    # Nothing to reach: PulseAudio points at a socket that does not exist, ALSA has no devices,
    # JACK names no running server.
    env.update(PULSE_SERVER=f"unix:{os.path.join(xserver.tmp, 'no-pulse')}",
               ALSA_CONFIG_PATH="/dev/null", JACK_DEFAULT_SERVER="melvora-no-server")
    program = start(program_path, xserver, env)
    request.addfinalizer(program.close)
    time.sleep(0.5)
    before = program.grab()
    assert dark_pixels(before, SOUND_STATUS) == 0, "a status before sound was wanted"
    assert dark_pixels(before, SOUND_BOX) > 0, "\"Ton\" does not read as enabled"

    program.click(SOUND_BOX_CLICK)
    assert poll(lambda: dark_pixels(program.grab(), SOUND_STATUS) > 0, LOAD_TIMEOUT), \
        "the status says nothing"
    missing = status_pixels(program)
    ticked = list(program.grab().pixels(SOUND_BOX))
    assert ticked != list(before.pixels(SOUND_BOX)), "\"Ton\" did not take the tick"
    assert dark_pixels(program.grab(), SOUND_BOX) > 0, "\"Ton\" reads as disabled"
    time.sleep(2.5)  # a few looks for a server: said once only
    assert stderr_lines(program) == [NO_SERVER_LINE]

    # Off and on again: the status goes and comes back, still said once.
    program.click(SOUND_BOX_CLICK)
    assert poll(lambda: dark_pixels(program.grab(), SOUND_STATUS) == 0, 5.0), "status stays"
    program.click(SOUND_BOX_CLICK)
    assert poll(lambda: status_pixels(program) == missing, 5.0), "the status does not come back"
    assert stderr_lines(program) == [NO_SERVER_LINE]

    # The rest works as before.
    program.click(KEY_PART_POINT[7])
    assert poll(lambda: program.running(), 1.0)
    program.send_close_request()
    assert program.wait_exit(10.0) == 0


def sounds_heard(pulse, program, point):
    """Clicks `point` while recording; the times (s) at which sounds began. Which notes they
    hold is checked by test_ticked_chords_sound_with_their_notes: here, on a loaded machine the
    recording can smear a chord's spectrum while its start stays plain."""
    recording = Recording(pulse)
    time.sleep(0.3)
    program.click(point)
    time.sleep(CHORD_GAP)
    samples = np.frombuffer(recording.stop(), dtype="<i2").astype(float)
    return [round(s / RATE, 2) for s in onsets(samples)]


def test_sound_comes_back_when_pulseaudio_is_killed_and_started_again(program_path, xserver,
                                                                      pulse, request):
    program = start(program_path, xserver, pulse.client_env(xserver.env()))
    request.addfinalizer(program.close)
    program.click(SOUND_BOX_CLICK)
    assert poll(lambda: "FluidSynth" in pulse.sink_inputs(), LOAD_TIMEOUT), \
        f"no stream reached the server; stderr: {program.stderr_text()!r}"
    assert poll(lambda: dark_pixels(program.grab(), SOUND_STATUS) > 0, 5.0), "no status"
    playing = status_pixels(program)

    pulse.kill()
    # Said within the driver's watch (once a second), in the status and in one line.
    assert poll(lambda: LOST_LINE in stderr_lines(program), 5.0), stderr_lines(program)
    assert poll(lambda: status_pixels(program) != playing, 2.0), "the status still says it plays"
    time.sleep(2.5)  # a few more looks at the gone server: said once only
    assert stderr_lines(program) == [LOST_LINE]

    # Back: the next chord sounds, and the status says so again.
    pulse.start_again()
    assert len(sounds_heard(pulse, program, KEY_PART_POINT[7])) == 1, "the next chord is silent"
    assert poll(lambda: status_pixels(program) == playing, 3.0), "the status does not say it plays"
    assert stderr_lines(program) == [LOST_LINE]

    # Unticking and ticking again plays the chord on screen, with the status back.
    program.click(SOUND_BOX_CLICK)
    assert poll(lambda: dark_pixels(program.grab(), SOUND_STATUS) == 0, 5.0), "status stays off"
    assert len(sounds_heard(pulse, program, SOUND_BOX_CLICK)) == 1, "ticked again: silent"
    assert poll(lambda: status_pixels(program) == playing, 3.0), "no status after on, off, on"
    assert stderr_lines(program) == [LOST_LINE]


def test_sound_starts_when_pulseaudio_starts_after_the_program(program_path, xserver, request):
    """A desktop whose sound server comes after the program (at login, or restarted after a
    crash before sound was first wanted)."""
    pulse = PulseServer(started=False)
    request.addfinalizer(pulse.close)
    program = start(program_path, xserver, pulse.client_env(xserver.env()))
    request.addfinalizer(program.close)
    program.click(SOUND_BOX_CLICK)
    assert poll(lambda: NO_SERVER_LINE in stderr_lines(program), LOAD_TIMEOUT), \
        stderr_lines(program)
    assert poll(lambda: dark_pixels(program.grab(), SOUND_STATUS) > 0, 2.0), "no status"
    missing = status_pixels(program)

    pulse.start()
    # Found within the once-a-second look, without a chord to sound.
    assert poll(lambda: "FluidSynth" in pulse.sink_inputs(), 5.0), \
        f"no stream reached the server; stderr: {program.stderr_text()!r}"
    assert poll(lambda: status_pixels(program) != missing, 2.0), "the status still says missing"
    assert len(sounds_heard(pulse, program, KEY_PART_POINT[7])) == 1, "the next chord is silent"
    assert stderr_lines(program) == [NO_SERVER_LINE]


def test_sound_left_on_starts_when_pulseaudio_comes_after_the_program(program_path, xserver,
                                                                     request):
    """The program started at login with "Ton" left ticked, before the sound server."""
    pulse = PulseServer(started=False)
    request.addfinalizer(pulse.close)
    env = pulse.client_env(xserver.env())
    first = start(program_path, xserver, env)
    request.addfinalizer(first.close)
    first.click(SOUND_BOX_CLICK)  # remembered, though no server answers
    assert poll(lambda: NO_SERVER_LINE in stderr_lines(first), LOAD_TIMEOUT), stderr_lines(first)
    first.send_close_request()
    assert first.wait_exit(10.0) == 0

    program = start(program_path, xserver, env)
    request.addfinalizer(program.close)
    assert poll(lambda: NO_SERVER_LINE in stderr_lines(program), LOAD_TIMEOUT), \
        "nothing said at start"
    assert poll(lambda: dark_pixels(program.grab(), SOUND_STATUS) > 0, 2.0), "no status"
    pulse.start()
    assert poll(lambda: "FluidSynth" in pulse.sink_inputs(), 5.0), \
        f"no stream reached the server; stderr: {program.stderr_text()!r}"
    assert len(sounds_heard(pulse, program, KEY_PART_POINT[7])) == 1, "the first chord is silent"
    assert stderr_lines(program) == [NO_SERVER_LINE]
