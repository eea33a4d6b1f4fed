#!/bin/sh
# The desktop data that travel with marlevo: the desktop entry and the
# AppStream metainfo pass their validators, and the windows carry the class
# the entry names in StartupWMClass (checked under Xvfb, with the program
# started through a link of another name, as a launcher may).
#
#   desktop_data.sh SOURCE_DIR MARLEVO
set -eu
src=$1 marlevo=$(readlink -f "$2")
fail() { echo "FAIL: $*" >&2; exit 1; }

desktop-file-validate "$src/app/desktop/marlevo.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$src/app/desktop/org.example.marlevo.metainfo.xml" ||
  fail "appstreamcli validate"
wmclass=$(sed -n 's/^StartupWMClass=//p' "$src/app/desktop/marlevo.desktop")
[ -n "$wmclass" ] || fail "no StartupWMClass"

command -v Xvfb >/dev/null 2>&1 && command -v xwininfo >/dev/null 2>&1 || { echo "needs Xvfb and xwininfo"; exit 77; }
work=$(mktemp -d)
xvfb= app=
cleanup() {
  [ -z "$app" ] || kill "$app" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
display=:$(cat "$work/display")
ln -s "$marlevo" "$work/shop-builder"
HOME=$work XDG_CONFIG_HOME=$work/config DISPLAY=$display QT_QPA_PLATFORM=xcb "$work/shop-builder" > "$work/app.log" 2>&1 &
app=$!
classes=
for _ in $(seq 150); do
  classes=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -o '("[^"]*" "[^"]*")' | sort -u || true)
  [ -n "$classes" ] && break
  sleep 0.1
done
[ -n "$classes" ] || { cat "$work/app.log" >&2; fail "no window appeared"; }
# Every window of the program: ("instance" "class"), the instance as the entry says.
echo "$classes" | while read -r line; do
  instance=$(echo "$line" | sed 's/^("\([^"]*\)".*/\1/')
  [ "$instance" = "$wmclass" ] || fail "window class $line, the desktop entry says $wmclass"
done
echo "ok: windows $classes"
