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

  run "$box/$name/tandrel" -silent > "$box/install.out" 2>&1 || { cat "$box/install.out" >&2; fail "tandrel -silent"; }
  if [ "$mode" = system ]; then
    dest=$box/root/opt/Marlevo/
  else
    dest=$box/home/.local/share/Marlevo/
  fi
  menu=$box/home/.local/share/applications/Marlevo
  for file in marlevo Install.log template/index.htm help/index.html; do
    [ -f "$dest$file" ] || fail "not installed: $dest$file"
  done
  [ -x "$dest/marlevo" ] || fail "marlevo is not executable"
  grep -q "^Exec=\"${dest}marlevo\"$" "$menu/Marlevo.desktop" || fail "menu entry of marlevo"
  [ -f "$box/home/Schreibtisch/Marlevo.desktop" ] || fail "desktop entry of marlevo"
  grep -q '^Exec=xdg-open ' "$menu/Marlevo Help.desktop" || fail "menu entry of the help"

  run "${dest}marlevo" --new "$box/work/demo.shp" > "$box/new.out" 2>&1 || { cat "$box/new.out" >&2; fail "marlevo --new"; }
  run "${dest}marlevo" --create-shop "$box/work/demo.shp" --output "$box/work/shop" > "$box/create.out" 2>&1 ||
    { cat "$box/create.out" >&2; fail "marlevo --create-shop"; }
  [ -f "$box/work/shop/index.htm" ] && [ -f "$box/work/shop/home.htm" ] || fail "no shop pages"

  if [ "$mode" = system ]; then
    key=$box/root/var/lib/tandrel/uninstall/Marlevo
    command=$(sed -n 's/^UninstallString=//p' "$key")
    [ "$command" = "$box/root/usr/local/bin/marlevo-uninstall \"$dest\"" ] || fail "uninstall key: $command"
    run "$box/root/usr/local/bin/marlevo-uninstall" "$dest" > "$box/uninstall.out" 2>&1 ||
      { cat "$box/uninstall.out" >&2; fail "uninstall"; }
  else
    grep -q "^Exec=\"${dest}marlevo-uninstall\"$" "$menu/Uninstall.desktop" || fail "menu entry of the uninstaller"
    (cd "$dest" && run "${dest}marlevo-uninstall") > "$box/uninstall.out" 2>&1 ||
      { cat "$box/uninstall.out" >&2; fail "uninstall"; }
  fi
  grep -q "marlevo-uninstall: Uninstall: Marlevo .* has been removed." "$box/uninstall.out" ||
    { cat "$box/uninstall.out" >&2; fail "no closing message"; }

  # The folders the installation had to make on a fresh system stay, as a
  # desktop would have them anyway, and so does the desktop's cache of
  # its entries (rewritten on uninstalling); nothing else may be left.
  after=$(snapshot | grep -v -e '^home/.local$' -e '^home/.local/share$' -e '^home/.local/share/applications$' -e '/mimeinfo.cache$' \
    -e '^root/opt$' -e '^root/usr' -e '^root/var' || true)
  if [ "$before" != "$after" ]; then
    echo "$before" > "$box/before"
    echo "$after" > "$box/after"
    diff "$box/before" "$box/after" >&2 || true
    fail "the installation left something"
  fi
  if [ "$mode" = system ]; then
    left=$(cd "$box/root" && find . -type f)
    [ -z "$left" ] || fail "left in the system folders: $left"
  fi
  echo "ok: $mode"
}

if [ "$(id -u)" -eq 0 ]; then
  round system ""
  round user "setpriv --reuid=nobody --regid=nogroup --clear-groups"
else
  round user ""
fi
