#!/bin/sh
# Runs a test on an X server of its own: Xvfb takes a display number nobody
# holds (-displayfd), so a test never meets another test's windows or the
# desktop of a station running on the same computer. The server ends with
# the test.
set -u
xvfb=""
dir=$(mktemp -d)
trap 'if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; fi; rm -rf "$dir"' EXIT
trap 'exit 143' TERM INT
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
xvfb=$!
if ! read -r number <"$dir/display"; then
  echo "Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
