#!/usr/bin/env bash
# Sets up, builds and starts Zorvane.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh default
exec build/src/zorvane
