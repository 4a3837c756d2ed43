#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package test: builds the source package and from it the binary
# packages in a clean Debian 12 root (scripts/package.sh), builds them a
# second time there with another build path, clock, time zone, locale, umask
# and host name and compares the two sets byte for byte, has lintian look at
# them, installs them with apt-get into a second fresh root
# (scripts/debian_root.sh) and uses them there as a user would. Where no
# root can be made, the test says why and is skipped, not passed.
set -euo pipefail
cd "$(dirname "$0")/../.."
here=tests/package
started=$SECONDS

skip() {
  echo "SKIPPED: package test: $*"
  exit 0
}
fail() {
  echo "FAIL: package test: $*" >&2
  exit 1
}

command -v lintian >/dev/null || skip "lintian is not installed (bash scripts/setup.sh installs it)"
source scripts/debian_root.sh
why=$(debian_root_why_not)
[ -z "$why" ] || skip "$why"

status=0
debs=$(bash scripts/package.sh --again | grep '\.deb$') || status=$?
[ "$status" -ne 77 ] || skip "scripts/package.sh could make no Debian root"
[ "$status" -eq 0 ] || fail "scripts/package.sh failed (status $status)"
deb=$(grep '/quarbel_[^/]*\.deb$' <<<"$debs") || fail "scripts/package.sh made no quarbel package: $debs"
pivotrak_deb=$(grep '/pivotrak_[^/]*\.deb$' <<<"$debs") || fail "no pivotrak package: $debs"
qrb_deb=$(grep '/qrb_[^/]*\.deb$' <<<"$debs") || fail "no qrb package: $debs"
# The DDE bridge is built where Debian has Wine's Winelib tools.
dde_deb=
if [ "$(dpkg --print-architecture)" = amd64 ]; then
  dde_deb=$(grep '/quarbel-dde_[^/]*\.deb$' <<<"$debs") || fail "no quarbel-dde package: $debs"
fi
dsc=$(dirname "$deb")/$(dpkg-deb -f "$deb" Package)_$(dpkg-deb -f "$deb" Version).dsc
[ -f "$dsc" ] || fail "no source package $dsc"
echo "packages: $(basename "$dsc") $(basename "$deb") $(basename "$pivotrak_deb") $(basename "$qrb_deb")" \
  "${dde_deb:+$(basename "$dde_deb")}"
echo "built twice in $((SECONDS - started)) s"

# Reproducible: the second build's packages, debug symbols' too, are the
# first's, byte for byte.
first=$(dirname "$deb")
bash "$here/compare_builds.sh" "$first" "$first/again" || fail "the two builds differ"

# Each software-centre entry is in the package of the desktop entries it
# launches.
for package in "$deb" "$pivotrak_deb" "$qrb_deb" $dde_deb; do
  contents=$(dpkg-deb -c "$package" | awk '{print $NF}')
  for metainfo in $(grep '^\./usr/share/metainfo/.*\.xml$' <<<"$contents" || true); do
    for launchable in $(dpkg-deb --fsys-tarfile "$package" | tar -xOf - "$metainfo" \
                          | sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p'); do
      grep -qx "\./usr/share/applications/$launchable" <<<"$contents" \
        || fail "$(basename "$package"): $metainfo launches $launchable, which is not in the package"
    done
  done
done
echo "software-centre entries: each launches a desktop entry of its own package"

# lintian on the source and the binaries: no error and no warning, and
# every informational tag fixed or overridden with its reason in debian/.
status=0
# shellcheck disable=SC2086
report=$(lintian --display-info --pedantic --fail-on error,warning,info "$dsc" "$deb" "$pivotrak_deb" "$qrb_deb" $dde_deb 2>&1) \
  || status=$?
report=$(grep -v 'running with root privileges' <<<"$report" || true)
[ -z "$report" ] || echo "$report"
if [ "$status" -ne 0 ] || grep -q '^[EWI]: ' <<<"$report"; then
  fail "lintian reports errors, warnings or unexplained information tags (status $status)"
fi
echo "lintian: no error, warning or information tag"

trap debian_root_remove EXIT
debian_root_new || skip "$DEBIAN_ROOT_WHY"
root=$DEBIAN_ROOT
[ -d "$root/usr" ] || fail "no root made"
in_root() { in_debian_root "$@"; }

cp "$deb" "$pivotrak_deb" "$qrb_deb" "$root/tmp/"
cp "$here/settings_roundtrip.sh" "$root/tmp/"

names="./tmp/$(basename "$deb") ./tmp/$(basename "$pivotrak_deb") ./tmp/$(basename "$qrb_deb")"
echo "installing $names in a fresh Debian 12 root"
# shellcheck disable=SC2086
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $names >"$root/tmp/install.log" 2>&1 \
  || { tail -n 20 "$root/tmp/install.log"; fail "apt-get install $names failed"; }
# The bridge with Wine as its dependencies bring it, without Wine's
# recommendations (fonts, 32-bit Wine, sound and printing libraries).
if [ -n "$dde_deb" ]; then
  cp "$dde_deb" "$root/tmp/"
  dde_started=$SECONDS
  in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "./tmp/$(basename "$dde_deb")" >"$root/tmp/install-dde.log" 2>&1 \
    || { tail -n 20 "$root/tmp/install-dde.log"; fail "apt-get install $(basename "$dde_deb") failed"; }
  echo "quarbel-dde and Wine installed in $((SECONDS - dde_started)) s"
fi
# man itself is not in a minimal system.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq man-db >/dev/null 2>&1 \
  || fail "apt-get install man-db failed"

failures=0
check() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

got=$(in_root qrb JN18EU FN42AA) || true
[ "$got" = "292.0 5611.5 km" ] && echo "qrb JN18EU FN42AA: $got" || check "qrb JN18EU FN42AA gave '$got'"
# The country file came with the package's recommendations.
got=$(in_root qrb --call KH6/W1AW JN18EU 2>&1) || true
expected=$'KH6 Hawaii: 21.12,-157.48 UTC-10 CQ 31 ITU 61 OC\n340.3 11973.4 km'
[ "$got" = "$expected" ] && echo "qrb --call KH6/W1AW JN18EU: found in the country file" \
  || check "qrb --call KH6/W1AW JN18EU gave '$got'"

# The map from the command line, with no display: what the minimal system
# brings for drawing and for each format is enough.
for format in png:$'\x89PNG' svg:'<?xml' pdf:'%PDF'; do
  suffix=${format%%:*} magic=${format#*:}
  rm -f "$root/tmp/map.$suffix"
  in_root qrb --map "/tmp/map.$suffix" --from JN18EU >"$root/tmp/map.log" 2>&1 \
    || check "qrb --map /tmp/map.$suffix failed: $(head -n 3 "$root/tmp/map.log")"
  if [ "$(head -c ${#magic} "$root/tmp/map.$suffix" 2>/dev/null)" = "$magic" ]; then
    echo "qrb --map wrote a $suffix file of $(stat -c %s "$root/tmp/map.$suffix") bytes"
  else
    check "qrb --map /tmp/map.$suffix wrote no $suffix file"
  fi
done

# Printing and SVG export: Quarbel loads its printing module from the
# library folder beside its bin/ folder the first time they are used. The
# module is there, the package depends on the libraries it needs, and it
# loads in the fresh root with every symbol bound (the loader reports an
# object it cannot preload on standard error). No ldconfig is run for it: it
# is no library of the system's.
module=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/quarbel/quarbel-print.so
if [ -f "$root$module" ]; then
  echo "printing module installed: $module"
else
  check "printing module $module not installed: $(dpkg-deb -c "$deb" | grep -o '[^ ]*quarbel-print[^ ]*' || echo none)"
fi
depends=$(dpkg-deb -f "$deb" Depends)
for package in "$deb" "$pivotrak_deb" "$qrb_deb"; do
  scripts=$(dpkg-deb --ctrl-tarfile "$package" | tar -t)
  ! grep -q 'postinst' <<<"$scripts" \
    || check "$(basename "$package") runs a postinst script: $(tr '\n' ' ' <<<"$scripts")"
done
# Pivotrak drives the rotator through Hamlib's library.
grep -q '\blibhamlib4\b' <<<"$(dpkg-deb -f "$pivotrak_deb" Depends)" \
  || check "pivotrak does not depend on libhamlib4: $(dpkg-deb -f "$pivotrak_deb" Depends)"
# Both programs' icons are drawn by Qt's SVG icon engine, a plugin of
# libqt6svg6 that neither program links.
grep -q '\blibqt6svg6\b' <<<"$(dpkg-deb -f "$pivotrak_deb" Depends)" \
  || check "pivotrak does not depend on libqt6svg6: $(dpkg-deb -f "$pivotrak_deb" Depends)"
for library in libqt6printsupport6 libqt6svg6 qt6-translations-l10n; do
  grep -q "\b$library\b" <<<"$depends" || check "the package does not depend on $library: $depends"
done
[ -f "$root/usr/share/qt6/translations/qtbase_fr.qm" ] && echo "Qt's French texts installed" \
  || check "Qt's French texts (qtbase_fr.qm) are not installed in the root"
got=$(in_root env LD_BIND_NOW=1 LD_PRELOAD="$module" qrb JN18EU FN42AA 2>&1) || true
[ "$got" = "292.0 5611.5 km" ] && echo "printing module loads with its libraries" \
  || check "the printing module does not load: $got"
# Opened as the program opens it, with its entry point (perl is essential).
got=$(in_root perl -MDynaLoader -e '
  my $lib = DynaLoader::dl_load_file($ARGV[0], 0) or die DynaLoader::dl_error(), "\n";
  DynaLoader::dl_find_symbol($lib, "quarbel_print_output") or die "no entry point quarbel_print_output\n";
  print "ok\n";' "$module" 2>&1) || true
[ "$got" = ok ] && echo "printing module opens and has its entry point" || check "printing module: $got"

# The programs the menu entries start, found on the PATH as a desktop finds
# them, and the help pages where they look.
menu_program() {
  local name
  name=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$1")
  in_root sh -c "command -v '$name'" || check "$1 starts '$name', which is not on the PATH"
}
quarbel=$(menu_program quarbel.desktop)
pivotrak_program=$(menu_program pivotrak.desktop)
for page in Quarbel_EN.htm Quarbel_FR.htm; do
  [ -f "$root/usr/share/quarbel/$page" ] || check "help page /usr/share/quarbel/$page not installed"
done

# An ordinary user: the installed folder is not theirs, so the settings go
# to their configuration folder.
in_root useradd --create-home --shell /bin/bash ham
version=$(dpkg-deb -f "$deb" Version)
chmod +r "$root/tmp/settings_roundtrip.sh"
in_root setpriv --reuid=ham --regid=ham --init-groups \
  env HOME=/home/ham XDG_RUNTIME_DIR=/tmp/runtime-ham \
  bash /tmp/settings_roundtrip.sh "$quarbel" /home/ham/.config/Quarbel "$version" \
  || check "Quarbel did not keep its settings in /home/ham/.config/Quarbel"

# Pivotrak: its libraries resolve and its window stays up until it is told
# to go (a missing library would end it at once).
chroot "$root" setpriv --reuid=ham --regid=ham --init-groups \
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME=/home/ham XDG_RUNTIME_DIR=/tmp/runtime-ham \
  QT_QPA_PLATFORM=offscreen "$pivotrak_program" >"$root/tmp/pivotrak.log" 2>&1 &
pivotrak=$!  # chroot, setpriv and env each hand over to the next: this is Pivotrak
sleep 3
if kill -0 "$pivotrak" 2>/dev/null; then
  echo "Pivotrak starts"
  kill -TERM "$pivotrak"
else
  check "Pivotrak ended within 3 s: $(head -n 5 "$root/tmp/pivotrak.log")"
fi
wait "$pivotrak" || true

# The DDE bridge: its files where its start command looks, the desktop
# entry valid and starting a command on the PATH, its manual page, and the
# command starting the bridge under the Wine its package brought, in a new
# prefix of the user's (no display is needed for --help).
if [ -n "$dde_deb" ]; then
  bridge=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/quarbel/quarbel-dde.exe.so
  for file in /usr/bin/quarbel-dde "$bridge" /usr/share/applications/quarbel-dde.desktop \
              /usr/share/man/man1/quarbel-dde.1.gz /usr/lib/wine/wine64; do
    [ -f "$root$file" ] || check "$file is not installed with quarbel-dde"
  done
  # The loader replaced by echo: what the command would start.
  got=$(in_root env WINELOADER=echo quarbel-dde --verbose 2>&1) || true
  started_file=${got% --verbose}
  if [ "$started_file" != "$got" ] && [ "$(in_root readlink -f "$started_file")" = "$bridge" ]; then
    echo "quarbel-dde starts its bridge $bridge"
  else
    check "quarbel-dde with WINELOADER=echo gave '$got'"
  fi
  report=$(desktop-file-validate "$root/usr/share/applications/quarbel-dde.desktop" 2>&1) \
    || check "desktop-file-validate quarbel-dde.desktop: $report"
  dde_program=$(menu_program quarbel-dde.desktop)
  icon=$(sed -n 's/^Icon=//p' "$root/usr/share/applications/quarbel-dde.desktop")
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] \
    || check "quarbel-dde.desktop shows the icon $icon, which is not installed"
  wine_started=$SECONDS
  got=$(in_root setpriv --reuid=ham --regid=ham --init-groups \
    env HOME=/home/ham XDG_RUNTIME_DIR=/tmp/runtime-ham WINEPREFIX=/home/ham/.wine-test WINEDEBUG=-all \
    timeout 120 sh -c "$dde_program --help; status=\$?; wineserver -k; exit \$status" 2>/dev/null) || true
  if [ "$(head -n 1 <<<"$got")" = "Usage: quarbel-dde [--service NAME] [--verbose]" ]; then
    echo "quarbel-dde --help runs under Wine in a new prefix ($((SECONDS - wine_started)) s)"
  else
    check "quarbel-dde --help under Wine gave: $(head -n 5 <<<"$got")"
  fi
  page=$(in_root env MANWIDTH=80 man quarbel-dde 2>&1) || true
  grep -q '^       quarbel-dde - ' <<<"$page" && echo "man quarbel-dde renders" \
    || check "man quarbel-dde gave: $(head -n 5 <<<"$page")"
fi

page=$(in_root env MANWIDTH=80 man qrb 2>&1) || true
grep -q '^       qrb - azimuth and great-circle distance between two radio stations$' <<<"$page" \
  && echo "man qrb renders" || check "man qrb gave: $(head -n 5 <<<"$page")"

# The command line's libraries and their tests built for arm64 (long double: binary128) and run under qemu.
bash scripts/cross_test.sh arm64 || { [ $? -eq 77 ] || check "the arm64 cross build or its tests failed"; }

echo "package test took $((SECONDS - started)) s"
[ "$failures" -eq 0 ] || fail "$failures check(s) failed"
echo "package test passed"
