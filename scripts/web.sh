#!/usr/bin/env bash
# Builds the web edition into build/web/site/ (a folder of static files, index.html at its top)
# and serves it on localhost, printing the address; with --build-only it only builds.
# Installs what it needs: Debian's emscripten, node, npm, chromium, fonts and fontTools, and the
# npm packages pinned by site/package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
port="${MELVORA_WEB_PORT:-8080}"
for arg in "$@"; do
  case "$arg" in
    --build-only) build_only=1 ;;
    --port=*) port="${arg#--port=}" ;;
    -h|--help) echo "Aufruf: scripts/web.sh [--build-only] [--port=PORT]"; exit 0 ;;
    *) echo "scripts/web.sh: unbekannte Option »$arg«" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh web
if [ ! -d site/node_modules/js-synthesizer ] || [ site/package-lock.json -nt site/node_modules/.package-lock.json ]; then
  (cd site && npm ci --no-audit --no-fund)
fi

# Emscripten's tools run on the machine's node with Debian's node modules (Debian's node finds them
# by itself, another node through NODE_PATH). CMake runs the build's own helper (the picture
# packer) under that node, named here: Debian's emcmake would add --experimental-wasm-threads,
# which Debian 12's node 18 takes but node 20 refuses.
# The web preset; the node that runs the tests' helpers is the one found here.
export NODE_PATH=/usr/share/nodejs
cmake --preset web -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
cmake --build --preset web -j"$(nproc)"
echo "Die Seite liegt in build/web/site/"
[ "$build_only" -eq 1 ] && exit 0
exec node site/serve.js build/web/site "$port"
