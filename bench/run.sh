#!/usr/bin/env bash
# Builds the Release preset and runs every benchmark, printing one table of figures, anchors
# and goals. Usage: bash bench/run.sh [--quick]   (trees in $ZORVANE_BENCH_DIR, default
# /tmp/zorvane-bench). See bench/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j2 --target walk_bench window_bench startup_bench \
  bare_window_bench >/dev/null
exec python3 bench/run.py "$@"
