#!/bin/sh
# Makes the manual page from the text of "marlevo --help", so that the two
# never tell different things: the usage lines become the synopsis and,
# each with the text beside and below it, the list of commands; the lines
# after them become paragraphs. The page's other sections come from a
# template that holds the line @USAGE@ where this goes, and @VERSION@.
#
#   marlevo --help | help-to-man.sh TEMPLATE VERSION > marlevo.1
set -eu
template=$1 version=$2
usage=$(mktemp)
trap 'rm -f "$usage"' EXIT
awk '
  # Roff: a backslash as \e, minus signs as \-, no control character first.
  function roff(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    if (text ~ /^[.\047]/) text = "\\&" text
    return text
  }
  function flush() {
    if (command != "") entries[++n] = ".TP\n.B " roff(command) "\n" roff(about)
    command = ""; about = ""
  }
  NR == 1 && /:$/ { next }
  /^  marlevo/ {
    flush()
    line = substr($0, 3)
    gap = match(line, /   +/)
    if (gap) { command = substr(line, 1, gap - 1); about = substr(line, gap + RLENGTH) }
    else { command = line; about = "" }
    synopsis[++s] = roff(command)
    next
  }
  /^      / && command != "" {
    sub(/^ +/, "")
    about = about == "" ? $0 : about " " $0
    next
  }
  {
    flush()
    if ($0 == "") { if (p > 0 && paragraphs[p] != "") paragraphs[++p] = ""; next }
    if (p == 0 || paragraphs[p] == "") paragraphs[++p] = roff($0)
    else paragraphs[p] = paragraphs[p] "\n" roff($0)
  }
  END {
    flush()
    print ".SH SYNOPSIS\n.nf"
    for (i = 1; i <= s; ++i) print synopsis[i]
    print ".fi\n.SH DESCRIPTION"
    for (i = 1; i <= n; ++i) print entries[i]
    for (i = 1; i <= p; ++i) if (paragraphs[i] != "") print ".PP\n" paragraphs[i]
  }
' > "$usage"
awk -v version="$version" -v usage="$usage" '
  $0 == "@USAGE@" { while ((getline line < usage) > 0) print line; next }
  { gsub(/@VERSION@/, version); print }
' "$template"
