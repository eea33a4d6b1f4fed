#!/usr/bin/env bash
# Builds the demo shop from the readable sources in examples/: a new project,
# the catalogue imported from examples/demo-catalogue.csv, then the shop.
# Usage: scripts/build-demo.sh [FOLDER]   (default: build/demo)
#   FOLDER/            the generated shop: open FOLDER/index.htm
#   FOLDER/demo-project/   the project demo.shp with its pictures
# MARLEVO names the program (default: build/marlevo), SHOP_SETTINGS the
# settings tool (default: build/shop_settings); DEMO_CATALOGUE and
# DEMO_SETTINGS replace the catalogue and the settings file.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/build/demo}
marlevo=${MARLEVO:-$here/build/marlevo}
settings=${SHOP_SETTINGS:-$here/build/shop_settings}
case $out in /*) ;; *) out=$PWD/$out ;; esac
[ -x "$marlevo" ] || { echo "build-demo.sh: $marlevo not found; build marlevo first" >&2; exit 2; }
[ -x "$settings" ] || { echo "build-demo.sh: $settings not found; build shop_settings first" >&2; exit 2; }

# Numbers in the catalogue file are written with a decimal point.
export LC_ALL=C
project=$out/demo-project
rm -rf "$project"
mkdir -p "$project"
# Picture paths in the catalogue are relative to the project's folder.
cp -R "$here/examples/pictures" "$project/pictures"
"$marlevo" --new "$project/demo.shp"
"$marlevo" --import-csv "${DEMO_CATALOGUE:-$here/examples/demo-catalogue.csv}" "$project/demo.shp"
# The shop's own texts and its inactive product, one NAME=VALUE a line.
mapfile -t settings_lines < <(grep -v -e '^#' -e '^$' "${DEMO_SETTINGS:-$here/examples/demo-settings.txt}")
"$settings" "$project/demo.shp" "${settings_lines[@]}"
"$marlevo" --create-shop "$project/demo.shp" --output "$out" --templates "$here/template"
echo "Demo shop: $out/index.htm"
