#!/usr/bin/env bash
# Runs widget test programs on Qt's native Wayland platform, inside a headless Weston with a
# socket and a runtime folder of its own. Exits 77 (skipped) when Weston or Qt's Wayland platform
# is missing, or when the compositor does not start here.
# Usage: wayland_smoke.sh TEST_PROGRAM...
set -uo pipefail

skip() {
  echo "SKIPPED: $*"
  exit 77
}

(($#)) || { echo "usage: $0 TEST_PROGRAM..." >&2; exit 2; }
command -v weston >/dev/null || skip "weston is not installed (Debian: weston)"

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=""
cleanup() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
  fi
  rm -rf "$runtime"
}
trap cleanup EXIT

socket="zorvane-test-$$"
export XDG_RUNTIME_DIR="$runtime"
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --no-config \
  --log="$runtime/weston.log" &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
  tail -n 20 "$runtime/weston.log" 2>/dev/null
  skip "the headless Weston compositor did not start"
fi

export WAYLAND_DISPLAY="$socket"
export QT_QPA_PLATFORM=wayland
export LC_ALL=C.UTF-8
unset DISPLAY
# A headless Weston has no seat. Qt 6.4 then crashes on the first key event when it uses the
# text-input protocol Weston offers (v1: the input context asks the missing seat for its text
# input). Asking for a protocol Weston lacks leaves Qt with its plain compose input context, the
# one it uses under X11; a desktop compositor always has a seat.
export QT_WAYLAND_TEXT_INPUT_PROTOCOL=zwp_text_input_v2

# A Qt Test program builds its application, and with it the platform, before it reads its
# arguments: listing its functions is enough to learn whether Qt can use Wayland here.
if ! probe=$("$1" -functions 2>&1 >/dev/null); then
  if grep -q 'Could not find the Qt platform plugin "wayland"' <<<"$probe"; then
    skip "Qt's Wayland platform is not installed (Debian: qt6-wayland)"
  fi
  echo "$probe"
  echo "FAIL: $(basename "$1") could not start on Wayland"
  exit 1
fi

# Qt 6.4's Wayland client can release an object of its event queue twice when two threads
# dispatch at once; libwayland then aborts on "wl_proxy_unref: Assertion" (seen once in some fifty
# runs of this test, in a whole sanitizer test run). A program ended that way runs once more; any
# other failure, or that one twice, fails the test.
upstream_race="wl_proxy_unref: Assertion \`proxy->refcount > 0' failed"
run_once() {
  # A test that fails inside a modal loop can wait there for ever: end it, so Weston goes too.
  timeout 120 "$1" >"$runtime/output" 2>&1
  local status=$?
  cat "$runtime/output"
  return $status
}
failed=()
for program in "$@"; do
  echo "=== $(basename "$program") on Wayland ($socket)"
  if ! run_once "$program"; then
    if grep -qF "$upstream_race" "$runtime/output"; then
      echo "=== $(basename "$program") again: ended by Qt's Wayland event queue race"
      run_once "$program" || failed+=("$(basename "$program")")
    else
      failed+=("$(basename "$program")")
    fi
  fi
done
if ((${#failed[@]})); then
  echo "FAIL on Wayland: ${failed[*]}"
  exit 1
fi
