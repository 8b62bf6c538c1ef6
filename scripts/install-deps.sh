#!/usr/bin/env bash
# Installs every package that building, running and testing need on Debian 12.
# Safe to run again: packages already present are left alone. "install-deps.sh web": only what
# the web edition needs.
set -euo pipefail

packages=(
  cmake g++ clang make pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libfontconfig-dev fonts-liberation2
  poppler-utils qt6-translations-l10n
  xvfb xauth xdotool python3 python3-xlib python3-pytest imagemagick x11-apps openbox
  desktop-file-utils appstream
  valgrind strace
  qt6-wayland weston dbus-daemon at-spi2-core python3-pyatspi
  dpkg-dev file binutils lintian timgm6mb-soundfont
  librtmidi-dev libjack-jackd2-dev libasound2-dev jackd2 python3-rtmidi
  libfluidsynth-dev pulseaudio pulseaudio-utils python3-numpy
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng python3-speechd
  gsettings-desktop-schemas dconf-cli dbus-x11
)

# The web edition (scripts/web.sh) needs only these; its npm packages come from its lock file.
web_packages=(
  cmake make emscripten chromium fonts-liberation2 python3 python3-fonttools python3-brotli
  timgm6mb-soundfont nodejs
)
# Debian's npm too, unless the nodejs installed brings its own (NodeSource's, which conflicts).
[[ "$(dpkg-query -W -f='${Provides}' nodejs 2>/dev/null)" =~ (^|, )npm( |,|$) ]] || web_packages+=(npm)
if [ "${1:-}" = web ]; then
  packages=("${web_packages[@]}")
else
  packages+=("${web_packages[@]}")
fi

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
  "${sudo[@]}" apt-get update
fi
echo "Installing: ${missing[*]}"
if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; then
  # The package lists may be stale; refresh them once and try again.
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
