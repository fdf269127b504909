#!/usr/bin/env bash
# Sets up, builds and starts Zorvane.
set -euo pipefail
cd "$(dirname "$0")/.."
# The program and its photo dates' module only: the tests are built by scripts/test.sh.
scripts/setup.sh default zorvane zorvane_photo_dates
exec build/src/zorvane
