#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# installed_files.sh BUILD_DIR VERSION
# Installs the build into a scratch prefix and checks what a desktop and a
# package manager read there: the desktop entries, the AppStream metainfo,
# the icon sizes, the manual pages, the package documents, and an installed
# Quarbel that keeps its settings across a quit.
set -euo pipefail
build=$1 version=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
# No settings or country file of the user running the test take part.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config
# Nor a running copy of the user's: the azimuth server's socket goes here.
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The source package's version is the program's.
got=$(dpkg-parsechangelog -l "$here/../../debian/changelog" -S Version)
[ "$got" = "$version" ] || fail "debian/changelog names version '$got', the program is $version"

cmake --install "$build" --prefix "$prefix" >/dev/null
cd "$prefix"

for f in bin/Quarbel bin/qrb bin/Pivotrak \
         share/applications/quarbel.desktop share/applications/pivotrak.desktop \
         share/metainfo/org.quarbel.Quarbel.metainfo.xml share/metainfo/org.quarbel.Pivotrak.metainfo.xml \
         share/icons/hicolor/scalable/apps/quarbel.svg \
         share/icons/hicolor/48x48/apps/quarbel.png \
         share/icons/hicolor/128x128/apps/quarbel.png \
         share/icons/hicolor/scalable/apps/pivotrak.svg \
         share/icons/hicolor/48x48/apps/pivotrak.png \
         share/icons/hicolor/128x128/apps/pivotrak.png \
         share/man/man1/qrb.1.gz share/man/man1/Quarbel.1.gz share/man/man1/Pivotrak.1.gz \
         share/doc/quarbel/copyright share/doc/quarbel/changelog.gz \
         share/doc/quarbel/azimuth-server.md \
         share/quarbel/Quarbel_EN.htm share/quarbel/Quarbel_FR.htm; do
  [ -f "$f" ] || fail "not installed: $f"
done

# Desktop entries: valid, French name and comment, in the ham-radio menu.
for entry in share/applications/*.desktop; do
  report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $entry: $report"
  # Hints are suggestions; anything else is a fault.
  if grep -v ': hint: ' <<<"$report" | grep -q .; then
    fail "desktop-file-validate $entry: $report"
  fi
  for key in 'Name\[fr\]' 'Comment\[fr\]' 'Categories=HamRadio;Utility;$'; do
    grep -q "^$key" "$entry" || fail "$entry has no $key line"
  done
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  [ -x "bin/$exec_line" ] || fail "$entry starts $exec_line, which is not installed in bin/"
  # Each program its own icon, named after its entry, in every size.
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ "$icon" = "$(basename "$entry" .desktop)" ] || fail "$entry shows the icon '$icon'"
  for file in scalable/apps/$icon.svg 48x48/apps/$icon.png 128x128/apps/$icon.png; do
    [ -f "share/icons/hicolor/$file" ] || fail "$entry names the icon $icon, but $file is not installed"
  done
done
cmp -s share/icons/hicolor/scalable/apps/quarbel.svg share/icons/hicolor/scalable/apps/pivotrak.svg \
  && fail "Pivotrak's icon is Quarbel's"

for metainfo in share/metainfo/*.xml; do
  report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli $metainfo: $report"
  release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n1)
  [ "$release" = "$version" ] || fail "$metainfo names release '$release', the program is $version"
done
top=$(zcat share/doc/quarbel/changelog.gz | sed -n '1s/^quarbel (\([^)]*\)).*/\1/p')
[ "$top" = "$version" ] || fail "changelog starts with version '$top', the program is $version"

for icon in quarbel pivotrak; do
  for size in 48 128; do
    got=$(identify -format '%wx%h' "share/icons/hicolor/${size}x${size}/apps/$icon.png")
    [ "$got" = "${size}x${size}" ] || fail "${size} px icon $icon is $got"
  done
done

# Manual pages: groff renders them without a warning, each under its name.
for page in share/man/man1/*.1.gz; do
  name=$(basename "$page" .1.gz)
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $name warns: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^       $name - " \
    || fail "man $name has no NAME line for $name"
done

# The installed qrb answers as the build's does, and as the examples of its
# manual page say: each "$ ..." line run by the shell with the installed
# programs first on the PATH, its output compared with the lines below it.
got=$(bin/qrb JN18EU FN42AA)
[ "$got" = "292.0 5611.5 km" ] || fail "installed qrb JN18EU FN42AA gave '$got'"
examples=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l share/man/man1/qrb.1.gz 2>/dev/null \
           | sed -n '/^EXAMPLES/,/^[A-Z]/p' | sed -n 's/^       //p')
grep -q '^\$ qrb ' <<<"$examples" || fail "precondition: no examples read from man qrb"
run_example() {
  local got
  got=$(PATH=$prefix/bin:$PATH bash -c "$1" 2>&1) || true
  [ "$got" = "$2" ] || fail "man qrb: \"$1\" gives '$got', the page says '$2'"
}
command='' output=''
while IFS= read -r line; do
  if [[ $line == '$ '* ]]; then
    [ -z "$command" ] || run_example "$command" "$output"
    command=${line#'$ '} output=''
  elif [ -n "$command" ]; then
    output+=${output:+$'\n'}$line
  fi
done <<<"$examples"
[ -z "$command" ] || run_example "$command" "$output"

# Every option a program's own help names is in its manual page, and its
# version is the package's.
for program in qrb Quarbel Pivotrak; do
  page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "share/man/man1/$program.1.gz" 2>/dev/null)
  options=$(QT_QPA_PLATFORM=offscreen "bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
  [ -n "$options" ] || fail "precondition: $program --help names no option"
  for option in $options; do
    grep -q -- "$option\b" <<<"$page" || fail "man $program does not describe $option, which $program --help names"
  done
  # ... and once: no two entries of the OPTIONS section for one option.
  twice=$(sed -n '/^OPTIONS/,/^[A-Z]/p' <<<"$page" | grep -oE '^       -[-a-zA-Z]+' | sort | uniq -d | xargs)
  [ -z "$twice" ] || fail "man $program describes $twice more than once"
  got=$(LANG=C.UTF-8 LANGUAGE= LC_ALL= QT_QPA_PLATFORM=offscreen "bin/$program" --version)
  [ "$(head -n 1 <<<"$got")" = "$program $version" ] || fail "$program --version gave '$got'"
  # ... and its licence.
  [ "$(sed -n 2p <<<"$got")" = "Licence: GNU GPL, version 3 or later <https://www.gnu.org/licenses/gpl.html>." ] \
    || fail "$program --version names no licence: '$got'"
  # ... also on a console without a display, where Qt cannot start.
  for option in --help --version; do
    status=0
    got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "bin/$program" "$option" 2>&1) || status=$?
    [ "$status" -eq 0 ] && grep -q "$program" <<<"$got" \
      || fail "$program $option without a display: status $status, '$got'"
  done
done

# A scratch prefix is writable, so the settings stay beside the program.
bash "$here/settings_roundtrip.sh" "$prefix/bin/Quarbel" "$prefix/bin" "$version" \
  || fail "installed Quarbel lost its settings"

# The same while another copy serves the azimuth: this copy then shows a
# message box at start, and a session's end must not wait for its answer.
mkdir "$scratch/other"
cp bin/Quarbel "$scratch/other/"
"$scratch/other/Quarbel" >/dev/null 2>&1 &
other=$!
for ((i = 0; i < 100; i++)); do
  [ -S "$XDG_RUNTIME_DIR/dde/Quarbel" ] && break
  sleep 0.05
done
if [ -S "$XDG_RUNTIME_DIR/dde/Quarbel" ]; then
  chmod u+w bin/Quarbel.ini && rm bin/Quarbel.ini
  bash "$here/settings_roundtrip.sh" "$prefix/bin/Quarbel" "$prefix/bin" "$version" \
    || fail "a second copy of Quarbel lost its settings"
else
  fail "precondition: the first copy serves no azimuth at $XDG_RUNTIME_DIR/dde/Quarbel"
fi
kill -KILL "$other"  # it saves nothing
wait "$other" 2>/dev/null || true

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "installed tree checked"
