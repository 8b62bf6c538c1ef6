#!/usr/bin/python3
"""The five performance figures of a benchmark log (the output of scripts/bench.sh), each with
its goal and whether it is met. Reads the machine-readable lines STARTUP, CLICK, FEATURES and
CENSUS, and the summary of bench/midi_latency.py; a figure whose lines are missing is reported
as not measured.

Usage: goals.py LOG
"""

import re
import sys


def fields(lines, tag):
    """The key=value pairs of the last line starting with `tag`, or None."""
    found = None
    for line in lines:
        if line.startswith(tag + " "):
            found = dict(part.split("=", 1) for part in line.split()[1:] if "=" in part)
    return found


def midi_figures(lines):
    """(MIDI ms, click ms, ratio, ratio without the settle wait) from bench/midi_latency.py's
    summary, or None."""
    text = "\n".join(lines)
    times = re.search(r"MIDI note-on to pixels ([\d.]+) ms .*?click to pixels ([\d.]+) ms", text)
    ratios = re.search(r"ratio MIDI / click: ([\d.]+); without the settle wait: ([\d.]+)", text)
    if not times or not ratios:
        return None
    return tuple(float(v) for v in times.groups() + ratios.groups())


def verdict(ok):
    return "met" if ok else "NOT met"


def main():
    with open(sys.argv[1], errors="replace") as log:
        lines = log.read().splitlines()
    startup, click = fields(lines, "STARTUP"), fields(lines, "CLICK")
    features, census = fields(lines, "FEATURES"), fields(lines, "CENSUS")
    midi = midi_figures(lines)
    rows = []
    if startup:
        ratio = float(startup["ratio"])
        rows.append(("1 exec to first complete frame",
                     f"program {float(startup['program_ms']):.1f} ms, bare window "
                     f"{float(startup['reference_ms']):.1f} ms, ratio {ratio:.3f}",
                     "ratio <= 1.00", verdict(ratio <= 1.00)))
    else:
        rows.append(("1 exec to first complete frame", "not measured", "ratio <= 1.00", "-"))
    if click:
        ratio = float(click["ratio"])
        rows.append(("2 click to pixels",
                     f"program {float(click['program_ms']):.2f} ms, bare widget "
                     f"{float(click['reference_ms']):.2f} ms, ratio {ratio:.3f}",
                     "ratio <= 1.50", verdict(ratio <= 1.50)))
    else:
        rows.append(("2 click to pixels", "not measured", "ratio <= 1.50", "-"))
    if midi:
        midi_ms, click_ms, ratio, unsettled = midi
        rows.append(("3 MIDI note-on to pixels",
                     f"{midi_ms:.2f} ms, click {click_ms:.2f} ms (same run), ratio {ratio:.2f}; "
                     f"without the deliberate 40 ms wait for the notes to settle {unsettled:.2f}",
                     "ratio <= 1.50", verdict(ratio <= 1.50) +
                     (f" (without the wait: {verdict(unsettled <= 1.50)})" if ratio > 1.50 else "")))
    else:
        rows.append(("3 MIDI note-on to pixels", "not measured (no MIDI benchmark in this run)",
                     "ratio <= 1.50", "-"))
    if startup and features:
        rss = float(startup["rss_ratio"])
        quiet = features["before_frame"] == "0" and features["mapped"] == "0"
        rows.append(("4 features unused: peak RSS, nothing before the first frame",
                     f"RSS {startup['program_kib']} KiB vs {startup['reference_kib']} KiB, "
                     f"ratio {rss:.3f}; feature files before the frame "
                     f"{features['before_frame']}, feature libraries mapped {features['mapped']}",
                     "RSS ratio <= 1.12 (1.10 where reachable); none",
                     verdict(rss <= 1.12 and quiet) + (" (1.10 too)" if rss <= 1.10 else "")))
    else:
        rows.append(("4 features unused", "not measured", "RSS ratio <= 1.12; none", "-"))
    if census:
        ratio = float(census["ratio"])
        made = int(census["added"]) + int(census["removed"])
        rows.append(("5 event cycle vs full repaint; objects made after start-up",
                     f"{float(census['cycle_us']):.0f} us vs {float(census['full_us']):.0f} us, "
                     f"ratio {ratio:.3f}; {census['added']} added, {census['removed']} removed",
                     "ratio < 0.5; none", verdict(ratio < 0.5 and made == 0)))
    else:
        rows.append(("5 event cycle", "not measured", "ratio < 0.5; none", "-"))
    if startup:
        print(f"load average after the start-up runs: {startup.get('load', '?').replace('/', ' ')}")
    for name, figure, goal, met in rows:
        print(f"{name}\n    {figure}\n    goal {goal}: {met}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
