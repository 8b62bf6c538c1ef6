#!/usr/bin/python3
"""Start-up, first complete frame, click to pixels and peak memory of the program beside bare
Qt 6 programs, on a private Xvfb, with the runs of the programs interleaved.

Measured from outside, as a user sees it:
- exec to MapNotify of the top-level window (a watcher selects SubstructureNotify on the root
  window; there is no window manager, so the window is a child of the root);
- exec to the first complete frame: from MapNotify on, the window's pixels are read from the
  server (GetImage, one request after the other) until they equal the window's settled start-up
  screen, taken beforehand from a run left alone for a second. The time is that of the request
  whose reply matched, so it is late by at most one read of the window (about 2 to 3 ms);
- peak RSS (VmHWM from /proc) after start-up, once the program was left alone for a moment;
- click to pixels: a real XTEST press and release at a window point, then reading the server's
  pixels until they equal the screen that click leads to (taken beforehand). Only the rows of
  the change that Qt flushes last (the lowest changed rows) are read while waiting, which takes
  a fraction of a millisecond; a full read afterwards confirms the whole window, and waiting
  goes on over the whole window if it is not complete yet.

The program is compared for start-up with a bare window with one check box and one label
(bench/BareWindow.cpp), and for the click with a bare widget that repaints a square on a press
(bench/BareClick.cpp). The program is clicked on the front parts of the keys c and d in turn.
With --baseline, a second build of the program (say, the one before a change) runs too,
interleaved with the others and clicked the same way, and is reported beside the program for
each figure, so that a change is measured against the program before it in the same run.

A last run of the program under strace records when each library of the optional features
(MIDI, sound, the chart's print support) and each connection to a sound or MIDI server comes,
against the first complete frame: with no MIDI device chosen, sound off and no chart printed,
none should come before it, nor be mapped after start-up.

Usage: startup.py --program PATH --reference PATH --click-reference PATH [--baseline PATH]
                  [--runs N] [--clicks N] [--settle SECONDS] [--no-strace]
Prints one line per run, a summary with medians and ranges, and machine-readable lines
(STARTUP, CLICK, FEATURES; BASELINE with --baseline) that scripts/bench.sh gathers into its
table of goals.
"""

import argparse
import os
import re
import select
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from support.xserver import XServer, close_request  # noqa: E402
from support.service import stop  # noqa: E402
from Xlib import X  # noqa: E402
from Xlib.error import XError  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

TIMEOUT = 20.0  # seconds a program may take to map its window or to reach a screen
SETTLED_AFTER = 1.0  # seconds after which a window left alone shows its settled screen
PROBE_ROWS = 8  # the lowest changed rows that are read while a click's change is awaited
# The front parts of the keys c and d (window points), clicked in turn.
PROGRAM_CLICKS = [(43, 420), (101, 420)]
# The bare widget's square (bench/BareClick.cpp), clicked twice: lit, then back.
BARE_CLICKS = [(110, 350), (110, 350)]
# What belongs to the optional features: their libraries and modules (the chart's print support
# too), and server sockets.
FEATURE_FILE = re.compile(r"libfluidsynth|libjack|libasound|librtmidi|libpulse|libQt6PrintSupport|"
                          r"melvora[-_]?(sound|midi|print)|/dev/snd|jack[-_]?\d*[-/]|"
                          r"default-GM\.sf2")


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


class Screen:
    """The whole window's pixels, or a rectangle of them, as the server holds them."""

    def __init__(self, window, width, height):
        self.window, self.width, self.height = window, width, height

    def read(self, rect=None):
        x, y, w, h = rect or (0, 0, self.width, self.height)
        return self.window.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data

    def crop(self, data, rect):
        x, y, w, h = rect
        stride = 4 * self.width
        return b"".join(data[(y + r) * stride + 4 * x:(y + r) * stride + 4 * (x + w)]
                        for r in range(h))

    def probe_rect(self, before, after):
        """The lowest PROBE_ROWS changed rows from `before` to `after`, as wide as their
        changes; None if nothing changed."""
        stride = 4 * self.width
        rows = [y for y in range(self.height)
                if before[y * stride:(y + 1) * stride] != after[y * stride:(y + 1) * stride]]
        if not rows:
            return None
        low = rows[-PROBE_ROWS:]
        xs = [x for y in low for x in range(self.width)
              if before[y * stride + 4 * x:y * stride + 4 * x + 4]
              != after[y * stride + 4 * x:y * stride + 4 * x + 4]]
        return (min(xs), low[0], max(xs) - min(xs) + 1, low[-1] - low[0] + 1)


class Launch:
    """One run of a program: exec, its window mapped, and the process."""

    def __init__(self, conn, path, env, wrapper=()):
        self.conn = conn
        while conn.pending_events():
            conn.next_event()
        self.start = time.perf_counter()
        self.process = subprocess.Popen([*wrapper, path], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.mapped, self.window = self._wait_mapped()

    def _wait_mapped(self):
        deadline = self.start + TIMEOUT
        while True:
            while self.conn.pending_events():
                event = self.conn.next_event()
                if event.type == X.MapNotify and not event.override:
                    return time.perf_counter(), event.window
            remaining = deadline - time.perf_counter()
            if remaining <= 0 or self.process.poll() is not None:
                raise RuntimeError(f"no window mapped (exit {self.process.poll()})")
            select.select([self.conn.fileno()], [], [], min(remaining, 0.5))

    def screen(self):
        geometry = self.window.get_geometry()
        return Screen(self.window, geometry.width, geometry.height)

    def wait_for(self, screen, expected, rect=None, timeout=TIMEOUT):
        """The time of the first read of `rect` (the whole window if None) that equals
        `expected` (bytes of that rectangle)."""
        deadline = time.perf_counter() + timeout
        while True:
            asked = time.perf_counter()
            try:
                if screen.read(rect) == expected:
                    return asked
            except XError as error:
                raise RuntimeError(f"the window went away: {error}") from error
            if asked > deadline:
                raise RuntimeError("the window never showed the expected screen")

    def click(self, screen, point, target_full, probe):
        """Milliseconds from an XTEST press and release at `point` to the server showing
        `target_full`; `probe` is (rect, bytes) of the rows awaited first."""
        origin = self.conn.screen().root.translate_coords(self.window, 0, 0)
        xtest.fake_input(self.conn, X.MotionNotify, x=origin.x + point[0], y=origin.y + point[1])
        self.conn.sync()
        time.sleep(0.05)
        start = time.perf_counter()
        xtest.fake_input(self.conn, X.ButtonPress, 1)
        xtest.fake_input(self.conn, X.ButtonRelease, 1)
        self.conn.flush()
        done = self.wait_for(screen, probe[1], probe[0])
        if screen.read() != target_full:
            done = self.wait_for(screen, target_full)
        return (done - start) * 1000.0

    def stop(self):
        stop(self.process)


def references(conn, path, env, clicks):
    """The settled start-up screen of a program, checked to be the same in two runs, and for
    each click point in turn the screen it leads to with the rows to await (rect, bytes)."""
    screens = []
    targets = []
    for attempt in range(2):
        launch = Launch(conn, path, env)
        try:
            time.sleep(SETTLED_AFTER)
            screen = launch.screen()
            screens.append(screen.read())
            if attempt == 0 and clicks:
                before = screens[0]
                for point in clicks:
                    origin = conn.screen().root.translate_coords(launch.window, 0, 0)
                    xtest.fake_input(conn, X.MotionNotify, x=origin.x + point[0],
                                     y=origin.y + point[1])
                    xtest.fake_input(conn, X.ButtonPress, 1)
                    xtest.fake_input(conn, X.ButtonRelease, 1)
                    conn.sync()
                    time.sleep(SETTLED_AFTER)
                    after = screen.read()
                    rect = screen.probe_rect(before, after)
                    if rect is None:
                        raise RuntimeError(f"{path}: a click at {point} changed nothing")
                    targets.append((after, (rect, screen.crop(after, rect))))
                    before = after
        finally:
            launch.stop()
    if screens[0] != screens[1]:
        raise RuntimeError(f"{path}: the settled start-up screen differs between two runs")
    return screens[0], targets


def measure(conn, path, env, settled, targets, clicks, count, settle):
    """One run: (ms to MapNotify, ms to the first complete frame, peak KiB, [click ms])."""
    launch = Launch(conn, path, env)
    try:
        screen = launch.screen()
        frame = launch.wait_for(screen, settled)
        time.sleep(settle)
        peak = peak_kib(launch.process.pid)
        times = []
        for i in range(count if targets else 0):
            target, probe = targets[i % len(targets)]
            times.append(launch.click(screen, clicks[i % len(clicks)], target, probe))
            time.sleep(0.05)
        return ((launch.mapped - launch.start) * 1000.0, (frame - launch.start) * 1000.0,
                peak, times)
    finally:
        launch.stop()


def closed_at_once(conn, path, env):
    """Milliseconds from exec to the process's exit when a close request follows MapNotify."""
    launch = Launch(conn, path, env)
    try:
        close_request(conn, launch.window)
        launch.process.wait(timeout=TIMEOUT)
        return (time.perf_counter() - launch.start) * 1000.0
    finally:
        launch.stop()


def feature_trace(conn, path, env, settled, settle):
    """Runs the program under strace and returns (files and connections of the optional
    features before the first complete frame, the same after it up to settling, feature
    libraries mapped after settling)."""
    log = tempfile.mktemp(prefix="melvora-strace-", suffix=".log")
    wrapper = ["strace", "-f", "-ttt", "-e", "trace=openat,connect", "-o", log]
    launch = Launch(conn, path, env, wrapper)
    try:
        frame = launch.wait_for(launch.screen(), settled)
        frame_wall = time.time() - (time.perf_counter() - frame)
        time.sleep(settle)
        pid = int(subprocess.run(["pgrep", "-P", str(launch.process.pid)], capture_output=True,
                                 text=True).stdout.split()[0])
        with open(f"/proc/{pid}/maps") as maps:
            mapped = sorted({line.split()[-1] for line in maps
                             if FEATURE_FILE.search(line.split()[-1])})
    finally:
        launch.stop()
    before, after = [], []
    with open(log) as lines:
        for line in lines:
            parts = line.split(None, 2)
            if len(parts) < 3 or "ENOENT" in line or not FEATURE_FILE.search(parts[2]):
                continue
            (before if float(parts[1]) < frame_wall else after).append(parts[2].strip()[:120])
    os.unlink(log)
    return before, after, mapped


def spread(values):
    return f"{statistics.median(values):.1f} ms ({min(values):.1f}..{max(values):.1f})"


def report_baseline(p, q, closed):
    """The program beside its baseline build: each figure of both, with the median of the
    program's run ratios to the baseline's (for the click, the ratio of the medians)."""
    p_clicks = [t for r in p for t in r[3]]
    q_clicks = [t for r in q for t in r[3]]
    ratios = [statistics.median(x[i] / y[i] for x, y in zip(p, q)) for i in range(3)]
    click_ratio = statistics.median(p_clicks) / statistics.median(q_clicks)
    pc, qc = statistics.median(closed["program"]), statistics.median(closed["baseline"])
    p_kib = statistics.median(r[2] for r in p)
    q_kib = statistics.median(r[2] for r in q)
    print("the program beside its baseline build (program / baseline):")
    print(f"  exec to MapNotify: {spread([r[0] for r in p])} against "
          f"{spread([r[0] for r in q])}, median of run ratios {ratios[0]:.3f}")
    print(f"  exec to first complete frame: {spread([r[1] for r in p])} against "
          f"{spread([r[1] for r in q])}, median of run ratios {ratios[1]:.3f}")
    print(f"  click to pixels over {len(p_clicks)} clicks each: {spread(p_clicks)} against "
          f"{spread(q_clicks)}, ratio of medians {click_ratio:.3f}")
    print(f"  peak RSS after start-up: {p_kib:.0f} KiB against {q_kib:.0f} KiB, ratio "
          f"{p_kib / q_kib:.3f}")
    print(f"  exec to exit when closed as soon as mapped: {pc:.1f} ms against {qc:.1f} ms, "
          f"ratio {pc / qc:.3f}")
    print(f"BASELINE program_ms={statistics.median(r[1] for r in p):.2f} "
          f"baseline_ms={statistics.median(r[1] for r in q):.2f} frame_ratio={ratios[1]:.4f} "
          f"click_program_ms={statistics.median(p_clicks):.3f} "
          f"click_baseline_ms={statistics.median(q_clicks):.3f} click_ratio={click_ratio:.4f} "
          f"program_kib={p_kib:.0f} baseline_kib={q_kib:.0f} rss_ratio={p_kib / q_kib:.4f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--reference", required=True, help="the bare window (start-up)")
    parser.add_argument("--click-reference", required=True, help="the bare widget (click)")
    parser.add_argument("--baseline", help="another build of the program, reported beside it")
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--clicks", type=int, default=10, help="clicks in each run")
    parser.add_argument("--settle", type=float, default=0.5)
    parser.add_argument("--no-strace", action="store_true")
    args = parser.parse_args()

    with XServer() as server:
        conn = server.conn
        conn.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        conn.sync()
        env = server.env()
        programs = {
            "program": (args.program, PROGRAM_CLICKS),
            "bare": (args.reference, []),
            "click": (args.click_reference, BARE_CLICKS),
        }
        if args.baseline:
            programs["baseline"] = (args.baseline, PROGRAM_CLICKS)
        refs = {key: references(conn, path, env, clicks)
                for key, (path, clicks) in programs.items()}
        runs = {key: [] for key in programs}
        closed = {key: [] for key in ("program", "bare", "baseline") if key in programs}
        keys = list(programs)
        for run in range(args.runs):
            turn = run % len(keys)
            order = keys[turn:] + keys[:turn]
            if run % 2:
                order.reverse()
            for key in order:
                path, clicks = programs[key]
                settled, targets = refs[key]
                result = measure(conn, path, env, settled, targets, clicks, args.clicks,
                                 args.settle)
                runs[key].append(result)
                line = (f"run {run + 1:2d} {key:8s} mapped {result[0]:6.1f} ms  first frame "
                        f"{result[1]:6.1f} ms  peak {result[2]} KiB")
                if result[3]:
                    line += f"  click median {statistics.median(result[3]):5.2f} ms"
                if key in closed:
                    closed[key].append(closed_at_once(conn, path, env))
                    line += f"  exec to exit on a close at once {closed[key][-1]:6.1f} ms"
                print(line, flush=True)
        traced = None if args.no_strace else feature_trace(conn, args.program, env,
                                                           refs["program"][0], args.settle)

    load = " ".join(open("/proc/loadavg").read().split()[:3])
    p, b, c = runs["program"], runs["bare"], runs["click"]
    mapped_ratio = statistics.median(x[0] / y[0] for x, y in zip(p, b))
    frame_ratio = statistics.median(x[1] / y[1] for x, y in zip(p, b))
    p_clicks = [t for r in p for t in r[3]]
    c_clicks = [t for r in c for t in r[3]]
    click_ratio = statistics.median(p_clicks) / statistics.median(c_clicks)
    p_kib = statistics.median(r[2] for r in p)
    b_kib = statistics.median(r[2] for r in b)
    print(f"load average at the end: {load}")
    print(f"exec to MapNotify: program {spread([r[0] for r in p])}, bare window "
          f"{spread([r[0] for r in b])}, median of run ratios {mapped_ratio:.3f}")
    print(f"exec to first complete frame: program {spread([r[1] for r in p])}, bare window "
          f"{spread([r[1] for r in b])}, median of run ratios {frame_ratio:.3f} (goal <= 1.00)")
    print(f"click to pixels over {len(p_clicks)} clicks each: program {spread(p_clicks)}, "
          f"bare widget {spread(c_clicks)}, ratio of medians {click_ratio:.3f} (goal <= 1.50)")
    print(f"peak RSS after start-up: program {p_kib:.0f} KiB ({min(r[2] for r in p)}.."
          f"{max(r[2] for r in p)}), bare window {b_kib:.0f} KiB, ratio {p_kib / b_kib:.3f} "
          f"(goal <= 1.12, 1.10 where reachable)")
    pc, bc = statistics.median(closed["program"]), statistics.median(closed["bare"])
    print(f"exec to exit when closed as soon as mapped: program {pc:.1f} ms, bare window "
          f"{bc:.1f} ms, ratio {pc / bc:.3f}")
    print(f"STARTUP program_ms={statistics.median(r[1] for r in p):.2f} "
          f"reference_ms={statistics.median(r[1] for r in b):.2f} ratio={frame_ratio:.4f} "
          f"mapped_ratio={mapped_ratio:.4f} program_kib={p_kib:.0f} reference_kib={b_kib:.0f} "
          f"rss_ratio={p_kib / b_kib:.4f} load={load.replace(' ', '/')}")
    print(f"CLICK program_ms={statistics.median(p_clicks):.3f} "
          f"reference_ms={statistics.median(c_clicks):.3f} ratio={click_ratio:.4f}")
    if traced is not None:
        before, after, mapped = traced
        print("optional features under strace (no MIDI device chosen, sound off, no chart):")
        print(f"  before the first complete frame: {before or 'nothing'}")
        print(f"  after it, up to settling: {after or 'nothing'}")
        print(f"  their libraries mapped after start-up: {mapped or 'none'}")
        print(f"FEATURES before_frame={len(before)} after_frame={len(after)} "
              f"mapped={len(mapped)}")
    if "baseline" in runs:
        report_baseline(p, runs["baseline"], closed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
