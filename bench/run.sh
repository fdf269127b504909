#!/usr/bin/env bash
# Builds the Release preset and runs every benchmark, printing one table of figures, anchors
# and goals. Usage: bash bench/run.sh [--quick | --startup]   (trees in $ZORVANE_BENCH_DIR,
# default /tmp/zorvane-bench; --startup runs the start-up rows only). See bench/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(startup_bench label_window_bench)
[[ " $* " == *" --startup "* ]] || targets+=(walk_bench window_bench)
cmake --preset release >/dev/null
cmake --build --preset release -j2 --target "${targets[@]}" >/dev/null
exec python3 bench/run.py "$@"
