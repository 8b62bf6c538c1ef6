#!/usr/bin/python3
"""Time from a chord played over MIDI to the changed pixels on the X server, beside a mouse
click's time to pixels, in the same run of the program (private Xvfb and private JACK server).

Each round plays C major into "Melvora:Eingang" (YAMAHA lights c') and then clicks the key d
(which lights d); the time runs from just before the note-ons are sent, or the XTEST press and release, to
the first screen grab that shows the key lit. The MIDI path waits, by design, until the held
notes have been still for 40 ms; the summary also gives the figure without that wait.

Usage: midi_latency.py --program PATH [--rounds N]
"""

import argparse
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import rtmidi  # noqa: E402
from screen import KEY_PART_POINT, WHITE_KEYS, FRONT_Y, WHITE_LIT, WINDOW_TITLE  # noqa: E402
from support.jack import JackServer  # noqa: E402
from support.program import Program  # noqa: E402
from support.xserver import XServer  # noqa: E402
from Xlib import X  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

SETTLE_MS = 40.0


def lit_at(program, key):
    x, y = WHITE_KEYS[key][0], FRONT_Y
    ox, oy = program.origin()

    def probe():
        reply = program.root.get_image(ox + x, oy + y, 1, 1, X.ZPixmap, 0xFFFFFFFF)
        d = reply.data
        return (d[2], d[1], d[0]) == WHITE_LIT
    return probe


def quick_click(program):
    """A press and release at the pointer with nothing between them (XTEST)."""
    xtest.fake_input(program.conn, X.ButtonPress, 1)
    xtest.fake_input(program.conn, X.ButtonRelease, 1)
    program.conn.sync()


def wait(probe, timeout=5.0):
    deadline = time.perf_counter() + timeout
    while not probe():
        if time.perf_counter() > deadline:
            raise RuntimeError("the screen did not change")
    return time.perf_counter()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--rounds", type=int, default=30)
    args = parser.parse_args()

    config = tempfile.mkdtemp(prefix="melvora-bench-config-")
    os.environ.setdefault("MELVORA_JACK_PERIOD", "256")  # the latency of a usual set-up
    with XServer() as xserver, JackServer() as jack:
        os.environ.update(jack.client_env({}))  # the sender below uses the same server
        env = jack.client_env(xserver.env())
        env["XDG_CONFIG_HOME"] = config
        program = Program(os.path.abspath(args.program), xserver, WINDOW_TITLE, env=env)
        try:
            jack.wait_for_port("Melvora:Eingang")
            sender = jack.open_to(rtmidi.MidiOut(rtmidi.API_UNIX_JACK, name="Messung"),
                                  "Melvora:Eingang", "Tasten")
            jack.wait_for_connection("Messung:Tasten", "Melvora:Eingang")
            c_lit, d_lit = lit_at(program, "c'"), lit_at(program, "d")
            midi, click = [], []
            for round_ in range(args.rounds + 2):
                start = time.perf_counter()
                for note in (48, 52, 55):
                    sender.send_message([0x90, note, 100])
                midi_ms = (wait(c_lit) - start) * 1000
                for note in (48, 52, 55):
                    sender.send_message([0x80, note, 0])
                time.sleep(0.1)
                program.move(*KEY_PART_POINT[4])
                start = time.perf_counter()
                quick_click(program)
                click_ms = (wait(d_lit) - start) * 1000
                time.sleep(0.1)
                if round_ >= 2:  # the first rounds warm up
                    midi.append(midi_ms)
                    click.append(click_ms)
                    print(f"round {round_ - 1}: MIDI {midi_ms:.2f} ms, click {click_ms:.2f} ms")
        finally:
            program.close()
    m, c = statistics.median(midi), statistics.median(click)
    print(f"median of {len(midi)}: MIDI note-on to pixels {m:.2f} ms "
          f"({m - SETTLE_MS:.2f} ms besides the {SETTLE_MS:.0f} ms wait for the notes to settle); "
          f"click to pixels {c:.2f} ms")
    print(f"ratio MIDI / click: {m / c:.2f}; without the settle wait: {(m - SETTLE_MS) / c:.2f}")


if __name__ == "__main__":
    main()
