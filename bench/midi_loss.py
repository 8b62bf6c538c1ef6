#!/usr/bin/python3
"""Where MIDI events go missing at short JACK periods: one sender plays chords to the program's
MIDI layer (tests/midi's probe, whose handler prints every message its callback gets) and to a
second JACK client (python3-rtmidi) at once; counted are the note messages each got, and the
clients jackd reported late ("was not finished") in the same run.

Usage: midi_loss.py --probe build/dev/tests/midi/midi_probe [--chords 300] [--period 256]
(run it under load, e.g. beside `stress-ng --cpu 12`, to see the losses)
"""

import argparse
import collections
import os
import re
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import rtmidi  # noqa: E402
from support.jack import JackServer  # noqa: E402

CHORD = (60, 64, 67)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--chords", type=int, default=300)
    parser.add_argument("--period", default="256")
    args = parser.parse_args()
    os.environ["MELVORA_JACK_PERIOD"] = args.period
    with JackServer() as jack:
        os.environ.update(jack.client_env({}))  # this script's own clients
        probe = subprocess.Popen([args.probe], env=jack.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        in_probe = []
        threading.Thread(target=lambda: in_probe.extend(
            line.split()[1:] for line in probe.stdout if line.startswith("in ")),
            daemon=True).start()
        jack.wait_for_port("Melvora:Eingang")
        sender = rtmidi.MidiOut(rtmidi.API_UNIX_JACK, name="Spieler")
        sender.open_virtual_port("Tasten")
        second = rtmidi.MidiIn(rtmidi.API_UNIX_JACK, name="Zweiter")
        second.open_virtual_port("Ohr")
        time.sleep(0.3)
        for destination in ("Melvora:Eingang", "Zweiter:Ohr"):
            subprocess.run(["jack_connect", "Spieler:Tasten", destination], env=jack.env,
                           check=True, timeout=10)
        time.sleep(0.5)
        in_second, done = [], threading.Event()

        def read_second():
            while not done.is_set():
                message = second.get_message()
                if message:
                    in_second.append(message[0])
                else:
                    time.sleep(0.001)

        reader = threading.Thread(target=read_second)
        reader.start()
        for _ in range(args.chords):
            for status in (0x90, 0x80):
                for note in CHORD:
                    sender.send_message([status, note, 100 if status == 0x90 else 0])
                time.sleep(0.02)
        time.sleep(1.0)
        done.set()
        reader.join()
        jack.log.seek(0)
        late = collections.Counter(re.findall(r"client = (\S+) was not finished",
                                              jack.log.read()))
        sent = args.chords * len(CHORD) * 2
        offs_probe = sum(1 for m in in_probe if m[0] == "80")
        offs_second = sum(1 for m in in_second if m[0] == 0x80)
        print(f"period {args.period}: sent {sent} ({sent // 2} note-offs); the program's "
              f"callback got {len(in_probe)} ({offs_probe} note-offs), the second client "
              f"{len(in_second)} ({offs_second}); late cycles by client: {dict(late)}")
        sender.close_port()
        second.close_port()
        probe.stdin.write("quit\n")
        probe.stdin.flush()
        probe.wait(timeout=10)


if __name__ == "__main__":
    main()
