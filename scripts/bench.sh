#!/usr/bin/env bash
# Builds the optimised program and runs every benchmark, printing the figures:
#   chord resolution alone; the event cycle beside a full repaint, with paint and widget counts
#   (offscreen); memory over 100,000 event cycles (offscreen); start-up, first complete frame,
#   click to pixels and peak memory beside bare Qt programs (private Xvfb); the hardening of
#   the program binary; last, the five performance goals with their figures.
# Usage: scripts/bench.sh [start-up runs, default 11]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
runs="${1:-11}"
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
log="$runtime/bench.log"
exec > >(tee "$log") 2>&1

cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
out=build/release/bench
program=build/release/src/program/melvora

echo "== machine"
echo "$(date -u +%FT%TZ) $(uname -sr), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== chord resolution alone"
"$out/bench_resolve" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

echo "== event cycle on the Qt toolkit (offscreen)"
QT_QPA_PLATFORM=offscreen "$out/bench_cycle" --benchmark_repetitions=9 \
  --benchmark_report_aggregates_only=true --benchmark_enable_random_interleaving=true

echo "== memory over time (offscreen)"
QT_QPA_PLATFORM=offscreen "$out/bench_memory" 1000 100000

echo "== start-up, first frame, click and peak memory beside bare Qt programs (Xvfb)"
/usr/bin/python3 bench/startup.py --program "$program" --reference "$out/bench_bare_window" \
  --click-reference "$out/bench_bare_click" --runs "$runs"

echo "== hardening of $program"
tests/hardening/check-hardening.sh "$program" release

echo "== files and sockets of a scripted session (strace, Xvfb)"
/usr/bin/python3 bench/syscall-check.py --program "$program" || echo "(the check above found more than the display connection)"

echo "== MIDI note-on to pixels beside a click (Xvfb, private JACK server)"
/usr/bin/python3 bench/midi_latency.py --program "$program" --rounds 30

echo "== the web edition beside a bare page (Debian's Chromium, headless, localhost)"
scripts/web.sh --build-only >/dev/null
NODE_PATH="$PWD/site/node_modules" node bench/web/web-bench.js build/web/site "$runs"

echo "== the performance goals"
/usr/bin/python3 bench/goals.py "$log"
