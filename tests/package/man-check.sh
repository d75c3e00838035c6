#!/usr/bin/env bash
# Checks the manual pages: each renders with the man macros without a single groff warning, and
# numora-eval(1) names every option and exit status that `numora-eval --help` lists and every
# member of its JSON lines, under the version that `--version` reports.
#   man-check.sh NUMORA_EVAL numora-eval.1 [OTHER_PAGE...]
set -euo pipefail

eval_tool=$1
eval_page=$2
shift
status=0
fail() {
  echo "$*" >&2
  status=1
}

for page in "$@"; do
  warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed on $page"
  [ -z "$warnings" ] || fail "groff warns on $page:"$'\n'"$warnings"
done

# The page as plain text on one long line per paragraph, without hyphenation, so that a name is
# never broken.
text=$(groff -man -Tascii -P-cbou -rHY=0 -rLL=2000n "$eval_page" 2>/dev/null)

# The text of one section of the rendered page, its heading included.
section() {
  sed -n "/^$1\$/,/^[A-Z]/p" <<<"$text"
}

help=$("$eval_tool" --help)
options=$(awk '/^ +-/ { print $1 }' <<<"$help" | tr ',' '\n')
[ -n "$options" ] || fail "no option found in the help:"$'\n'"$help"
options_section=$(section OPTIONS)
for option in $options; do
  grep -qE -- "(^|[^[:alnum:]-])$option([^[:alnum:]-]|$)" <<<"$options_section" ||
    fail "the OPTIONS of numora-eval(1) do not name $option"
done

codes=$(sed -n '/^Exit status:/,$ s/^ *\([0-9][0-9]*\)  .*/\1/p' <<<"$help")
[ -n "$codes" ] || fail "no exit status found in the help:"$'\n'"$help"
exit_section=$(section 'EXIT STATUS')
for code in $codes; do
  grep -qE "^ +$code( |$)" <<<"$exit_section" || fail "numora-eval(1) does not list exit status $code"
done

# The JSON members: the page lists an object's members in their order, one entry each, and names
# the members of the error and token objects in bold.
json=$("$eval_tool" --json '1+2' '1/0' || true)
top=$(sed 's/\[[^]]*\]/[]/g' <<<"$json" | head -n 1 | grep -oE '"[a-z]+":' | tr -d '":' | tr '\n' ' ')
nested=$(grep -oE '\[\{[^]]*\]' <<<"$json" | grep -oE '"[a-z]+":' | tr -d '":' | sort -u)
[ -n "$top" ] && [ -n "$nested" ] || fail "numora-eval --json wrote no members: $json"
output_source=$(sed -n '/^\.SH OUTPUT$/,/^\.SH [A-Z]/p' "$eval_page")
listed=$(grep -A1 -x '\.TP' <<<"$output_source" | sed -n 's/^\.B \([a-z]*\)$/\1/p' | tr '\n' ' ')
[ "$listed" = "$top" ] ||
  fail "numora-eval(1) lists the JSON members \"$listed\", the tool writes \"$top\""
for member in $nested; do
  grep -qE "^\.BR? $member( |$)" <<<"$output_source" ||
    fail "numora-eval(1) does not name the JSON member $member in bold"
done

version=$("$eval_tool" --version)
version=${version##* }
for page in "$@"; do
  head -n 1 "$page" | grep -qF "\"Numora $version\"" ||
    fail "$page does not carry the version $version: $(head -n 1 "$page")"
done

exit $status
