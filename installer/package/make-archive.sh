#!/bin/sh
# Makes the distributable archive: the shop builder with its templates and
# help, the installer, the uninstall program, and the list "Install.log"
# that tells the installer what to do with each file.
#
#   make-archive.sh VERSION STAGE_PARENT ARCHIVE MARLEVO TANDREL UNINSTALL TEMPLATES HELP DESKTOP ART [CHM]
#
# DESKTOP holds marlevo.desktop and marlevo-mime.xml, ART the icons
# marlevo-SIZE.png; they travel in desktop/, where the installer looks for
# a program's menu entry keys, icons and MIME types.
set -eu

if [ $# -lt 10 ]; then
  echo "usage: $0 VERSION STAGE_PARENT ARCHIVE MARLEVO TANDREL UNINSTALL TEMPLATES HELP DESKTOP ART [CHM]" >&2
  exit 2
fi
version=$1 parent=$2 archive=$3 marlevo=$4 tandrel=$5 uninstall=$6 templates=$7 help=$8 desktop=$9 art=${10}
chm=${11:-}
name=marlevo-$version-linux-x86_64
stage=$parent/$name

rm -rf "$stage"
mkdir -p "$stage/template" "$stage/help/de" "$stage/desktop"
cp -p "$marlevo" "$stage/marlevo"
cp -p "$tandrel" "$stage/tandrel"
cp -p "$uninstall" "$stage/marlevo-uninstall"
chmod 0755 "$stage/marlevo" "$stage/tandrel" "$stage/marlevo-uninstall"
# Debugging symbols stay in the build folder.
if command -v strip >/dev/null 2>&1; then
  strip --strip-debug "$stage/marlevo" "$stage/tandrel" "$stage/marlevo-uninstall"
fi
# Flat folders: the installer makes one folder level per entry.
find "$templates" -maxdepth 1 -type f -exec cp -p {} "$stage/template/" \;
for file in "$help"/*.html "$help"/*.css "$help"/*.png "$help"/*.gif "$help"/*.jpg; do
  [ -f "$file" ] && cp -p "$file" "$stage/help/"
done
# The German help, and the German texts of the windows beside the programs.
for file in "$help"/de/*.html "$help"/de/*.css; do
  [ -f "$file" ] && cp -p "$file" "$stage/help/de/"
done
translations=$(dirname "$marlevo")/translations
if [ -d "$translations" ]; then
  mkdir -p "$stage/translations"
  cp -p "$translations"/*.qm "$stage/translations/"
fi
if [ -n "$chm" ] && [ -f "$chm" ]; then cp -p "$chm" "$stage/marlevo.chm"; fi
chm_de=${chm%.chm}_de.chm
if [ -n "$chm" ] && [ -f "$chm_de" ]; then cp -p "$chm_de" "$stage/marlevo_de.chm"; fi
cp "$desktop/marlevo.desktop" "$desktop/marlevo-mime.xml" "$stage/desktop/"
for size in 16 32 48 64 128 256; do
  cp "$art/marlevo-$size.png" "$stage/desktop/marlevo-$size.png"
  cp "$art/marlevo-$size.png" "$stage/desktop/application-x-marlevo-shop-$size.png"
done
chmod -R u+rwX,go+rX,go-w "$stage"

# The entries, two lines each: the file (folders separated by '\') and what
# to do with it. The list is itself installed, for the uninstall program.
entries=$(mktemp)
trap 'rm -f "$entries" "$entries.files"' EXIT
entry() { printf '%s\n%s\n' "$1" "$2" >> "$entries"; }
entry marlevo "Marlevo"
# Sorted, so that a folder's own entries come before those of its subfolders.
(cd "$stage" && LC_ALL=C find template help desktop translations -type f 2>/dev/null | LC_ALL=C sort) > "$entries.files"
while IFS= read -r file; do
  action="NEIN!"
  [ "$file" = help/index.html ] && action="Marlevo Help"
  entry "$(printf '%s' "$file" | tr '/' '\\')" "$action"
done < "$entries.files"
rm -f "$entries.files"
[ -f "$stage/marlevo.chm" ] && entry marlevo.chm "NEIN!"
[ -f "$stage/marlevo_de.chm" ] && entry marlevo_de.chm "NEIN!"
entry marlevo-uninstall "DEINST!"
entry Install.log "NEIN!"

count=$(($(wc -l < "$entries") / 2))
if [ "$count" -gt 200 ]; then
  echo "$0: $count files, the list holds at most 200" >&2
  exit 1
fi
if awk 'length($0) > 99 { bad = 1 } END { exit !bad }' "$entries"; then
  echo "$0: a file name or action is longer than 99 characters" >&2
  exit 1
fi

# Windows-1252 text, CR LF line ends; the second line's umlauts are the
# bytes 0xE4 and 0xF6; one empty line after the last entry.
{
  printf 'Brisko Tandrel 2.0 - Install.log\r\n'
  printf 'Nicht ver\344ndern, nicht l\366schen!\r\n'
  printf 'Marlevo %s\r\n' "$version"
  printf 'Marlevo\r\n'
  printf 'Marlevo\r\n'
  printf 'marlevo %s linux-x86_64\r\n' "$version"
  printf '%s\r\n' "$count"
  sed 's/$/\r/' "$entries"
  printf '\r\n'
} > "$stage/Install.log"
chmod 0644 "$stage/Install.log"

tmp_archive=$archive.part
tar -C "$parent" --sort=name --owner=0 --group=0 --numeric-owner -czf "$tmp_archive" "$name"
mv "$tmp_archive" "$archive"
echo "$archive: $count files listed"
