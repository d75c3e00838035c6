#!/usr/bin/env bash
# Checks a manual page against its program: the page renders with the man macros without a
# single groff warning; its OPTIONS name every option that `PROGRAM --help` lists (the program
# run with no display, as it must answer without one); its EXIT STATUS lists every status the
# help lists, or 0, 1 and 2 when the help lists none; its first line carries the version that
# `--version` reports; and for a program with --json, the page lists the members of its JSON
# lines.
#   man-check.sh PROGRAM PAGE
set -euo pipefail

program=$1
page=$2
name=$(basename "$program")
status=0
fail() {
  echo "$name($page): $*" >&2
  status=1
}

warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed"
[ -z "$warnings" ] || fail "groff warns:"$'\n'"$warnings"

# The page as plain text on one long line per paragraph, without hyphenation, so that a name is
# never broken.
text=$(groff -man -Tascii -P-cbou -rHY=0 -rLL=2000n "$page" 2>/dev/null)

# The text of one section of the rendered page, its heading included.
section() {
  sed -n "/^$1\$/,/^[A-Z]/p" <<<"$text"
}

run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@"
}

# The options of the help: the names that open each line of its "Options:" section, before the
# description ("-h, --help", "-h,--help", "--json").
help=$(run --help)
options=$(sed -n '/^Options:/,/^$/ s/^ *\(-[^ ,]*\(, *-[^ ,]*\)*\).*/\1/p' <<<"$help" | tr ',' ' ')
[ -n "${options// /}" ] || fail "no option found in the help:"$'\n'"$help"
options_section=$(section OPTIONS)
for option in $options; do
  grep -qE -- "(^|[^[:alnum:]-])$option([^[:alnum:]-]|$)" <<<"$options_section" ||
    fail "the OPTIONS do not name $option"
done

codes=$(sed -n '/^Exit status:/,$ s/^ *\([0-9][0-9]*\)  .*/\1/p' <<<"$help")
exit_section=$(section 'EXIT STATUS')
for code in ${codes:-0 1 2}; do
  grep -qE "^ +$code( |$)" <<<"$exit_section" || fail "the EXIT STATUS does not list $code"
done

version=$(run --version)
version=${version##* }
head -n 1 "$page" | grep -qF "\"Numora $version\"" ||
  fail "the page does not carry the version $version: $(head -n 1 "$page")"

# The JSON members: the page lists an object's members in their order, one entry each, and names
# the members of the error and token objects in bold.
if grep -qx -- --json <<<"$(tr ' ' '\n' <<<"$options")"; then
  json=$(run --json '1+2' '1/0' || true)
  top=$(sed 's/\[[^]]*\]/[]/g' <<<"$json" | head -n 1 | grep -oE '"[a-z]+":' | tr -d '":' | tr '\n' ' ')
  nested=$(grep -oE '\[\{[^]]*\]' <<<"$json" | grep -oE '"[a-z]+":' | tr -d '":' | sort -u)
  [ -n "$top" ] && [ -n "$nested" ] || fail "--json wrote no members: $json"
  output_source=$(sed -n '/^\.SH OUTPUT$/,/^\.SH [A-Z]/p' "$page")
  listed=$(grep -A1 -x '\.TP' <<<"$output_source" | sed -n 's/^\.B \([a-z]*\)$/\1/p' | tr '\n' ' ')
  [ "$listed" = "$top" ] || fail "the page lists the JSON members \"$listed\", the tool writes \"$top\""
  for member in $nested; do
    grep -qE "^\.BR? $member( |$)" <<<"$output_source" ||
      fail "the page does not name the JSON member $member in bold"
  done
fi

exit $status
