#!/usr/bin/env bash
# Starts the built program on a virtual X display (Xvfb), as a desktop would, and checks what
# the desktop sees: the window carries the application icon in the sizes 16 to 256 (read back
# with xprop), Ctrl+E after an entry brings up the Steps dialog and Escape takes it away, and
# Ctrl+Q, typed with xdotool, ends the program with exit status 0. The entry is then in the history
# file, and a window started with --private neither reads it nor changes it.
#   x11-check.sh NUMORA
# Exits with 77 (skipped) when Xvfb, xdotool or xprop is not installed.
set -euo pipefail

program=$1
for tool in Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "$tool not installed"; exit 77; }
done

work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the pipe.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# Starts the program with the given arguments and waits for its window. It keeps its history in the
# scratch folder, never in the user's own.
start() {
  env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb XDG_DATA_HOME="$work/data" "$program" "$@" \
    >"$work/numora.log" 2>&1 &
  app=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Numora$' | head -n1) ||
    { echo "the Numora window did not appear" >&2; cat "$work/numora.log" >&2; exit 1; }
}

# Ctrl+Q ends the program with exit status 0.
quit() {
  xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers ctrl+q
  for _ in $(seq 300); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app" 2>/dev/null; then
    echo "numora still runs after Ctrl+Q" >&2
    exit 1
  fi
  exit_status=0
  wait "$app" || exit_status=$?
  app=
  if [ "$exit_status" -ne 0 ]; then
    echo "numora ended with exit status $exit_status after Ctrl+Q" >&2
    cat "$work/numora.log" >&2
    status=1
  fi
}

status=0
start
# The icon follows the window as soon as the program's event loop runs.
icons=
for _ in $(seq 50); do
  icons=$(xprop -len 4000000 -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' || true)
  [ -n "$icons" ] && break
  sleep 0.1
done
for size in 16 22 24 32 48 64 128 256; do
  grep -qx "Icon ($size x $size)" <<<"$icons" ||
    { echo "the window has no ${size}x$size icon" >&2; status=1; }
done

# An entry typed into the input box, then Ctrl+E: a dialog named Steps comes up over the window,
# and Escape takes it away again.
xdotool windowfocus --sync "$window"
xdotool type --delay 20 '2*(1-5)'
xdotool key --clearmodifiers Return ctrl+e
if steps=$(timeout 10 xdotool search --sync --onlyvisible --name '^Steps$' | head -n1); then
  xdotool windowfocus --sync "$steps"
  xdotool key --clearmodifiers Escape
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Steps$' >/dev/null || break
    sleep 0.1
  done
  if xdotool search --onlyvisible --name '^Steps$' >/dev/null; then
    echo "the Steps dialog is still shown after Escape" >&2
    status=1
  fi
else
  echo "Ctrl+E after an entry showed no Steps dialog" >&2
  status=1
fi

quit
history="$work/data/Numora/history"
if ! grep -q '2\*(1-5)' "$history" 2>/dev/null; then
  echo "the entry is not in the history file after Ctrl+Q" >&2
  status=1
fi

# A private window reads and saves nothing: the file stays as it was.
before=$(cksum <"$history" 2>/dev/null || true)
start --private
xdotool windowfocus --sync "$window"
xdotool type --delay 20 '7*6'
xdotool key --clearmodifiers Return
sleep 1.5
quit
if [ "$(cksum <"$history" 2>/dev/null || true)" != "$before" ]; then
  echo "a window started with --private changed the history file" >&2
  status=1
fi
exit $status
