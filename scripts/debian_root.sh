# SPDX-License-Identifier: GPL-3.0-or-later
# Fresh Debian 12 roots for the package build and the package test; sourced
# by scripts/package.sh and tests/package/run.sh. The minimal root made by
# debootstrap and the packages apt fetches are kept between runs in
# $QUARBEL_DEBOOTSTRAP_CACHE (default /var/cache/quarbel-debootstrap); each
# root is a clean copy of it.
#
#   debian_root_why_not          prints why no root can be made, if so
#   debian_root_new              makes a root; its path in $DEBIAN_ROOT, or
#                                returns non-zero with the reason in
#                                $DEBIAN_ROOT_WHY (run it in this shell)
#   in_debian_root CMD...        runs CMD in it, with a plain environment
#   debian_root_remove           unmounts and deletes it
#
# The mirror is the one apt uses on this machine, or $QUARBEL_DEBIAN_MIRROR.

debian_root_cache=${QUARBEL_DEBOOTSTRAP_CACHE:-/var/cache/quarbel-debootstrap}
DEBIAN_ROOT=
DEBIAN_ROOT_WHY=

# The bookworm mirror named in this machine's apt sources, if any.
debian_root_mirror() {
  if [ -n "${QUARBEL_DEBIAN_MIRROR:-}" ]; then
    echo "$QUARBEL_DEBIAN_MIRROR"
    return
  fi
  python3 - <<'PY'
import glob, re
files = ['/etc/apt/sources.list'] + sorted(glob.glob('/etc/apt/sources.list.d/*'))
for name in files:
    try:
        text = open(name).read()
    except OSError:
        continue
    if name.endswith('.sources'):
        for stanza in re.split(r'\n\s*\n', text):
            fields = dict(re.findall(r'^([A-Za-z-]+):\s*(.*)$', stanza, re.M))
            if 'bookworm' in fields.get('Suites', '').split() and fields.get('Types', 'deb').split()[0] == 'deb':
                print(fields['URIs'].split()[0]); raise SystemExit
    else:
        for line in text.splitlines():
            words = re.sub(r'\[[^]]*\]', '', line).split()
            if len(words) >= 3 and words[0] == 'deb' and words[2] == 'bookworm':
                print(words[1]); raise SystemExit
PY
}

# Nothing printed when a root can be made; else the reason.
debian_root_why_not() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "making and entering a Debian root needs root (run as root, or with sudo)"
    return
  fi
  local tool
  for tool in debootstrap chroot mount python3; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (bash scripts/setup.sh installs it)"; return; }
  done
  if [ -z "$(debian_root_mirror)" ]; then
    echo "no Debian 12 mirror: apt on this machine names none for bookworm, and QUARBEL_DEBIAN_MIRROR is not set"
    return
  fi
  mkdir -p "$debian_root_cache/archives/partial" 2>/dev/null \
    || echo "cannot create the cache folder $debian_root_cache"
}

debian_root_new() {
  local mirror base
  mirror=$(debian_root_mirror)
  base=$debian_root_cache/bookworm-minbase.tar
  DEBIAN_ROOT_WHY=$({
    flock 9
    if [ ! -f "$base" ]; then
      echo "making a minimal Debian 12 root from $mirror (kept in $debian_root_cache)" >&2
      rm -rf "$debian_root_cache/new-root"
      if ! debootstrap --variant=minbase --cache-dir="$debian_root_cache/archives" bookworm \
          "$debian_root_cache/new-root" "$mirror" >"$debian_root_cache/debootstrap.log" 2>&1; then
        tail -n 5 "$debian_root_cache/debootstrap.log" >&2
        rm -rf "$debian_root_cache/new-root"
        echo "debootstrap could not make a Debian 12 root from $mirror (log: $debian_root_cache/debootstrap.log)"
        exit 1
      fi
      tar -C "$debian_root_cache/new-root" -cf "$base.part" . && mv "$base.part" "$base"
      rm -rf "$debian_root_cache/new-root"
    fi
  } 9>"$debian_root_cache/lock") || return 1
  DEBIAN_ROOT=$(mktemp -d "$debian_root_cache/root.XXXXXX")
  tar -C "$DEBIAN_ROOT" -xf "$base"
  why() { DEBIAN_ROOT_WHY=$1; return 1; }
  chroot "$DEBIAN_ROOT" /bin/true || { why "cannot enter the new root with chroot"; return 1; }
  mount -t proc proc "$DEBIAN_ROOT/proc" || { why "cannot mount /proc in the new root"; return 1; }
  mount --bind "$debian_root_cache/archives" "$DEBIAN_ROOT/var/cache/apt/archives" \
    || { why "cannot bind the package cache into the new root"; return 1; }
  cp /etc/resolv.conf "$DEBIAN_ROOT/etc/resolv.conf"
  # Keep what apt fetches, for the next run.
  echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' >"$DEBIAN_ROOT/etc/apt/apt.conf.d/keep-cache"
  rm -f "$DEBIAN_ROOT/etc/apt/apt.conf.d/docker-clean"
  in_debian_root apt-get update -qq >/dev/null 2>&1 \
    || { why "apt-get update found no Debian mirror from the new root ($mirror)"; return 1; }
}

in_debian_root() {
  chroot "$DEBIAN_ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"
}

debian_root_remove() {
  [ -n "$DEBIAN_ROOT" ] && [ -d "$DEBIAN_ROOT" ] || return 0
  local m
  for m in var/cache/apt/archives dev/pts dev proc; do
    mountpoint -q "$DEBIAN_ROOT/$m" && umount -l "$DEBIAN_ROOT/$m"
  done
  rm -rf --one-file-system "$DEBIAN_ROOT"
  DEBIAN_ROOT=
}
