#!/usr/bin/env bash
# Runs the vellomar-classic program the way a player or a reviewer does: headless with a final
# screenshot, or in a real window on a private Xvfb display. Exits 77 (skipped) without Xvfb.
#   run_program.sh headless|window PROGRAM OUTPUT_DIR
set -euo pipefail
mode=$1
program=$2
out=$3
mkdir -p "$out"

check_png() {
  local file=$1
  [ -s "$file" ] || { echo "no screenshot at $file"; exit 1; }
  # A PNG signature and more than a blank image's worth of bytes.
  [ "$(head -c 4 "$file" | tail -c 3)" = "PNG" ] || { echo "$file is not a PNG"; exit 1; }
  [ "$(stat -c %s "$file")" -gt 2000 ] || { echo "$file looks empty"; exit 1; }
}

user_dir=$(mktemp -d)
cleanup() { rm -rf "$user_dir"; }
trap cleanup EXIT

if [ "$mode" = headless ]; then
  "$program" --headless --frames=30 --size=1600x900 --user-dir="$user_dir" \
    --screenshot="$out/program_headless.png"
  check_png "$out/program_headless.png"
  # A bad command line is refused with exit code 2.
  set +e
  "$program" --frames=many >/dev/null 2>&1
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || { echo "bad arguments gave exit code $rc"; exit 1; }
  exit 0
fi

xvfb=$(command -v Xvfb || true)
[ -n "$xvfb" ] || { echo "Xvfb not installed: skipped"; exit 77; }
display_file=$(mktemp)
# -displayfd: the server writes its display number once it accepts connections.
"$xvfb" -displayfd 5 -screen 0 1280x800x24 -nolisten tcp -noreset 5>"$display_file" \
  >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true;
  rm -rf "$user_dir" "$display_file"; }
trap cleanup EXIT
for _ in $(seq 200); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb exited"; exit 77; }
  sleep 0.1
done
number=$(tr -d '\n' <"$display_file")
[ -n "$number" ] || { echo "Xvfb gave no display"; exit 77; }
# The X libraries keep a few allocations past SDL_Quit that the leak checker cannot place.
DISPLAY=":$number" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$program" --frames=40 --size=960x540 --user-dir="$user_dir" \
  --screenshot="$out/program_window.png"
check_png "$out/program_window.png"
