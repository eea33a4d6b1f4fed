#!/bin/sh
# The archive end to end: unpack it into a sandbox, install with
# "tandrel -silent", make and build a demo shop with the installed marlevo,
# uninstall with the installed uninstall program, and find the sandbox as
# it was before. Machine-wide when run as root (TANDREL_ROOT stages the
# system folders), then per user (as "nobody" when run as root).
#
#   package_e2e.sh ARCHIVE
set -eu
archive=$1
[ -f "$archive" ] || { echo "no archive $archive" >&2; exit 1; }
sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
chmod 0755 "$sandbox"
name=$(basename "$archive" .tar.gz)

fail() { echo "FAIL ($mode): $*" >&2; exit 1; }

# Every path below the folders an installation may touch.
snapshot() { (cd "$box" && find home root | LC_ALL=C sort); }

round() {
  mode=$1 runner=$2
  box=$sandbox/$mode
  mkdir -p "$box/home/Schreibtisch" "$box/home/.config" "$box/root" "$box/bin" "$box/work"
  printf 'XDG_DESKTOP_DIR="$HOME/Schreibtisch"\n' > "$box/home/.config/user-dirs.dirs"
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s/work/opened"\n' "$box" > "$box/bin/xdg-open"
  chmod 0755 "$box/bin/xdg-open"
  tar -C "$box" -xzf "$archive"
  if [ -n "$runner" ]; then chown -R nobody "$box/home" "$box/work"; fi
  before=$(snapshot)

  run() {
    # No display, and nothing of the caller's desktop; a sanitizer build keeps its options.
    # shellcheck disable=SC2086
    $runner env -i PATH="$box/bin:/usr/bin:/bin" HOME="$box/home" XDG_CONFIG_HOME="$box/home/.config" \
      TANDREL_ROOT="$box/root" LANG=C.UTF-8 ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
      LSAN_OPTIONS="${LSAN_OPTIONS:-}" "$@"
  }

  # For every user under the tightest umask: the files still serve every user.
  if [ "$mode" = system ]; then mask=077; else mask=022; fi
  (umask $mask; run "$box/$name/tandrel" -silent) > "$box/install.out" 2>&1 || { cat "$box/install.out" >&2; fail "tandrel -silent"; }
  if [ "$mode" = system ]; then
    dest=$box/root/opt/Marlevo/
  else
    dest=$box/home/.local/share/Marlevo/
  fi
  if [ "$mode" = system ]; then
    share=$box/root/usr/local/share bin=$box/root/usr/local/bin
  else
    share=$box/home/.local/share bin=$box/home/.local/bin
  fi
  menu=$share/applications/Marlevo
  for file in marlevo Install.log template/index.htm help/index.html; do
    [ -f "$dest$file" ] || fail "not installed: $dest$file"
  done
  [ -x "$dest/marlevo" ] || fail "marlevo is not executable"
  grep -q "^Exec=\"${dest}marlevo\" %f$" "$menu/Marlevo.desktop" || fail "menu entry of marlevo"
  if [ "$mode" = system ]; then
    [ ! -e "$box/home/Schreibtisch/Marlevo.desktop" ] || fail "a machine-wide desktop entry in a home folder"
  else
    [ -f "$box/home/Schreibtisch/Marlevo.desktop" ] || fail "desktop entry of marlevo"
  fi
  grep -q '^Exec=xdg-open ' "$menu/Marlevo Help.desktop" || fail "menu entry of the help"
  # What desktops look the entries up by: the window class the program
  # sets, its icon, its MIME type.
  grep -q '^StartupWMClass=marlevo$' "$menu/Marlevo.desktop" || fail "window class of the menu entry"
  grep -q '^MimeType=application/x-marlevo-shop;$' "$menu/Marlevo.desktop" || fail "MIME type of the menu entry"
  [ -f "$share/icons/hicolor/48x48/apps/marlevo.png" ] || fail "no icon"
  [ -f "$share/mime/packages/marlevo.xml" ] || fail "no MIME type"
  desktop-file-validate "$menu/Marlevo.desktop" "$menu/Marlevo Help.desktop" || fail "desktop-file-validate"
  [ "$(readlink "$bin/marlevo")" = "${dest}marlevo" ] || fail "marlevo is not on PATH"
  run "$bin/marlevo" --version > "$box/version.out" 2>&1 || fail "marlevo --version from $bin"
  if [ "$mode" = system ]; then
    other="setpriv --reuid=nobody --regid=nogroup --clear-groups"
    $other env -i PATH="$bin:/usr/bin:/bin" marlevo --version > "$box/other.out" 2>&1 ||
      { cat "$box/other.out" >&2; fail "another user cannot run marlevo --version"; }
    $other cat "$menu/Marlevo.desktop" "$menu/Marlevo Help.desktop" > /dev/null ||
      fail "another user cannot read the menu entries"
  fi
  version=${name#marlevo-}
  [ "$(cat "$box/version.out")" = "Marlevo ${version%-linux-x86_64}" ] || fail "marlevo --version: $(cat "$box/version.out")"

  run "${dest}marlevo" --new "$box/work/demo.shp" > "$box/new.out" 2>&1 || { cat "$box/new.out" >&2; fail "marlevo --new"; }
  run "${dest}marlevo" --create-shop "$box/work/demo.shp" --output "$box/work/shop" > "$box/create.out" 2>&1 ||
    { cat "$box/create.out" >&2; fail "marlevo --create-shop"; }
  [ -f "$box/work/shop/index.htm" ] && [ -f "$box/work/shop/home.htm" ] || fail "no shop pages"

  if [ "$mode" = system ]; then
    key=$box/root/var/lib/tandrel/uninstall/Marlevo
    command=$(sed -n 's/^UninstallString=//p' "$key")
    [ "$command" = "$box/root/usr/local/bin/marlevo-uninstall \"$dest\"" ] || fail "uninstall key: $command"
    # On a terminal without -silent it asks; "y" is the answer.
    echo y | run "$box/root/usr/local/bin/marlevo-uninstall" "$dest" > "$box/uninstall.out" 2>&1 ||
      { cat "$box/uninstall.out" >&2; fail "uninstall"; }
  else
    grep -q "^Exec=\"${dest}marlevo-uninstall\"$" "$menu/Uninstall.desktop" || fail "menu entry of the uninstaller"
    (cd "$dest" && echo j | run "${dest}marlevo-uninstall") > "$box/uninstall.out" 2>&1 ||
      { cat "$box/uninstall.out" >&2; fail "uninstall"; }
  fi
  grep -q "marlevo-uninstall: Uninstall: Marlevo .* has been removed." "$box/uninstall.out" ||
    { cat "$box/uninstall.out" >&2; fail "no closing message"; }

  # Uninstalling removes what the installation made: the folders it had to
  # make on a fresh system, the caches its update tools wrote, the key.
  after=$(snapshot)
  if [ "$before" != "$after" ]; then
    echo "$before" > "$box/before"
    echo "$after" > "$box/after"
    diff "$box/before" "$box/after" >&2 || true
    fail "the installation left something"
  fi
  echo "ok: $mode"
}

if [ "$(id -u)" -eq 0 ]; then
  round system ""
  round user "setpriv --reuid=nobody --regid=nogroup --clear-groups"
else
  round user ""
fi
