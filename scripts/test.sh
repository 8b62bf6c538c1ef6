#!/usr/bin/env bash
# Installs what is needed, builds everything with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
export XDG_RUNTIME_DIR
chmod 700 "$XDG_RUNTIME_DIR"
jobs="$(nproc)"

# Formatting first: it needs no build. The suite checks it too (the "format" test).
scripts/check-format.sh

cmake --preset dev -DMELVORA_WERROR=ON
cmake --build --preset dev -j"$jobs"
ctest --preset dev -j"$jobs"

# Everything built again by Clang, whose warnings are not GCC's, also with warnings as errors;
# its tests without the end-to-end, storm and package runs, which check the program as a whole
# and ran above.
cmake --preset clang -DMELVORA_WERROR=ON
cmake --build --preset clang -j"$jobs"
ctest --preset clang -j"$jobs" --no-tests=error -LE '^(e2e|storm|package|desktop)$'

# The tests whose code runs on more than one thread, under ThreadSanitizer: the start-up warm-ups,
# events posted from another thread (as MIDI input is), the program on Qt with its warm-ups and a
# MIDI thread, and FluidSynth's rendering. Only the test programs they need are built.
# The libraries beneath (Qt, GLib, fontconfig, D-Bus, FluidSynth) are not built with the
# sanitizer: ignore_noninstrumented_modules leaves the memory they touch inside themselves to
# them, while their locks and the threads they start still count, so a race in the program's own
# code is reported whichever thread it is on. Any report fails its test (exit code 66).
# The JACK test (midi_system) is left out: JACK ends its client threads with an asynchronous
# pthread_cancel, which the sanitizer reports as a thread that ended inside an ignored library,
# and an instrumented client misses JACK's period deadlines, so MIDI of a late period is dropped.
threaded='^(ToolkitTest\.EventsPostedFromAnotherThread|FontWarmUpTest\.|SessionBusWarmUpTest\.|WindowOnQt\.|FeaturesOnQt\.|Rendered\.|Loader\.|Paths/Unavailable\.|SoundOnQt\.|SoundMemoryOnQt\.)'
cmake --preset tsan -DMELVORA_WERROR=ON
cmake --build --preset tsan -j"$jobs" --target ui_qt_tests app_qt_test sound_test sound_qt_test
TSAN_OPTIONS="ignore_noninstrumented_modules=1:second_deadlock_stack=1" \
  dbus-run-session -- ctest --preset tsan -j"$jobs" --no-tests=error -R "$threaded"

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer; LeakSanitizer checks every
# test process at its exit (the storm drives thousands of inputs through the whole program), with
# suppressions only for library internals listed in tests/lsan.supp and tests/asan.supp. Any
# report fails its test.
# The stage runs under a session bus of its own, as a desktop session has one. Without one, Qt's
# D-Bus code forks and starts dbus-launch; the forked child allocates memory before it runs
# dbus-launch, and this GCC's ASan allocator is not fork-safe: when another thread of the program
# held its lock at the fork (the start-up warm-ups allocate just then), the child waits forever
# and the window never appears. glibc's allocator, which the other builds use, is fork-safe.
cmake --preset asan -DMELVORA_WERROR=ON
cmake --build --preset asan -j"$jobs"
ASAN_OPTIONS="suppressions=$PWD/tests/asan.supp:detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  dbus-run-session -- ctest --preset asan -j"$jobs" -E '^e2e$' -LE '^(package|web)$'
# e2e is left out here: among its checks is the growth of the program's resident memory over a
# burst of clicks, and ASan's quarantine keeps freed memory resident by design (+170 MB over the
# burst), so that check cannot hold under ASan. The same program code runs under ASan through the
# storm test, which drives ten thousand real widget inputs through it. The package test builds its
# own optimised build, so running it again here would check nothing new. The web edition's tests
# (label web) build and test the site in the browser; the site is the same for both builds.
