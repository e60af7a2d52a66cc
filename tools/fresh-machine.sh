#!/usr/bin/env bash
# Runs the README's promise on a truly fresh machine: a Debian bookworm minbase
# system made with debootstrap from this machine's Debian mirror, given only make
# and git, the project cloned into it, and `make test` run there first as root
# (which installs the packages) and then as an ordinary user (who finds them
# installed). The wall time and the load of this machine are printed at each step.
#
#   sudo tools/fresh-machine.sh [FOLDER]          (default /var/tmp/cnid-fresh)
#   TARGET=all sudo tools/fresh-machine.sh        any make target in place of test
#
# The project is the committed state (HEAD) of this checkout. FOLDER is removed and
# made anew on each run. The system runs in mount and process namespaces of its own:
# its /proc, /dev and /sys vanish with it, and so does any process a test leaves behind.
# It takes long (the whole test suite, twice): it is no part of .ci/run.
set -euo pipefail

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
root="$(realpath -m "${1:-/var/tmp/cnid-fresh}")"
target="${TARGET:-test}"
suite=bookworm
user=builder

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-machine: debootstrap and chroot need root" >&2
  exit 2
fi
if ! command -v debootstrap >/dev/null; then
  echo "fresh-machine: needs debootstrap: apt-get install --no-install-recommends debootstrap" >&2
  exit 2
fi

# The Debian mirror this machine's apt uses for the suite (one-line or deb822 lists).
mirror() {
  local list
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] || continue
    awk -v suite="$suite" '$1 == "deb" { sub(/\[[^]]*\] */, ""); split($0, f, " ")
      if (f[3] == suite) { print f[2]; exit } }' "$list"
  done
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] || continue
    awk -v suite="$suite" 'BEGIN { RS = ""; FS = "\n" } {
      uri = ""; found = 0
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^URIs:/) { split($i, u, " "); uri = u[2] }
        if ($i ~ /^Suites:/) { n = split($i, s, " "); for (j = 2; j <= n; j++) if (s[j] == suite) found = 1 }
      }
      if (found && uri != "") { print uri; exit } }' "$list"
  done
}
mirror_uri="${MIRROR:-$(mirror | head -n 1)}"
if [ -z "$mirror_uri" ]; then
  echo "fresh-machine: no $suite mirror in /etc/apt/sources.list*: set MIRROR=" >&2
  exit 2
fi

started=$(date +%s)
# step TEXT: says what comes, with the time since the start and the load now.
step() {
  echo "== $(($(date +%s) - started)) s, load $(cut -d' ' -f1-3 /proc/loadavg): $*"
}

if findmnt -rn -o TARGET | grep -q "^$root\(/\|$\)"; then
  echo "fresh-machine: something is still mounted under $root" >&2
  exit 2
fi
rm -rf "$root"
step "debootstrap --variant=minbase $suite from $mirror_uri into $root"
debootstrap --variant=minbase "$suite" "$root" "$mirror_uri" >"$root.debootstrap.log" 2>&1 || {
  tail -n 20 "$root.debootstrap.log" >&2
  exit 1
}
cp /etc/resolv.conf "$root/etc/resolv.conf"

# inside COMMAND...: runs COMMAND in the fresh system as root, with the environment
# of a login there, its own /proc, /sys, /dev (a devpts of its own for the terminal
# tests) and /dev/shm, in namespaces that end with it.
inside() {
  unshare --mount --pid --fork --kill-child --propagation private \
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin ROOT="$root" bash -euo pipefail -c '
      mount -t proc proc "$ROOT/proc"
      mount -t sysfs -o ro sysfs "$ROOT/sys"
      mount -t tmpfs -o mode=755,nosuid dev "$ROOT/dev"
      mknod -m 666 "$ROOT/dev/null" c 1 3
      mknod -m 666 "$ROOT/dev/zero" c 1 5
      mknod -m 666 "$ROOT/dev/full" c 1 7
      mknod -m 666 "$ROOT/dev/random" c 1 8
      mknod -m 666 "$ROOT/dev/urandom" c 1 9
      mknod -m 666 "$ROOT/dev/tty" c 5 0
      mkdir "$ROOT/dev/pts" "$ROOT/dev/shm"
      mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$ROOT/dev/pts"
      ln -s pts/ptmx "$ROOT/dev/ptmx"
      mount -t tmpfs -o mode=1777,nosuid,nodev shm "$ROOT/dev/shm"
      ln -s /proc/self/fd "$ROOT/dev/fd"
      ln -s /proc/self/fd/0 "$ROOT/dev/stdin"
      ln -s /proc/self/fd/1 "$ROOT/dev/stdout"
      ln -s /proc/self/fd/2 "$ROOT/dev/stderr"
      exec chroot "$ROOT" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        TERM=xterm-256color "$@"' inside "$@"
}

step "make and git, and nothing else"
inside sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
  --no-install-recommends make git >/dev/null'
inside useradd --create-home --shell /bin/bash "$user"

step "the project's HEAD, cloned for root and for $user"
git clone -q "$source_dir" "$root/root/cnid"
git -C "$root/root/cnid" checkout -q "$(git -C "$source_dir" rev-parse HEAD)"
git clone -q "$root/root/cnid" "$root/home/$user/cnid"
inside chown -R "$user:$user" "/home/$user/cnid"

step "make $target, as root"
inside make -C /root/cnid "$target"
step "make $target, as $user"
inside runuser -u "$user" -- env HOME="/home/$user" make -C "/home/$user/cnid" "$target"
step "done: make $target passed as root and as $user"
