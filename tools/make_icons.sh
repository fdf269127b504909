#!/bin/sh
# Rasterises the program icon (resources/zorvane.svg) to the sizes of the hicolor icon theme
# that the package installs, into resources/icons/hicolor/<size>x<size>/apps/zorvane.png.
# The 64x64 icon is resources/zorvane.png, which make_artwork.sh writes: it is also the window's
# own icon and is installed with the program.
# Needs rsvg-convert (Debian: librsvg2-bin) and ImageMagick's convert.
# Usage: tools/make_icons.sh [resources folder, default resources]
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
res=${1:-$here/resources}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in rsvg-convert convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "make_icons.sh: $tool is needed" >&2; exit 1; }
done

for size in 16 22 24 32 48 128 256; do
  dir="$res/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$dir"
  rsvg-convert -w "$size" -h "$size" -o "$work/zorvane.png" "$res/zorvane.svg"
  # A 32-bit PNG with no timestamps, so that a re-run gives the same bytes.
  convert "$work/zorvane.png" -strip -define png:exclude-chunks=date,time PNG32:"$dir/zorvane.png"
done
