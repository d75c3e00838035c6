#!/usr/bin/env bash
# The fparser driver that reads and writes in blocks gives the plain driver's answers, byte for
# byte: on typical entries, on lines fparser rejects, on an empty line, on a last line without
# its line break, from a file (which it maps) and from a pipe (which it reads whole).
# drivers-agree.sh EVAL_BENCH PLAIN_DRIVER BLOCKS_DRIVER
set -euo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$1" --write-only --dir "$dir" --entries 20000
{
  cat "$dir/typical.txt"
  printf '1+\n(2\n\n2*x\n1/0\n-0\n1e308*10\n3'
} >"$dir/in.txt"
"$2" <"$dir/in.txt" >"$dir/plain.txt"
"$3" <"$dir/in.txt" >"$dir/blocks.txt"
cat "$dir/in.txt" | "$3" >"$dir/piped.txt"
status=0
for out in blocks piped; do
  if ! cmp "$dir/plain.txt" "$dir/$out.txt"; then
    diff "$dir/plain.txt" "$dir/$out.txt" | head -10
    status=1
  fi
done
[ "$(wc -l <"$dir/plain.txt")" -eq 20008 ] || { echo "plain driver: $(wc -l <"$dir/plain.txt") answers, not 20008"; status=1; }
exit $status
