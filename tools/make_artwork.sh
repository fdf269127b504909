#!/bin/sh
# Draws Zorvane's pictures into resources/: the two logos (baseline JFIF JPEG), the four 16x16
# button glyphs, the generic file glyph and the program icon (SVG plus a 64x64 PNG, and through
# make_icons.sh the other sizes of the hicolor theme).
# Every picture is written here as SVG and rasterised with rsvg-convert (Debian: librsvg2-bin);
# ImageMagick's convert writes the PNG and JPEG files. ImageMagick's own SVG renderer is not used:
# it draws the gradients black and misplaces the rotated cards.
# Usage: tools/make_artwork.sh [output folder, default resources]
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/resources}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

for tool in rsvg-convert convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "make_artwork.sh: $tool is needed" >&2; exit 1; }
done

# rasterise SVG PNG WIDTH HEIGHT
rasterise() {
  rsvg-convert -w "$3" -h "$4" -o "$2" "$1"
}

# png PNG: a small 32-bit PNG with no timestamps, so that a re-run gives the same bytes.
png() {
  convert "$1" -strip -define png:exclude-chunks=date,time PNG32:"$2"
}

# jpeg PNG JPEG: baseline (not progressive) JFIF, 4:2:0, no metadata besides the JFIF header.
jpeg() {
  convert "$1" -background white -alpha remove -alpha off -strip -colorspace sRGB \
    -type TrueColor -interlace none -sampling-factor 2x2 -quality 92 JPEG:"$2"
}

# The main logo, drawn on a 358x178 canvas; the about-box logo is the same drawing at 250x124.
# The lower right corner stays plain and light: the main window puts its blue "Sobre?" link there.
card() { # card X Y ANGLE COLOUR NUMBER
  cat <<EOF
  <g transform="translate($1 $2) rotate($3)">
    <rect x="-31" y="-41" width="62" height="82" rx="6" fill="#000" opacity="0.12" transform="translate(2 3)"/>
    <rect x="-31" y="-41" width="62" height="82" rx="6" fill="#fff" stroke="#b7c6da" stroke-width="1.2"/>
    <path d="M-31 -35 a6 6 0 0 1 6 -6 h50 a6 6 0 0 1 6 6 v19 h-62 z" fill="$4"/>
    <text x="0" y="-21" font-family="Liberation Sans, DejaVu Sans, sans-serif" font-weight="bold"
          font-size="17" fill="#fff" text-anchor="middle">$5</text>
    <rect x="-22" y="-4" width="44" height="4" rx="2" fill="#d5dfec"/>
    <rect x="-22" y="6" width="36" height="4" rx="2" fill="#d5dfec"/>
    <rect x="-22" y="16" width="40" height="4" rx="2" fill="#d5dfec"/>
    <rect x="-22" y="26" width="26" height="4" rx="2" fill="#d5dfec"/>
  </g>
EOF
}

{
  cat <<'EOF'
<svg xmlns="http://www.w3.org/2000/svg" width="358" height="178" viewBox="0 0 358 178">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="1" y2="1">
      <stop offset="0" stop-color="#ffffff"/>
      <stop offset="1" stop-color="#dfe9f5"/>
    </linearGradient>
  </defs>
  <rect width="358" height="178" fill="url(#sky)"/>
  <circle cx="92" cy="92" r="74" fill="#e9f0f9"/>
EOF
  card 54 98 -15 "#2a9d8f" 01
  card 92 90 -3 "#2f6fc4" 02
  card 130 97 10 "#e76f2e" 03
  cat <<'EOF'
  <text x="178" y="92" font-family="Liberation Sans, DejaVu Sans, sans-serif" font-weight="bold"
        font-size="44" fill="#1d3557" letter-spacing="-0.5">Zorvane</text>
  <rect x="180" y="103" width="150" height="3" rx="1.5" fill="#e76f2e"/>
  <text x="180" y="125" font-family="Liberation Sans, DejaVu Sans, sans-serif" font-size="14"
        fill="#46607f">renomeação em lote</text>
</svg>
EOF
} >"$work/logo.svg"

rasterise "$work/logo.svg" "$work/logo.png" 358 178
rasterise "$work/logo.svg" "$work/logo_sobre.png" 250 124
jpeg "$work/logo.png" "$out/logo.jpg"
jpeg "$work/logo_sobre.png" "$out/logo_sobre.jpg"

# The program icon: a blue tile with two fanned file cards, the front one numbered.
cat >"$out/zorvane.svg" <<'EOF'
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <title>Zorvane</title>
  <defs>
    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#3a7fd5"/>
      <stop offset="1" stop-color="#1d4f96"/>
    </linearGradient>
  </defs>
  <rect x="2" y="2" width="60" height="60" rx="12" fill="url(#tile)"/>
  <g transform="rotate(-12 24 34)">
    <rect x="9" y="13" width="28" height="38" rx="3" fill="#cfe0f5"/>
    <path d="M9 16 a3 3 0 0 1 3 -3 h22 a3 3 0 0 1 3 3 v5 h-28 z" fill="#2a9d8f"/>
  </g>
  <g transform="rotate(7 40 34)">
    <rect x="24" y="12" width="31" height="41" rx="3" fill="#ffffff"/>
    <path d="M24 15 a3 3 0 0 1 3 -3 h25 a3 3 0 0 1 3 3 v5 h-31 z" fill="#e76f2e"/>
    <text x="39.5" y="37" font-family="Liberation Sans, DejaVu Sans, sans-serif" font-weight="bold"
          font-size="16" fill="#1d3557" text-anchor="middle">01</text>
    <rect x="29" y="42" width="21" height="2.6" rx="1.3" fill="#b9c9de"/>
    <rect x="29" y="47" width="15" height="2.6" rx="1.3" fill="#b9c9de"/>
  </g>
</svg>
EOF
rasterise "$out/zorvane.svg" "$work/zorvane.png" 64 64
png "$work/zorvane.png" "$out/zorvane.png"
sh "$here/tools/make_icons.sh" "$out"

# The 16x16 glyphs, drawn on the pixel grid so that their edges stay sharp.
cat >"$work/glyph_abrir.svg" <<'EOF'
<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
  <path d="M1.5 3.5 h4 l1.5 1.5 h5.5 v2.5 h-11 z" fill="#d9a53a" stroke="#8a6114"/>
  <path d="M1.5 13.5 l2 -6 h11.5 l-2 6 z" fill="#f4c95d" stroke="#8a6114" stroke-linejoin="round"/>
  <path d="M1.5 7 v6.5" stroke="#8a6114"/>
</svg>
EOF
cat >"$work/glyph_buscar.svg" <<'EOF'
<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
  <path d="M9.5 9.5 l4.5 4.5" stroke="#4a3b28" stroke-width="3" stroke-linecap="round"/>
  <circle cx="6.5" cy="6.5" r="4.5" fill="#dcecfb" stroke="#2f4f73" stroke-width="1.6"/>
  <path d="M4.2 5.8 a2.6 2.6 0 0 1 2 -2" fill="none" stroke="#ffffff" stroke-width="1.2" stroke-linecap="round"/>
</svg>
EOF
cat >"$work/glyph_parar.svg" <<'EOF'
<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
  <path d="M5.5 1.5 h5 l3.5 3.5 v5 l-3.5 3.5 h-5 l-3.5 -3.5 v-5 z" fill="#d63a2f" stroke="#8c1d16"
        stroke-linejoin="round" transform="translate(0 0.5)"/>
  <rect x="4" y="7" width="8" height="3" fill="#ffffff"/>
</svg>
EOF
cat >"$work/glyph_renomear.svg" <<'EOF'
<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
  <path d="M1.5 1.5 h7 l3 3 v10 h-10 z" fill="#ffffff" stroke="#5a6b80"/>
  <path d="M8.5 1.5 v3 h3" fill="#dbe4ef" stroke="#5a6b80"/>
  <rect x="3" y="7" width="6" height="1" fill="#9fb0c4"/>
  <rect x="3" y="9" width="4" height="1" fill="#9fb0c4"/>
  <path d="M7 14 l0.6 -2.4 l5.6 -5.6 l1.8 1.8 l-5.6 5.6 z" fill="#e76f2e" stroke="#8a3a10"
        stroke-width="0.8" stroke-linejoin="round"/>
</svg>
EOF
cat >"$work/generic_file.svg" <<'EOF'
<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
  <path d="M3.5 1.5 h6 l3 3 v10 h-9 z" fill="#ffffff" stroke="#6d7887"/>
  <path d="M9.5 1.5 v3 h3" fill="#dfe4ea" stroke="#6d7887" stroke-linejoin="round"/>
  <rect x="5" y="7" width="6" height="1" fill="#b3bcc7"/>
  <rect x="5" y="9" width="6" height="1" fill="#b3bcc7"/>
  <rect x="5" y="11" width="4" height="1" fill="#b3bcc7"/>
</svg>
EOF
for name in glyph_abrir glyph_buscar glyph_parar glyph_renomear generic_file; do
  rasterise "$work/$name.svg" "$work/$name.png" 16 16
  png "$work/$name.png" "$out/$name.png"
done
