#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh default
scripts/setup.sh asan
ctest --preset asan -j"$(nproc)"
ctest --preset default -j"$(nproc)"
