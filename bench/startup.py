#!/usr/bin/python3
"""Start-up time and peak memory of the program beside a bare Qt 6 window, on a private Xvfb.

Start-up is the time from just before exec to the MapNotify of the program's top-level window,
seen by a watcher that selects SubstructureNotify on the root window (there is no window manager,
so the window is a child of the root). The runs of the two programs are interleaved. After each
window is mapped the program is left alone for a moment, then its VmHWM (peak resident set) is
read from /proc and it is ended with SIGTERM (SIGKILL if it does not go).

Usage: startup.py --program PATH --reference PATH [--runs N] [--settle SECONDS]
Prints one line per run and a summary with medians and ratios.
"""

import argparse
import os
import select
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from support.xserver import XServer, close_request, stop  # noqa: E402
from Xlib import X  # noqa: E402


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def one_run(conn, program, env, settle, timeout=20.0, close=False):
    """Returns (milliseconds to MapNotify, peak KiB after settling); with close, a close request
    goes to the window as soon as it is mapped and the result is (milliseconds from exec to the
    process's exit, exit code)."""
    while conn.pending_events():
        conn.next_event()
    start = time.monotonic()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        mapped = None
        deadline = start + timeout
        fd = conn.fileno()
        while mapped is None:
            while conn.pending_events():
                event = conn.next_event()
                if event.type == X.MapNotify and not event.override:
                    mapped = time.monotonic()
                    window = event.window
                    break
            if mapped is not None:
                break
            remaining = deadline - time.monotonic()
            if remaining <= 0 or process.poll() is not None:
                raise RuntimeError(f"{program}: no window mapped (exit {process.poll()})")
            select.select([fd], [], [], min(remaining, 0.5))
        if close:
            close_request(conn, window)
            code = process.wait(timeout=timeout)
            return (time.monotonic() - start) * 1000.0, code
        time.sleep(settle)
        peak = peak_kib(process.pid)
        return (mapped - start) * 1000.0, peak
    finally:
        stop(process)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--settle", type=float, default=0.5)
    args = parser.parse_args()

    with XServer() as server:
        conn = server.conn
        conn.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        conn.sync()
        env = server.env()
        programs = {"program": args.program, "reference": args.reference}
        results = {key: [] for key in programs}
        closed = {key: [] for key in programs}
        one_run(conn, args.reference, env, 0.1)  # warm the caches of both, not counted
        one_run(conn, args.program, env, 0.1)
        for run in range(args.runs):
            order = list(programs) if run % 2 == 0 else list(reversed(list(programs)))
            for key in order:
                ms, kib = one_run(conn, programs[key], env, args.settle)
                results[key].append((ms, kib))
                total, code = one_run(conn, programs[key], env, 0, close=True)
                closed[key].append(total)
                print(f"run {run + 1:2d} {key:9s} {ms:7.1f} ms  peak {kib} KiB  "
                      f"exec to exit on a close at once {total:7.1f} ms (exit {code})",
                      flush=True)
        ratios = [p[0] / r[0] for p, r in zip(results["program"], results["reference"])]
        medians = {key: (statistics.median(v[0] for v in vals),
                         statistics.median(v[1] for v in vals))
                   for key, vals in results.items()}
        pm, rm = medians["program"], medians["reference"]
        print(f"start-up median: program {pm[0]:.1f} ms, bare window {rm[0]:.1f} ms, "
              f"ratio of medians {pm[0] / rm[0]:.3f}, median of run ratios "
              f"{statistics.median(ratios):.3f} (goal <= 1.10)")
        pc, rc = statistics.median(closed["program"]), statistics.median(closed["reference"])
        print(f"exec to exit when closed as soon as mapped, median: program {pc:.1f} ms, "
              f"bare window {rc:.1f} ms, ratio {pc / rc:.3f}")
        print(f"peak RSS median: program {pm[1]} KiB, bare window {rm[1]} KiB, "
              f"ratio {pm[1] / rm[1]:.3f} (goal <= 1.10)")
        print(f"STARTUP program_ms={pm[0]:.2f} reference_ms={rm[0]:.2f} "
              f"ratio={statistics.median(ratios):.4f} program_kib={pm[1]} "
              f"reference_kib={rm[1]} rss_ratio={pm[1] / rm[1]:.4f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
