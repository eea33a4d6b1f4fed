#!/usr/bin/env bash
# Brings the German translation files up to date with the texts in the code:
# new texts are added as unfinished entries for a translator (Qt Linguist or
# any text editor), texts gone from the code are dropped. Run it after
# changing a text of the window, the installer or a message, then translate
# what it added; the test run fails while an entry is unfinished.
# Usage: scripts/update-translations.sh [LUPDATE]
# TS_DIR: write the files below this folder instead of in place (for checks).
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=${1:-$(command -v /usr/lib/qt6/bin/lupdate || command -v lupdate)}
# The texts of each program: its windows and the messages of the core it shows.
marlevo_sources=(app project logo pictures platform generator exchange publish orders)
tandrel_sources=(installer)
run() {
  local ts=$1
  shift
  local present=()
  for d in "$@"; do [ -d "$d" ] && present+=("$d"); done
  local out=${TS_DIR:+$TS_DIR/}$ts
  mkdir -p "$(dirname "$out")"
  [ -z "${TS_DIR:-}" ] || [ ! -f "$ts" ] || cp "$ts" "$out"
  "$lupdate" -silent -locations none -no-obsolete -extensions cpp,h -I "$PWD" "${present[@]}" -ts "$out" 2> >(grep -v "Ignoring definition of undeclared" >&2)
}
run app/translations/marlevo_de.ts "${marlevo_sources[@]}"
run installer/translations/tandrel_de.ts "${tandrel_sources[@]}"
