#!/usr/bin/env bash
# Takes docs/screenshot.png, the picture of the AppStream metadata: the main window after a
# search over a scratch folder of camera files, under Xvfb. Builds nothing: build the program
# first (build/src/zorvane). Needs xvfb-run, dbus-run-session, xdotool and ImageMagick.
# Usage: tools/screenshot.sh [program, default build/src/zorvane] [picture, default docs/screenshot.png]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$here/build/src/zorvane}")
picture=$(realpath -m "${2:-$here/docs/screenshot.png}")
[ -x "$program" ] || { echo "screenshot.sh: no program at $program; build it first" >&2; exit 1; }

if [ -z "${ZORVANE_SCREENSHOT_DISPLAY:-}" ]; then
  for tool in xvfb-run dbus-run-session xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is needed" >&2; exit 1; }
  done
  # Again, inside a virtual X server of its own (no window manager: no frame, no shadow).
  exec xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- \
    env ZORVANE_SCREENSHOT_DISPLAY=1 "$0" "$program" "$picture"
fi

scratch=$(mktemp -d /tmp/ferias.XXXXXX)
program_pid=""
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
for n in $(seq 231 242); do : >"$scratch/IMG_0$n.JPG"; done
: >"$scratch/MVI_0243.MOV"
: >"$scratch/roteiro.txt"

export HOME="$scratch/home" LC_ALL=C.UTF-8
mkdir -p "$HOME"
"$program" &
program_pid=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Zorvane 2')
xdotool windowfocus --sync "$window"

# Places of the controls in the window (ui/frm_rename_layout.cpp): the group's corner plus the
# control's own place, a few pixels inside.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
click 60 238 # "Diretório Buscar" (g01 at 11,192; diretorio at 8,36)
xdotool type --delay 2 "$scratch"
click 55 286 # "Extensão:" (extensao at 32,84)
xdotool type --delay 2 jpg
click 150 286 # "Prefixo dos arquivos" (prefixo at 104,84)
xdotool type --delay 2 ferias
click 141 366 # "&Buscar" (g02 at 11,315; br_iniciar at 91,37, 78x29)

# "Foram encontrados 12 arquivos.": the message box, titled "Zorvane"; Enter closes it.
box=$(timeout 10 xdotool search --sync --onlyvisible --name '^Zorvane$')
xdotool windowfocus --sync "$box"
xdotool key Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Zorvane$' >/dev/null || break
  sleep 0.1
done
sleep 0.5 # the repaint of the window under the box

import -window "$window" "$scratch/shot.png"
convert "$scratch/shot.png" -strip -define png:exclude-chunks=date,time PNG24:"$picture"
echo "$picture"
