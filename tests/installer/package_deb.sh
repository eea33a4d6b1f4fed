#!/bin/sh
# The Debian package: its control data and contents, lintian's verdict,
# and a round trip through dpkg in a throwaway root (installed, the
# installed marlevo run from its /usr/bin, removed). The machine's own
# package database is never touched.
#
#   package_deb.sh PACKAGE
set -eu
deb=$1
[ -f "$deb" ] || { echo "no package $deb" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Control data: the dependencies come from the program's libraries, so
# installing the package pulls Qt and the image libraries.
[ "$(dpkg-deb -f "$deb" Package)" = marlevo ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 1.5.0 ] || fail "version"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "architecture"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6printsupport6 libjpeg62-turbo libpng16-16 libgif7 libfreetype6 libfontconfig1; do
  echo "$depends" | grep -q "\\b$lib\\b" || fail "Depends lacks $lib: $depends"
done

# Contents: every file in place, owned by root, programs 0755 and the rest 0644.
dpkg-deb --contents "$deb" > "$work/contents"
for path in ./usr/bin/marlevo ./usr/share/applications/marlevo.desktop \
  ./usr/share/icons/hicolor/48x48/apps/marlevo.png \
  ./usr/share/icons/hicolor/48x48/mimetypes/application-x-marlevo-shop.png \
  ./usr/share/mime/packages/marlevo.xml ./usr/share/metainfo/org.example.marlevo.metainfo.xml \
  ./usr/share/marlevo/help/index.html ./usr/share/marlevo/template/index.htm \
  ./usr/share/doc/marlevo/copyright ./usr/share/doc/marlevo/changelog.gz ./usr/share/man/man1/marlevo.1.gz; do
  grep -q " $path\$" "$work/contents" || fail "not in the package: $path"
done
awk '$2 != "root/root" { print "owner: " $0; bad = 1 }
     $1 ~ /^-/ && $6 == "./usr/bin/marlevo" && $1 != "-rwxr-xr-x" { print "mode: " $0; bad = 1 }
     $1 ~ /^-/ && $6 != "./usr/bin/marlevo" && $1 != "-rw-r--r--" { print "mode: " $0; bad = 1 }
     $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "mode: " $0; bad = 1 }
     END { exit bad }' "$work/contents" >&2 || fail "owners or modes"
if grep -q -e ' ./usr/local' -e ' ./opt' -e 'mime/mime.cache' "$work/contents"; then fail "files outside /usr or generated caches"; fi

# lintian: no errors; its warnings are shown.
command -v lintian >/dev/null 2>&1 || fail "lintian is not installed (scripts/install-deps.sh)"
if ! lintian --no-tag-display-limit "$deb" > "$work/lintian" 2>&1; then
  cat "$work/lintian" >&2
  fail "lintian reports errors"
fi
grep '^[EW]:' "$work/lintian" || true
if grep -q '^E:' "$work/lintian"; then fail "lintian reports errors"; fi

# A throwaway root: its own empty package database, so no dependency is
# installed there (they are on this machine, where the program runs from).
if [ "$(id -u)" -ne 0 ]; then
  echo "skipping the dpkg round trip: it needs root"
  exit 77
fi
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --force-depends --log=/dev/null -i "$deb" > "$work/install" 2>&1 ||
  { cat "$work/install" >&2; fail "dpkg -i"; }
dpkg --root="$root" -s marlevo | grep -q '^Status: install ok installed' || fail "not installed in the root"
version=$("$root/usr/bin/marlevo" --version) || fail "marlevo --version"
[ "$version" = "Marlevo $(dpkg-deb -f "$deb" Version)" ] || fail "marlevo --version said: $version"
# The templates are found beside /usr/bin, in ../share/marlevo.
"$root/usr/bin/marlevo" --new "$work/demo.shp" > /dev/null 2>&1 || fail "marlevo --new"
"$root/usr/bin/marlevo" --create-shop "$work/demo.shp" --output "$work/shop" > /dev/null 2>&1 ||
  fail "marlevo --create-shop with the installed templates"
[ -f "$work/shop/index.htm" ] || fail "no shop pages"
dpkg --root="$root" --log=/dev/null -r marlevo > "$work/remove" 2>&1 || { cat "$work/remove" >&2; fail "dpkg -r"; }
[ ! -e "$root/usr/bin/marlevo" ] || fail "dpkg -r left the program"
left=$(cd "$root" && find . -type f ! -path "./var/*")
[ -z "$left" ] || fail "dpkg -r left: $left"
echo "ok: $deb"
