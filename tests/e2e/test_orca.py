"""The whole job by ear: the screen reader Orca with its default settings reads the program, keys
come through xdotool as from a keyboard, and what Orca speaks is read from its speech server.
Each step names what must be heard after its key; a step fails naming what it expected and what
was heard. The delays from each key to what it made Orca say are printed as a table."""

import os
import re
import signal
import subprocess
import sys
import time

import pytest

from screen import BLACK_KEYS, BLACK_LIT, WHITE_LIT, WINDOW_TITLE, key_colours
from support.orca import ScreenReader
from support.program import Program
from support.service import poll
from support.xserver import START_TIMEOUT

# Seconds a step may take to be heard. The goal is a second on an idle machine (the printed
# table shows the delays measured); beside the rest of the suite Orca and the program may take
# longer, and a missing utterance still fails.
HEARD_TIMEOUT = 20.0
SETTLE = 0.5  # seconds of silence after a step before the next key

LIT = "dr\u00fccken"

# (what the step is, xdotool key, what must be heard: regular expressions over the speech after
# the key, each matching in the order given). "notification" is how Orca opens what the program
# announces beside the focus.
STEPS = [
    ("to Moll", "Tab", [r"Moll check box not checked"]),
    ("to 7th.", "Tab", [r"7th\. check box not checked"]),
    # Focusing the list resolves the start-up root c: YAMAHA plays it an octave up.
    ("to the family list", "Tab",
     [r"Keyboard-Familie combo box", r"YAMAHA/Technics", r"notification C, Taste c', Dur"]),
    ("family down", "Down", [r"CASIO/Bontempi", r"notification C, Taste c, Dur"]),
    ("into the keyboard", "Tab", [r"Taste c, " + LIT + " push button"]),
    ("key by letter", "g", [r"Taste g\b", r"notification G, Taste g, Dur"]),
    ("key a semitone up", "Right", [r"Taste gis\b", r"notification Gis, Taste gis, Dur"]),
    ("key a semitone down", "Left", [r"Taste g\b", r"notification G, Taste g, Dur"]),
    ("last key", "End", [r"Taste e'", r"notification E, Taste e, Dur"]),
    ("first key", "Home", [r"Taste c\b", r"notification C, Taste c, Dur"]),
    ("upper octave by Shift", "shift+d", [r"Taste d'", r"notification D, Taste d, Dur"]),
    ("b for ais", "b", [r"Taste ais\b", r"notification Ais, Taste ais, Dur"]),
    ("key by letter again", "g", [r"Taste g\b", r"notification G, Taste g, Dur"]),
    ("the same key again", "space", [r"notification G, Taste g, Dur"]),
    ("back to the list", "shift+Tab", [r"Keyboard-Familie combo box", r"CASIO/Bontempi"]),
    ("back to 7th.", "shift+Tab", [r"7th\. check box"]),
    ("back to Moll", "shift+Tab", [r"Moll check box not checked"]),
    ("Moll ticked", "space", [r"\bchecked", r"notification Gm, Tasten g, a, Moll"]),
    ("to 7th. again", "Tab", [r"7th\. check box not checked"]),
    ("to the list again", "Tab", [r"Keyboard-Familie combo box", r"CASIO/Bontempi"]),
    ("Roland: maj7 shown", "Down",
     [r"Roland/Kawai/GEM", r"notification Gm, Tasten [^.]*, Moll\. maj7 eingeblendet"]),
    ("Honer: maj7 hidden, 7th. renamed", "Down",
     [r"Honer", r"7th\. wird verm\. maj7 ausgeblendet"]),
    ("to Moll over verm.", "shift+Tab", [r"verm\. check box not checked"]),
    ("Moll unticked: verm. renamed back", "shift+Tab", [r"Moll check box checked"]),
    ("Moll unticked", "space", [r"not checked", r"notification G, Taste [^.]*, Dur\. "
                                                r"verm\. wird 7th\."]),
]

# The MIDI dialog, opened from the panel: every control by its label and value.
DIALOG_STEPS = [
    ("over 7th.", "Tab", [r"7th\. check box"]),
    ("over the list", "Tab", [r"Keyboard-Familie combo box"]),
    ("into the keyboard on the key chosen last", "Tab", [r"Taste g\b"]),
    ("to the MIDI button", "Tab", [r"MIDI-Verbindung einstellen push button"]),
    ("dialog opened", "space", [r"MIDI-Verbindung dialog", r"MIDI-Eingang combo box",
                                r"keine"]),
    ("input channel", "Tab", [r"Kanal des Eingangs combo box\W+\w"]),
    ("chord keys", "Tab", [r"Akkordtasten combo box", r"ganze Tastatur"]),
    ("output port", "Tab", [r"MIDI-Ausgang combo box", r"keine"]),
    ("output channel", "Tab", [r"Kanal des Ausgangs combo box", r"\b1\b"]),
    ("output channel down", "Down", [r"\b2\b"]),
    ("send box", "Tab", [r"Einfinger-Tasten senden check box not checked"]),
    ("OK", "Tab", [r"OK push button"]),
    ("Abbrechen", "Tab", [r"Abbrechen push button"]),
]


def heard_in_order(patterns, text):
    """Whether the patterns match `text` one after another; returns the match end times' order
    as the end offset of each, or None."""
    at, ends = 0, []
    for pattern in patterns:
        found = re.compile(pattern).search(text, at)
        if not found:
            return None
        at = found.end()
        ends.append(at)
    return ends


class Listener:
    """Runs the steps against the reader and keeps the delay of each expected utterance."""

    def __init__(self, reader):
        self.reader, self.delays = reader, []

    def step(self, what, key, patterns):
        self.reader.quiet(SETTLE, HEARD_TIMEOUT)
        mark = self.reader.mark()
        sent = self.reader.key(key)
        joined = lambda: " ".join(u.text for u in self.reader.since(mark))  # noqa: E731
        deadline = time.monotonic() + HEARD_TIMEOUT
        while heard_in_order(patterns, joined()) is None and time.monotonic() < deadline:
            time.sleep(0.02)
        said = self.reader.since(mark)
        text = " ".join(u.text for u in said)
        if heard_in_order(patterns, text) is None:
            pytest.fail(f"step {what!r} ({key}): expected to hear {patterns} in this order; "
                        f"heard {[u.text for u in said]}", pytrace=False)
        self.delays.append((what, key, [(u.text, u.at - sent) for u in said]))
        return text

    def table(self):
        lines = ["step | key | heard (seconds after the key)"]
        for what, key, said in self.delays:
            heard = "; ".join(f"{text.strip()} ({delay:.2f})" for text, delay in said)
            lines.append(f"{what} | {key} | {heard}")
        return "\n".join(lines)


@pytest.fixture
def listener(xserver, openbox, program_path):
    with ScreenReader(xserver) as reader:
        program = Program(program_path, xserver, WINDOW_TITLE, env=reader.env())
        try:
            # Orca reads the window once it is active; before that keys reach no control.
            if not reader.wait_for(0, lambda text: "Melvora frame" in text, HEARD_TIMEOUT):
                pytest.fail(f"Orca never read the window: {reader.spoken()}", pytrace=False)
            yield Listener(reader), program
        finally:
            program.close()
            print(f"program's stderr: {program.stderr_text()[-2000:]!r}")


def lit_on_screen(program):
    lit = set()
    for key, colours in key_colours(program.grab()).items():
        if all(c == (BLACK_LIT if key in BLACK_KEYS else WHITE_LIT) for c in colours):
            lit.add(key)
    return lit


def spoken_keys(text):
    """The keys of the last result heard: "notification Gm, Tasten g, a, Moll" -> {g, a}."""
    results = re.findall(r"notification [^,]+, Tasten? ([^.]*?), [A-Z][^,.]*\.", text)
    return set(results[-1].split(", ")) if results else None


def test_the_whole_job_by_ear(listener):
    ear, program = listener
    try:
        for what, key, patterns in STEPS:
            text = ear.step(what, key, patterns)
            keys = spoken_keys(text)
            if keys is not None:  # every key lit is heard, named as the chord table writes it
                assert keys == lit_on_screen(program), f"step {what!r}: heard keys {keys}"
        for what, key, patterns in DIALOG_STEPS:
            ear.step(what, key, patterns)
    finally:
        print(ear.table())


# A reader in a process of its own, as a test process starts one: it says "reading" once its
# Orca has greeted, then waits to be killed.
OTHER_READER = r"""
import sys, time
sys.path.insert(0, sys.argv[1])
from support.orca import ScreenReader
from support.xserver import XServer
with XServer() as xserver, ScreenReader(xserver) as reader:
    print("reading", reader.orca.pid, *(p.pid for p in reader.processes), flush=True)
    time.sleep(1000)
"""


def other_reader():
    here = os.path.dirname(os.path.abspath(__file__))
    return subprocess.Popen([sys.executable, "-c", OTHER_READER, here],
                            stdout=subprocess.PIPE, text=True)


def test_a_killed_test_leaves_no_reader_behind():
    """A test killed outright (a CTest timeout sends SIGKILL) takes its Orca, speech server and
    buses with it."""
    other = other_reader()
    line = other.stdout.readline().split()
    assert line[:1] == ["reading"], line
    groups = {os.getpgid(int(pid)) for pid in line[1:]}  # bus, speech server, Orca, ...
    os.kill(other.pid, signal.SIGKILL)
    other.wait()

    def alive(group):
        try:
            os.killpg(group, 0)
            return True
        except ProcessLookupError:
            return False
    assert poll(lambda: not any(alive(g) for g in groups), START_TIMEOUT), f"left behind: groups {[g for g in groups if alive(g)]}"
