#!/usr/bin/env bash
# Runs one game program through the command-line table both games share: every case gives the
# same exit code, and the runs that draw write a picture of the size asked for.
#   run_programs.sh PROGRAM OUTPUT_DIR
set -euo pipefail
program=$1
out=$2
name=$(basename "$program")
rm -rf "$out"
mkdir -p "$out"
user_dir=$(mktemp -d)
trap 'rm -rf "$user_dir"' EXIT

# The width and height in a PNG's header chunk.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }

fail() { echo "$name: $*"; exit 1; }

# case name | expected exit code | expected picture size ("-" for none) | expected text | arguments
while IFS='|' read -r case code size text args; do
  [ -n "$case" ] || continue
  png="$out/$case.png"
  set +e
  # shellcheck disable=SC2086
  eval "\"\$program\" $args" >"$out/$case.out" 2>"$out/$case.err"
  rc=$?
  set -e
  [ "$rc" -eq "$code" ] || fail "$case: exit code $rc, wanted $code ($(cat "$out/$case.err"))"
  if [ "$size" != "-" ]; then
    [ -s "$png" ] || fail "$case: no picture"
    [ "$(png_size "$png")" = "$size" ] || fail "$case: picture is $(png_size "$png"), wanted $size"
  fi
  if [ -n "$text" ]; then
    grep -qF -- "$text" "$out/$case.out" "$out/$case.err" || fail "$case: no \"$text\" in its output"
  fi
  echo "$name $case: exit $rc"
done <<TABLE
frames_zero|0|1280x720|wrote|--headless --frames=0 --user-dir="$user_dir" --screenshot="$out/frames_zero.png"
size|0|1024x768||--headless --frames=2 --size=1024x768 --user-dir="$user_dir" --screenshot="$out/size.png"
phone_size|0|480x800||--headless --size=480x800 --user-dir="$user_dir" --screenshot="$out/phone_size.png"
bad_flag|2|-|usage: $name|--headless --fullscreen
bad_frames|2|-|--frames=|--frames=-3
bad_size|2|-|--size=|--size=800by600
help|0|-|usage: $name [--headless] [--frames=N] [--size=WxH] [--screenshot=FILE] [--user-dir=DIR]|--help
TABLE
# Help goes to the standard output and opens nothing.
[ -s "$out/help.out" ] && [ ! -s "$out/help.err" ] || fail "help: not on the standard output"
