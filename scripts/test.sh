#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors and runs every test. Every
# stage runs even when one before it failed (a build that failed leaves its tests out), and the
# run ends with one line per stage; the exit code is 0 only when all passed.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$scratch/runtime"
  mkdir "$XDG_RUNTIME_DIR"
fi
export XDG_RUNTIME_DIR
chmod 700 "$XDG_RUNTIME_DIR"

results=()
failed=0
# stage NAME COMMAND...: runs the command, noting its outcome and time for the summary.
stage() {
  local name="$1" start=$SECONDS code
  shift
  echo "=== $name"
  "$@"
  code=$?
  local took=$((SECONDS - start))
  if [ "$code" -eq 0 ]; then
    results+=("$(printf 'ok      %3dm%02ds  %s' $((took / 60)) $((took % 60)) "$name")")
  else
    results+=("$(printf 'FAILED  %3dm%02ds  %s (exit code %d)' $((took / 60)) $((took % 60)) "$name" "$code")")
    failed=1
  fi
  return "$code"
}
# skipped NAME WHY: a stage that could not run.
skipped() {
  results+=("$(printf 'FAILED     -     %s (not run: %s)' "$1" "$2")")
  failed=1
}
summary() {
  echo
  echo "Stages of scripts/test.sh:"
  printf '  %s\n' "${results[@]}"
  exit "$failed"
}

stage "packages (scripts/install-deps.sh)" scripts/install-deps.sh

# Formatting first: it needs no build. The suite checks it too (the "format" test).
stage "format" scripts/check-format.sh

# build PRESET [TARGET...]: configures with warnings as errors and builds.
build() {
  local preset="$1"
  shift
  cmake --preset "$preset" -DMELVORA_WERROR=ON &&
    cmake --build --preset "$preset" -j"$jobs" ${1:+--target "$@"}
}
# tests PRESET COMMAND...: the tests of a build, when that build stands; COMMAND ends in its ctest
# call. Every test skipped is listed with its reason, and one that gives none fails the stage.
tests() {
  local preset="$1"
  shift
  if [ "${built[$preset]:-}" != yes ]; then
    skipped "$preset tests" "the $preset build failed"
    return
  fi
  stage "$preset tests" ctest_and_skips "$scratch/$preset-junit.xml" "$@"
}
ctest_and_skips() {
  local junit="$1" code
  shift
  "$@" --output-junit "$junit"
  code=$?
  if [ -f "$junit" ]; then
    scripts/skipped-tests.py "$junit" || code=1
  fi
  return "$code"
}
declare -A built
# build_stage PRESET [TARGET...]
build_stage() {
  if stage "$1 build" build "$@"; then built[$1]=yes; else built[$1]=no; fi
}

build_stage dev
tests dev ctest --preset dev -j"$jobs"

# Everything built again by Clang, whose warnings are not GCC's, also with warnings as errors;
# its tests without the end-to-end, storm and package runs, which check the program as a whole
# and ran above, and without the web edition's, whose site is built by Emscripten whatever the
# desktop compiler. The selections of this stage and the next two are their test presets' (in
# CMakePresets.json), so that `cmake --workflow --preset NAME` runs the same.
build_stage clang
tests clang ctest --preset clang -j"$jobs"

# The tests whose code runs on more than one thread, under ThreadSanitizer: the start-up warm-ups,
# events posted from another thread (as MIDI input is), the program on Qt with its warm-ups and a
# MIDI thread, and FluidSynth's rendering. Only the test programs they need are built (the
# targets of the tsan build preset).
# The libraries beneath (Qt, GLib, fontconfig, D-Bus, FluidSynth) are not built with the
# sanitizer: ignore_noninstrumented_modules leaves the memory they touch inside themselves to
# them, while their locks and the threads they start still count, so a race in the program's own
# code is reported whichever thread it is on. Any report fails its test (exit code 66).
# The JACK test (midi_system) is left out: JACK ends its client threads with an asynchronous
# pthread_cancel, which the sanitizer reports as a thread that ended inside an ignored library,
# and an instrumented client misses JACK's period deadlines, so MIDI of a late period is dropped.
build_stage tsan
tests tsan env TSAN_OPTIONS="ignore_noninstrumented_modules=1:second_deadlock_stack=1" \
  dbus-run-session -- ctest --preset tsan -j"$jobs"

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer; LeakSanitizer checks every
# test process at its exit (the storm drives thousands of inputs through the whole program), with
# suppressions only for library internals listed in tests/lsan.supp and tests/asan.supp. Any
# report fails its test.
# The stage runs under a session bus of its own, as a desktop session has one. Without one, Qt's
# D-Bus code forks and starts dbus-launch; the forked child allocates memory before it runs
# dbus-launch, and this GCC's ASan allocator is not fork-safe: when another thread of the program
# held its lock at the fork (the start-up warm-ups allocate just then), the child waits forever
# and the window never appears. glibc's allocator, which the other builds use, is fork-safe.
# Some tests run a copy of the program as another user (nobody, when run as root), which cannot
# enter a clone in a folder only its owner may (root's home is such a folder): the suppression
# files are read from a copy that every user may read.
suppressions="$(mktemp -d)"
trap 'rm -rf "$scratch" "$suppressions"' EXIT
cp tests/asan.supp tests/lsan.supp "$suppressions/"
chmod 755 "$suppressions"
chmod 644 "$suppressions"/*.supp
build_stage asan
tests asan env \
  ASAN_OPTIONS="suppressions=$suppressions/asan.supp:detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0" \
  dbus-run-session -- ctest --preset asan -j"$jobs"
# e2e is left out here: among its checks is the growth of the program's resident memory over a
# burst of clicks, and ASan's quarantine keeps freed memory resident by design (+170 MB over the
# burst), so that check cannot hold under ASan. The same program code runs under ASan through the
# storm test, which drives ten thousand real widget inputs through it. The package test builds its
# own optimised build, so running it again here would check nothing new. The web edition's tests
# (label web) build and test the site in the browser; the site is the same for both builds.

summary
