#!/usr/bin/env bash
# Soak: a million random inputs through the real Qt widgets (offscreen), with the input rules'
# invariants checked after each and the screen compared with a fresh resolution every 1,000.
# Usage: scripts/soak.sh [inputs]   (MELVORA_STORM_SEED=N repeats a run; the seed is printed)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
inputs="${1:-1000000}"
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"

cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target storm_test
XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen \
  build/release/tests/storm/storm_test --inputs="$inputs"
