#!/usr/bin/env bash
# Every tracked C++ file as .clang-format lays it out; names the files that differ.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
