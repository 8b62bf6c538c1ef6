#!/usr/bin/env bash
# Installs the Debian 12 packages that a job needs. Safe to run again: packages already present
# are left alone.
#   install-deps.sh run    building and running the desktop program (scripts/run.sh)
#   install-deps.sh web    building the web edition (scripts/web.sh)
#   install-deps.sh        everything: the above and what the tests need (scripts/test.sh)
set -euo pipefail

# Building the program, and what it needs at run time: the fonts it draws with (Liberation
# stands in for "Arial" and "Times New Roman"; DejaVu Sans is what fontconfig's "sans-serif",
# the toolkit's default control font, resolves to), the Wayland plugin, the soundfont, and Qt's
# German texts for the print dialogs.
run_packages=(
  cmake g++ make pkg-config
  qt6-base-dev libfontconfig-dev fontconfig fonts-liberation2 fonts-dejavu-core
  qt6-wayland qt6-translations-l10n
  librtmidi-dev libjack-jackd2-dev libasound2-dev
  libfluidsynth-dev timgm6mb-soundfont
)

# The web edition (scripts/web.sh) needs only these (Chromium too: the build draws the page's
# stage with the program in it); its npm packages come from its lock file.
web_packages=(
  cmake make emscripten chromium fonts-liberation2 python3 python3-fonttools python3-brotli
  timgm6mb-soundfont nodejs
)
# Debian's npm too, unless the nodejs installed brings its own (NodeSource's, which conflicts).
[[ "$(dpkg-query -W -f='${Provides}' nodejs 2>/dev/null)" =~ (^|, )npm( |,|$) ]] || web_packages+=(npm)

# The tests: the second compiler, the test and benchmark libraries, and the real programs on the
# other side of each connection (X and Wayland servers, window manager, screen reader, JACK,
# PulseAudio, poppler, the package tools).
test_packages=(
  clang clang-format libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils
  xvfb xauth xdotool python3 python3-xlib python3-pytest imagemagick x11-apps openbox
  desktop-file-utils appstream
  valgrind strace
  weston dbus-daemon at-spi2-core python3-pyatspi
  dpkg-dev file binutils lintian
  jackd2 python3-jack-client
  pulseaudio pulseaudio-utils python3-numpy
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng python3-speechd
  gsettings-desktop-schemas dconf-cli dbus-x11
  "${run_packages[@]}" "${web_packages[@]}"
)

case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  "" | test) packages=("${test_packages[@]}") ;;
  *) echo "install-deps.sh: unbekannte Auswahl »$1« (run, web oder nichts)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -E '^(lock|partial|auxfiles)$')" ]; then
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
fi
echo "Installing: ${missing[*]}"
install() {
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "$@"
}
if ! install "${missing[@]}"; then
  # The package lists may be stale; refresh them once and try again.
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
  install "${missing[@]}"
fi

# A package's trigger can change a font folder after fontconfig wrote its system cache; a program
# run by a user who cannot write that cache then complains at every start ("Fontconfig error: No
# writable cache directories"). Bringing the cache up to date now spares them that.
if command -v fc-cache >/dev/null 2>&1; then
  "${sudo[@]}" fc-cache -s
fi
