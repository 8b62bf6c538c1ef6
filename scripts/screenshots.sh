#!/usr/bin/env bash
# Regenerates the screenshots in docs/ from the running program: builds it, then lets the
# end-to-end test drive it on a private Xvfb and keep the pictures of the screens it checked.
# Usage: scripts/screenshots.sh [build dir, default build/dev]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/dev}"
scripts/install-deps.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug
fi
cmake --build "$build" -j"$(nproc)" --target melvora
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m pytest tests/e2e -q --program "$build/src/app/melvora" \
  --screenshots docs -k "start_up_screen or road_of_one_click or chords_of_each_family"
