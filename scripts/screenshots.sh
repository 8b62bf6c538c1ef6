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
# The X11 tests that take the pictures, named by node so that no other test of the same name
# (the Wayland one compares its screen with docs/screenshot-start.png) runs before them.
# The node ids come first: pytest finds the suite's options (--program, --screenshots) in the
# conftest.py of the first path it is given.
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m pytest -q tests/e2e/test_window.py::test_start_up_screen \
  tests/e2e/test_input.py::test_road_of_one_click tests/e2e/test_input.py::test_chords_of_each_family \
  tests/e2e/test_song.py::test_a_step_of_the_song_shows_in_the_window_as_its_click_does \
  --program "$build/src/program/melvora" --screenshots docs

# The chord chart of one family, as the command line writes it, rendered from its PDF.
chart_dir="$(mktemp -d)"
trap 'rm -rf "$chart_dir"' EXIT
"$build/src/program/melvora" --tabelle casio "$chart_dir/tabelle.pdf"
pdftoppm -r 80 -png -singlefile "$chart_dir/tabelle.pdf" docs/chart-casio
# And a song's page.
"$build/src/program/melvora" --lied yamaha "$(printf 'Alle meine Entchen\nC G7 | C F | C G7 | C\nAm Dm7 | G7sus4 G7 | C6 D/Fis | Fmaj7 Hdim')" \
  "$chart_dir/lied.pdf"
pdftoppm -r 80 -png -singlefile "$chart_dir/lied.pdf" docs/song-yamaha

# The web edition on a phone in portrait and landscape, a tablet and a desktop-sized window.
scripts/web.sh --build-only >/dev/null
NODE_PATH="$PWD/site/node_modules" node bench/web/screenshots.js build/web/site docs
