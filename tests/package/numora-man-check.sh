#!/usr/bin/env bash
# Checks numora(1) against the program: its OPTIONS name every option that `numora --help` lists
# (run with no display, as it must answer without one), and its EXIT STATUS lists 0, 1 and 2.
#   numora-man-check.sh NUMORA numora.1
set -euo pipefail

program=$1
page=$2
status=0
fail() {
  echo "$*" >&2
  status=1
}

text=$(groff -man -Tascii -P-cbou -rHY=0 -rLL=2000n "$page" 2>/dev/null)
section() {
  sed -n "/^$1\$/,/^[A-Z]/p" <<<"$text"
}

help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help)
options=$(sed -n '/^Options:/,/^$/ s/^ *\(-[^ ]*\).*/\1/p' <<<"$help" | tr -d ',')
options+=" "$(sed -n '/^Options:/,/^$/ s/^ *-[^ ]*, *\(--[^ ]*\).*/\1/p' <<<"$help")
[ -n "${options// /}" ] || fail "no option found in the help:"$'\n'"$help"
options_section=$(section OPTIONS)
for option in $options; do
  grep -qE -- "(^|[^[:alnum:]-])$option([^[:alnum:]-]|$)" <<<"$options_section" ||
    fail "the OPTIONS of numora(1) do not name $option"
done

exit_section=$(section 'EXIT STATUS')
for code in 0 1 2; do
  grep -qE "^ +$code( |$)" <<<"$exit_section" || fail "numora(1) does not list exit status $code"
done
exit $status
