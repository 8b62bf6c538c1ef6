"""The whole job by ear: the screen reader Orca with its default settings reads the program, keys
come through xdotool as from a keyboard, and what Orca speaks is read from its speech server.
Each step names what must be heard after its key; a step fails naming what it expected and what
was heard. The delays from each key to what it made Orca say are printed as a table."""

import contextlib
import os
import re
import signal
import subprocess
import sys
import time

import pytest

from screen import BLACK_KEYS, BLACK_LIT, SPOKEN_KEYS, WHITE_LIT, WINDOW_TITLE, key_colours
from support.orca import ScreenReader
from support.program import Program
from support.service import poll
from support.xserver import START_TIMEOUT

# Seconds a step may take to be heard. The goal is a second, idle and beside 15 busy processes
# (the printed table shows the delays measured and the slowest step); beside the rest of the
# suite Orca and the program may take longer, and a missing utterance still fails.
HEARD_TIMEOUT = 20.0
SETTLE = 0.5  # seconds of silence after a step before the next key

LIT = "dr\u00fccken"
# Orca's "status bar" command (desktop layout: Insert, the Orca key, with KP_Enter twice).
STATUS_BAR = "Insert+KP_Enter Insert+KP_Enter"

# (what the step is, xdotool keys (None: only listen), what must be heard: regular expressions
# over the speech after the key, each matching in the order given). The speech is the text the
# voice gets: after speech-dispatcher's symbol processing as Debian ships it, at Orca's default
# punctuation level. "notification" is how Orca opens what the program announces beside the
# focus.
STEPS = [
    # The window opens on the keyboard picture, which tells how it is played; nothing chosen.
    ("the window opens", None,
     [r"Melvora frame", r"Klaviatur", r"Taste c push button",
      r"Pfeiltasten\W+Halbton tiefer oder h\u00f6her", r"c und e eingestrichen"]),
    # Focusing the list resolves the start-up root c, which YAMAHA plays an octave up.
    ("to the family list", "shift+Tab",
     [r"Keyboard-Familie combo box", r"YAMAHA Schr\u00e4gstrich Technics",
      r"notification C, Taste c eingestrichen, Dur"]),
    ("family down", "Down", [r"CASIO Schr\u00e4gstrich Bontempi", r"notification C, Taste c, Dur"]),
    ("into the keyboard, with its help", "Tab",
     [r"Taste c, " + LIT + " push button", r"Pfeiltasten\W+Halbton tiefer oder h\u00f6her",
      r"c und e eingestrichen"]),
    ("key by letter", "g", [r"Taste g\b", r"notification G, Taste g, Dur"]),
    ("key a semitone up", "Right", [r"Taste gis\b", r"notification Gis, Taste gis, Dur"]),
    ("key a semitone down", "Left", [r"Taste g\b", r"notification G, Taste g, Dur"]),
    ("last key", "End", [r"Taste e eingestrichen", r"notification E, Taste e, Dur"]),
    ("first key", "Home", [r"Taste c\b(?! eingestrichen)", r"notification C, Taste c, Dur"]),
    ("upper octave by Shift", "shift+d",
     [r"Taste d eingestrichen", r"notification D, Taste d, Dur"]),
    ("b for ais", "b", [r"Taste ahis\b", r"notification Ahis, Taste ahis, Dur"]),
    ("key by letter again", "g", [r"Taste g\b", r"notification G, Taste g, Dur"]),
    ("the same key again", "space", [r"notification G, Taste g, Dur"]),
    ("the answer read again", STATUS_BAR, [r"G, Taste g, Dur\W+status ?bar"]),
    ("back to the list", "shift+Tab", [r"Keyboard-Familie combo box", r"CASIO"]),
    ("back to 7th.", "shift+Tab", [r"7th\W+check box"]),
    ("back to Moll", "shift+Tab", [r"Moll check box not checked"]),
    ("Moll ticked", "space", [r"\bchecked", r"notification G m, Tasten g, a, Moll"]),
    ("to 7th. again", "Tab", [r"7th\W+check box not checked"]),
    ("to the list again", "Tab", [r"Keyboard-Familie combo box", r"CASIO"]),
    ("Roland: maj7 shown", "Down",
     [r"Roland Schr\u00e4gstrich Kawai Schr\u00e4gstrich GEM",
      r"notification G m, Tasten [^.]*, Moll\W+maj7 eingeblendet"]),
    ("to maj7", "shift+Tab", [r"maj7 check box not checked"]),
    ("maj7 ticked: Moll unticked, and told", "space",
     [r"\bchecked", r"notification G maj7, Tasten [^.]*, Maj7\W+Moll abgew\u00e4hlt"]),
    ("back to the list once more", "Tab", [r"Keyboard-Familie combo box", r"Roland"]),
    ("Honer: maj7 hidden", "Down", [r"Honer", r"notification G, Taste [^.]*, Dur\W+"
                                             r"maj7 ausgeblendet"]),
    ("fast family changes end on a chord", "Up Up",
     [r"CASIO", r"notification G, Taste g, Dur"]),
    ("back to Moll over 7th.", "shift+Tab shift+Tab", [r"Moll check box not checked"]),
    ("Moll ticked on CASIO", "space", [r"\bchecked", r"notification G m, Tasten g, a, Moll"]),
]

# The MIDI dialog, opened from the panel: every control by its label and value.
DIALOG_STEPS = [
    ("to the MIDI button", "Tab", [r"MIDI-Verbindung einstellen push button"]),
    ("dialog opened", "space", [r"MIDI-Verbindung dialog MIDI nicht verf\u00fcgbar, kein "
                                r"ALSA-Sequencer", r"MIDI-Eingang combo box", r"keine"]),
    ("input channel", "Tab", [r"Kanal des Eingangs combo box\W+\w"]),
    ("chord keys", "Tab", [r"Akkordtasten combo box", r"ganze Tastatur"]),
    ("output port", "Tab", [r"MIDI-Ausgang combo box", r"keine"]),
    ("output channel", "Tab", [r"Kanal des Ausgangs combo box", r"\b1\b"]),
    ("output channel down", "Down", [r"\b2\b"]),
    ("send box", "Tab", [r"Einfinger-Tasten senden check box not checked"]),
    ("speak box", "Tab", [r"Gespielte Akkorde ansagen check box checked"]),
    ("OK", "Tab", [r"OK push button"]),
    ("Abbrechen", "Tab", [r"Abbrechen push button"]),
    ("dialog closed", "space", [r"MIDI-Verbindung einstellen push button"]),
]

# "Ton" failing, then the chart's preview by keyboard: opened from its button, the print
# button reached by Tab, the page's content read as text, Ctrl+P printing.
CHART_STEPS = [
    # No sound server here: ticking "Ton" says so.
    ("to Ton", "Tab", [r"Ton check box not checked"]),
    ("Ton ticked without a sound server", "space",
     [r"\bchecked", r"notification kein Ton, kein Tonserver"]),
    ("to the chart button", "Tab", [r"Akkordtabelle der gew\u00e4hlten Familie drucken "
                                    r"push button"]),
    ("preview opened", "space",
     [r"Druckvorschau, Einfinger-Akkorde, YAMAHA Schr\u00e4gstrich Technics dialog"]),
]
# Then Tab (at most this often) to the print button and to the table of text.
PREVIEW_TABS = 30
PRINT_BUTTON = r"Drucken push button"
TEXT_TABLE = r"Akkordtabelle als Text"
AFTER_THE_TABLE = [
    # Orca reads the whole row: each cell its chord, keys and quality.
    ("a row read as text", "Down", [r"Zis, Taste zis eingestrichen, Dur\W+"
                                    r"Zis m, Tasten ahis, zis eingestrichen, Moll"]),
    ("printed by Ctrl+P", "ctrl+p", [r"Drucken dialog"]),
    ("print dialog left", "Escape", [r"Druckvorschau, Einfinger-Akkorde, YAMAHA"]),
    ("preview closed", "Escape", [r"Akkordtabelle der gew\u00e4hlten Familie drucken "
                                  r"push button"]),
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

    def step(self, what, keys, patterns, act=None, absent=()):
        """Types `keys` (None: nothing, and what was heard since the program started counts;
        or runs `act` instead) and waits until the patterns are heard, and none of `absent`;
        returns the text heard."""
        if act is not None:
            self.reader.quiet(SETTLE, HEARD_TIMEOUT)
            mark, sent = self.reader.mark(), time.time()
            act()
        elif keys is None:
            mark, sent = 0, self.reader.program_started
        else:
            self.reader.quiet(SETTLE, HEARD_TIMEOUT)
            mark = self.reader.mark()
            sent = self.reader.key(*keys.split())
        said = self.listen(mark, patterns)
        if absent:  # what comes late is heard too
            self.reader.quiet(SETTLE, HEARD_TIMEOUT)
            said = self.reader.since(mark)
        text = " ".join(u.text for u in said)
        wrong = [p for p in absent if re.search(p, text)]
        if heard_in_order(patterns, text) is None or wrong:
            pytest.fail(f"step {what!r} ({keys}): expected to hear {patterns} in this order and "
                        f"none of {list(absent)}; heard {[u.text for u in said]}", pytrace=False)
        self.delays.append((what, keys, [(u.text, u.at - sent) for u in said],
                            self.heard_after(said, patterns, sent)))
        return text

    def listen(self, mark, patterns):
        joined = lambda: " ".join(u.text for u in self.reader.since(mark))  # noqa: E731
        deadline = time.monotonic() + HEARD_TIMEOUT
        while heard_in_order(patterns, joined()) is None and time.monotonic() < deadline:
            time.sleep(0.02)
        return self.reader.since(mark)

    @staticmethod
    def heard_after(said, patterns, sent):
        """Seconds from the key to the utterance that completed the last pattern."""
        for i in range(len(said)):
            if heard_in_order(patterns, " ".join(u.text for u in said[:i + 1])) is not None:
                return said[i].at - sent
        return None

    def table(self):
        lines = ["step | key | heard (seconds after the key)"]
        for what, keys, said, _ in self.delays:
            heard = "; ".join(f"{text.strip()} ({delay:.2f})" for text, delay in said)
            lines.append(f"{what} | {keys} | {heard}")
        slowest = max((d for *_, d in self.delays if d is not None), default=0.0)
        lines.append(f"slowest step: {slowest:.2f} s")
        return "\n".join(lines)


def program_env(reader, jack=None, config=None):
    """The program's environment beside the reader, on the JACK server given, with the settings
    lines given in its own settings file."""
    env = reader.env()
    if jack is not None:
        env = jack.client_env(env)
    if config:
        folder = os.path.join(env["XDG_CONFIG_HOME"], "Melvora")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "Melvora.conf"), "w") as f:
            f.write("\n".join(config) + "\n")
    return env


@contextlib.contextmanager
def program_by_ear(reader, program_path, xserver, env):
    reader.program_started = time.time()
    program = Program(program_path, xserver, WINDOW_TITLE, env=env)
    try:
        # Orca reads the window once it is active; before that keys reach no control.
        if not reader.wait_for(0, lambda text: "Melvora frame" in text, HEARD_TIMEOUT):
            pytest.fail(f"Orca never read the window: {reader.spoken()}", pytrace=False)
        yield program
    finally:
        program.close()
        print(f"program's stderr: {program.stderr_text()[-2000:]!r}")


@pytest.fixture
def listener(xserver, openbox, program_path, tmp_path):
    with ScreenReader(xserver) as reader:
        # A home of its own: no sound device (the reader's speech has a null one of its own).
        env = dict(program_env(reader), HOME=str(tmp_path))
        with program_by_ear(reader, program_path, xserver, env) as program:
            yield Listener(reader), program


def lit_on_screen(program):
    lit = set()
    for key, colours in key_colours(program.grab()).items():
        if all(c == (BLACK_LIT if key in BLACK_KEYS else WHITE_LIT) for c in colours):
            lit.add(key)
    return lit




def spoken_keys(text):
    """The keys of the last result heard: "notification G m, Tasten g, a, Moll." -> [g, a]."""
    results = re.findall(r"notification [^,]+, Tasten? ([^.]*?), [A-Z][^,.]*\.", text)
    return results[-1].split(", ") if results else None


def phonemes(text):
    """What the German voice makes of `text`: espeak-ng's phonemes."""
    done = subprocess.run(["espeak-ng", "-v", "de", "-x", "-q", text], capture_output=True,
                          text=True, timeout=30, check=True)
    return " ".join(done.stdout.split())


def check_keys_heard(ear, program, what, keys, patterns):
    """A step, then: every key lit is heard once, as the ear must get it."""
    text = ear.step(what, keys, patterns)
    heard = spoken_keys(text)
    if heard is not None:
        lit = {SPOKEN_KEYS[k] for k in lit_on_screen(program)}
        assert sorted(heard) == sorted(lit), f"step {what!r}: heard keys {heard}, lit {lit}"
    return text


# The families in turn from CASIO, and the key on the list that chooses each.
FAMILY_ORDER = [("CASIO", None), ("Roland", "Down"), ("Honer", "Down"), ("YAMAHA", "Home")]


def octaves_in_every_family(ear, program):
    """In each family, c and c' (Moll ticked): the keys heard are those lit, with their octave.
    Starts on the keyboard with CASIO chosen, ends there with YAMAHA chosen."""
    heard = {}
    for family, choose in FAMILY_ORDER:
        if choose:
            ear.step(f"to the list for {family}", "shift+Tab", [r"Keyboard-Familie combo box"])
            ear.step(f"{family} chosen", choose, [family])
            ear.step(f"back to the keyboard on {family}", "Tab", [r"Taste \w"])
        for name, key, focus in (("c", "Home", r"Taste c\b(?! eingestrichen)"), ("c'", "shift+c",
                                                                r"Taste c eingestrichen")):
            text = check_keys_heard(ear, program, f"{name} on {family}", key,
                                    [focus, r"notification C m, Tasten [^.]*, Moll\."])
            heard[family, name] = spoken_keys(text)
    # The voice tells the two octaves apart: the phonemes differ.
    assert phonemes("Taste c") != phonemes("Taste c eingestrichen")
    return heard


def tab_until(ear, pattern):
    """Tabs until `pattern` is heard; the number of Tabs it took."""
    for tabs in range(1, PREVIEW_TABS + 1):
        ear.reader.quiet(SETTLE, HEARD_TIMEOUT)
        mark = ear.reader.mark()
        ear.reader.key("Tab")
        ear.reader.quiet(SETTLE, HEARD_TIMEOUT)
        if re.search(pattern, " ".join(u.text for u in ear.reader.since(mark))):
            return tabs
    pytest.fail(f"{pattern!r} not reached by {PREVIEW_TABS} Tab", pytrace=False)


def test_the_whole_job_by_ear(listener):
    ear, program = listener
    try:
        for what, key, patterns in STEPS:
            check_keys_heard(ear, program, what, key, patterns)
        ear.step("to the keyboard", "Tab Tab Tab", [r"Taste g\b"])
        print("keys heard for C m and its octave:", octaves_in_every_family(ear, program))
        for what, key, patterns in DIALOG_STEPS:
            ear.step(what, key, patterns)
        for what, key, patterns in CHART_STEPS:
            ear.step(what, key, patterns)
        for target in (PRINT_BUTTON, TEXT_TABLE):
            tabs = tab_until(ear, target)
            print(f"{target!r} after {tabs} Tab in the preview")
        for what, key, patterns in AFTER_THE_TABLE:
            ear.step(what, key, patterns)
    finally:
        print(ear.table())


def played(player, *chords, gap=0.1):
    """Plays each chord (MIDI notes) for `gap` seconds: its keys down, then up."""
    def play():
        for notes in chords:
            player.send(*([0x90, n, 100] for n in notes))
            time.sleep(gap)
            player.send(*([0x80, n, 0] for n in notes))
    return play


MIDI_CHOICE = ["[MIDI]", "source=Spieler:Tasten", "destination=", "inputChannel=0",
               "outputChannel=1", "sendKeys=false"]


def test_chords_played_in_by_ear(xserver, openbox, program_path, jack):
    """Chords played on a keyboard (a JACK client of its own) are said once the playing rests:
    the chord and the family's keys, of a burst the last; keys that make no chord, or a chord
    the family lacks, are said so; the answer is read again; the keyboard gone is said."""
    with ScreenReader(xserver) as reader:
        player = jack.keyboard("Spieler", "Tasten")
        env = program_env(reader, jack, MIDI_CHOICE)
        with program_by_ear(reader, program_path, xserver, env) as program:
            jack.wait_for_connection("Spieler:Tasten", "Melvora:Eingang")
            ear = Listener(reader)
            try:
                ear.step("the window opens", None, [r"Melvora frame", r"Taste c push button"])
                ear.step("C minor played", None, [r"notification C m, Tasten ahis, "
                                                  r"c eingestrichen, Moll"],
                         act=played(player, [60, 63, 67]))
                ear.step("a burst of G, D and F played: F is said", None,
                         [r"notification F, Taste f, Dur"],
                         act=played(player, [55, 59, 62], [50, 54, 57], [53, 57, 60]),
                         absent=[r"notification G\b", r"notification D\b"])
                assert lit_on_screen(program) == {"f"}
                # CASIO reads c and fis as no chord (YAMAHA's fingering takes fis for a melody
                # note over c).
                ear.step("to the family list", "shift+Tab", [r"Keyboard-Familie combo box"])
                ear.step("CASIO chosen", "Down", [r"CASIO", r"notification F, Taste f, Dur"])
                ear.step("no chord played", None, [r"notification kein Akkord, c, fis"],
                         act=played(player, [60, 66], gap=0.4))
                ear.step("a chord the family lacks", None,
                         [r"notification C maj7 fehlt bei dieser Marke"],
                         act=played(player, [60, 64, 67, 71], gap=0.4))
                ear.step("the answer read again", STATUS_BAR, [r"F, Taste f, Dur\W+status ?bar"])
                ear.step("the keyboard gone", None,
                         [r"notification MIDI, Spieler\W+(Doppelpunkt\W+)?Tasten fehlt"],
                         act=player.kill)
            finally:
                print(ear.table())
                player.close()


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
