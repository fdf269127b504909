#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh (the Release build, into a scratch folder),
# checks what it declares and holds, unpacks it into a scratch root with dpkg -x and starts the
# unpacked program with the system's libraries: offscreen until a timeout ends it, and under Xvfb
# until its window shows. Exits 77 (skipped) when the Debian packaging tools are missing.
# Usage: package_installs.sh SOURCE_DIR
set -uo pipefail

skip() {
  echo "SKIPPED: $*"
  exit 77
}
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

src=${1:?usage: $0 SOURCE_DIR}
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (Debian: cmake, dpkg-dev)"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "Building the package (the first time, this builds the Release program)"
if ! deb=$("$src/scripts/package.sh" "$scratch/out" 2>"$scratch/package.log") || [ ! -f "$deb" ]; then
  tail -n 40 "$scratch/package.log"
  echo "FAIL: scripts/package.sh made no package"
  exit 1
fi
echo "Package: $deb"

# What the package declares.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = utils ] || fail "section is '$(field Section)', not utils"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
depends=$(field Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo libexiv2-27 libc6; do
  [[ $depends == *"$lib "* ]] || fail "Depends lacks $lib (dpkg-shlibdeps): $depends"
done
[[ $(field Recommends) == *qt6-wayland* ]] || fail "qt6-wayland is not recommended"
if command -v apt-get >/dev/null; then
  apt-get install -s --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log"; fail "apt-get cannot satisfy the package's dependencies"; }
fi

# What it holds.
root="$scratch/root"
dpkg -x "$deb" "$root" || { echo "FAIL: dpkg -x could not unpack the package"; exit 1; }
share="$root/usr/share"
[ -x "$root/usr/bin/zorvane" ] || fail "no executable usr/bin/zorvane"
# The photo-date module, where the program looks for it: ../lib/zorvane/modules from its own
# folder; no shared library to register, so no maintainer script that runs ldconfig.
module="$root/usr/lib/zorvane/modules/zorvane-photo-dates.so"
[ -s "$module" ] || fail "no usr/lib/zorvane/modules/zorvane-photo-dates.so"
control="$scratch/control"
dpkg-deb -e "$deb" "$control" || fail "dpkg-deb -e could not read the control files"
grep -ls ldconfig "$control"/* && fail "a maintainer script runs ldconfig"
for file in applications/org.example.zorvane.desktop metainfo/org.example.zorvane.metainfo.xml \
  icons/hicolor/scalable/apps/zorvane.svg doc/zorvane/copyright doc/zorvane/changelog.gz \
  man/man1/zorvane.1.gz; do
  [ -s "$share/$file" ] || fail "no usr/share/$file"
done
png_size() { python3 -c 'import struct, sys
head = open(sys.argv[1], "rb").read(24)
print("%dx%d" % struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else "?")' "$1"; }
for size in 16 22 24 32 48 64 128 256; do
  icon="$share/icons/hicolor/${size}x${size}/apps/zorvane.png"
  if [ ! -f "$icon" ]; then
    fail "no ${size}x${size} icon"
  elif [ "$(png_size "$icon")" != "${size}x${size}" ]; then
    fail "the ${size}x${size} icon is a $(png_size "$icon") PNG"
  fi
done

# One version everywhere: the package, the AppStream release, the changelog.
version=$(field Version)
release=$(grep -o -m1 '<release version="[^"]*"' "$share/metainfo/org.example.zorvane.metainfo.xml" |
  cut -d'"' -f2)
[ "$release" = "$version" ] || fail "package version $version, AppStream release '$release'"
changelog=$(gzip -dc "$share/doc/zorvane/changelog.gz" | head -n 1)
[[ $changelog == "zorvane ($version) "* ]] || fail "changelog starts '$changelog', not version $version"

if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" 2>/dev/null || fail "lintian reports errors"
else
  echo "lintian is not installed: not run"
fi

# The unpacked program with the system's libraries only.
ldd "$root/usr/bin/zorvane" | grep 'not found' && fail "libraries of the program are missing"
ldd "$module" | grep 'not found' && fail "libraries of the photo-date module are missing"
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
run=(env -u LD_LIBRARY_PATH -u LD_PRELOAD -u QT_PLUGIN_PATH -u QT_QPA_PLATFORM_PLUGIN_PATH
  -u QT_QPA_PLATFORM HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" LC_ALL=C.UTF-8)

# It does not quit by itself: still running when the timeout ends it is success.
"${run[@]}" QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/zorvane" >"$scratch/offscreen.log" 2>&1
status=$?
cat "$scratch/offscreen.log"
[ $status -eq 124 ] || fail "offscreen, the program ended with status $status before the timeout"
grep -qiE 'fatal|error|could not|cannot|failed|abort' "$scratch/offscreen.log" &&
  fail "offscreen, the program reported a problem"

if command -v xvfb-run >/dev/null && command -v dbus-run-session >/dev/null &&
  command -v xdotool >/dev/null; then
  # shellcheck disable=SC2016
  "${run[@]}" xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash -c '
    "$1" & program=$!
    timeout 10 xdotool search --sync --onlyvisible --name "^Zorvane" >/dev/null
    shown=$?
    kill "$program"
    exit $shown' _ "$root/usr/bin/zorvane" >"$scratch/x11.log" 2>&1 ||
    { cat "$scratch/x11.log"; fail "under Xvfb, the program's window did not show within 10 s"; }
else
  echo "xvfb-run, dbus-run-session or xdotool missing: not started under X11"
fi

((failures == 0)) || exit 1
echo "The package installs and its program starts"
