#!/bin/sh
# The manual page as man shows it names every option of "marlevo --help",
# and the version of "marlevo --version".
#
#   manual_page.sh MANPAGE MARLEVO
set -eu
page=$1 marlevo=$2
command -v man >/dev/null 2>&1 || { echo "skipping: man is not installed (scripts/install-deps.sh)"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

LC_ALL=C "$marlevo" --help > "$work/help" || fail "marlevo --help"
# Wide lines, no hyphenation: each option stays one word.
LC_ALL=C MANWIDTH=400 man --nh --nj -l "$page" > "$work/page" 2> "$work/warnings" || fail "man -l $page"
[ ! -s "$work/warnings" ] || { cat "$work/warnings" >&2; fail "man warns about the page"; }
options=$(grep -o -- '--[a-z][a-z-]*' "$work/help" | sort -u)
[ "$(echo "$options" | wc -l)" -ge 10 ] || fail "too few options in --help: $options"
for option in $options; do
  grep -q -- "$option\\b" "$work/page" || fail "the manual page does not name $option"
done
version=$(LC_ALL=C "$marlevo" --version)
grep -q -F "$version" "$work/page" || fail "the page does not say $version"
echo "ok: $(echo "$options" | wc -l) options"
