#!/usr/bin/env bash
# Every text of the window, the installer and their messages has its German
# translation: no entry of a translation file is unfinished, and running the
# update over the code as it is adds none (a text added to the code without
# a translation fails here).
# Usage: check_translations.sh SOURCE_DIR LUPDATE
set -euo pipefail
src=$1
lupdate=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TS_DIR=$work bash "$src/scripts/update-translations.sh" "$lupdate"
status=0
for ts in app/translations/marlevo_de.ts installer/translations/tandrel_de.ts; do
  [ -f "$src/$ts" ] || continue
  for file in "$src/$ts" "$work/$ts"; do
    if grep -q 'type="unfinished"' "$file"; then
      echo "untranslated entries in $ts$([ "$file" = "$work/$ts" ] && echo ' (texts in the code that the file lacks)'):"
      grep -B3 'type="unfinished"' "$file" | grep '<source>' | sed 's/^ */  /'
      status=1
    fi
  done
  if ! grep -q '<translation>' "$src/$ts"; then
    echo "$ts holds no translation at all"
    status=1
  fi
done
exit $status
