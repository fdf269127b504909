#!/usr/bin/env bash
# Builds Zorvane's Debian package from the Release build: configures the "release" preset, builds
# the program and its module only, and runs CPack's DEB generator. Prints the path of the .deb on
# its last line.
# Usage: scripts/package.sh [output folder, default build-release/package]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$PWD/build-release"
out="$(realpath -m "${1:-$build/package}")"

mkdir -p "$build" "$out"
# One package step at a time on a build folder (the packaging test may run beside a manual one).
exec 9>"$build/.package.lock"
flock 9

# CPack's install step would otherwise build every target of the folder first (the tests and
# benchmarks included) with one job; the package holds the program and its module only.
cmake --preset release -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target zorvane zorvane_photo_dates >&2
log="$out/cpack.log"
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$log" | tail -n 1
