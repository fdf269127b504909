#!/usr/bin/env bash
# Runs the README's test command on a fresh Debian 12: a minimal system made with debootstrap in
# a scratch folder, the committed tree cloned into it, `.ci/run` started there once as root (the
# clone in root's home, closed to others) and once as an ordinary user who installs through sudo.
# Nothing is installed in the chroot beforehand but sudo for that user. Needs root, debootstrap
# and a Debian mirror. Takes half an hour or more; the logs stay in the output folder.
# Usage: sudo tools/fresh_debian_check.sh [output folder, default /tmp/zorvane-fresh-debian]
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-/tmp/zorvane-fresh-debian}")
mirror=${ZORVANE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "fresh_debian_check.sh: run it as root" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "fresh_debian_check.sh: debootstrap is needed" >&2; exit 1; }
mkdir -p "$out"

roots=()
unmount_all() {
  local root m
  for root in "${roots[@]}"; do
    for m in dev sys proc; do
      if mountpoint -q "$root/$m"; then
        umount -R "$root/$m" || echo "fresh_debian_check.sh: cannot unmount $root/$m" >&2
      fi
    done
  done
}
trap unmount_all EXIT

# A system of its own for each run, so that the second does not find what the first installed.
make_root() {
  local root=$1 m
  # A run cut short may have left the host's /dev and /sys bound inside: never remove through them.
  for m in dev sys proc; do
    if mountpoint -q "$root/$m"; then
      echo "fresh_debian_check.sh: $root/$m is still mounted; unmount it first" >&2
      exit 1
    fi
  done
  # Never into another file system either: rm fails there instead.
  rm -rf --one-file-system "$root"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  roots+=("$root")
  mount -t proc proc "$root/proc"
  # Slaves of the host's mounts, so that unmounting them here never unmounts the host's own
  # (on a host whose mounts are shared, as systemd makes them).
  mount --rbind /sys "$root/sys"
  mount --make-rslave "$root/sys"
  mount --rbind /dev "$root/dev"
  mount --make-rslave "$root/dev"
}

in_root() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin TERM=dumb \
    LANG=C.UTF-8 "$@" </dev/null
}

status=0
# Runs the command that follows in the chroot `name`, its output in $out/<name>.log, and says
# whether it passed.
run_ci() {
  local name=$1 label=$2
  shift 2
  if in_root "$out/$name" "$@" >"$out/$name.log" 2>&1; then
    echo "$label: passed ($(grep -c 'tests passed' "$out/$name.log") test runs)"
  else
    echo "$label: FAILED, see $out/$name.log"
    status=1
  fi
}

make_root "$out/as-root"
git clone -q "$here" "$out/as-root/root/zorvane"
run_ci as-root "as root" HOME=/root bash -c 'cd /root/zorvane && bash .ci/run'

make_root "$out/as-user"
in_root "$out/as-user" bash -c 'apt-get update -qq &&
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq sudo >/dev/null &&
  useradd -m -s /bin/bash dev && echo "dev ALL=(ALL) NOPASSWD:ALL" >/etc/sudoers.d/dev &&
  chmod 440 /etc/sudoers.d/dev'
git clone -q "$here" "$out/as-user/home/dev/zorvane"
in_root "$out/as-user" chown -R dev:dev /home/dev/zorvane
run_ci as-user "as an ordinary user" /usr/sbin/runuser -u dev -- /usr/bin/env HOME=/home/dev \
  USER=dev bash -c 'cd ~/zorvane && bash .ci/run'
exit $status
