#!/usr/bin/env bash
# Installs the games into a fresh prefix and starts both from it, headless, each writing its first
# frame. With strace on the machine it also checks that every asset came from the prefix, never
# from the source or build tree.
#   run_installed.sh CMAKE BUILD_DIR SOURCE_DIR OUTPUT_DIR
set -euo pipefail
cmake=$1
build=$2
source=$3
out=$4
rm -rf "$out"
mkdir -p "$out"
prefix="$out/prefix"
"$cmake" --install "$build" --prefix "$prefix" >"$out/install.log"

fail() { echo "$*"; exit 1; }
for f in bin/vellomar bin/vellomar-classic; do
  [ -x "$prefix/$f" ] || fail "no $f in the installed tree"
done
fonts="$prefix/share/vellomar/assets/fonts"
for f in "$source"/assets/fonts/* "$source"/assets/remake/*; do
  rel=${f#"$source"/}
  cmp -s "$f" "$prefix/share/vellomar/$rel" || fail "$rel is missing or differs in the installed tree"
done
ls "$fonts"/*-OFL.txt >/dev/null || fail "the fonts' licences are not installed"

# The installed tree carried elsewhere still starts: it holds no path of where it was installed.
moved="$out/moved"
mv "$prefix" "$moved"

tracer=()
if command -v strace >/dev/null && strace -f -qq -e trace=none true 2>/dev/null; then
  tracer=(strace -f -qq -e trace=open,openat -o)
fi
user_dir="$out/user"
for program in vellomar vellomar-classic; do
  png="$out/$program.png"
  log="$out/$program.files"
  mkdir -p "$user_dir/$program"
  args=(--headless --frames=1 "--user-dir=$user_dir/$program" "--screenshot=$png")
  if [ ${#tracer[@]} -gt 0 ]; then
    # The leak checker cannot run under ptrace; the untraced program tests check for leaks.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
      "${tracer[@]}" "$log" "$moved/bin/$program" "${args[@]}" >/dev/null
  else
    "$moved/bin/$program" "${args[@]}" >/dev/null
  fi
  [ -s "$png" ] || fail "$program wrote no first frame"
  [ "$(stat -c %s "$png")" -gt 8000 ] || fail "$program's first frame looks blank"
  if [ -f "$log" ]; then
    grep -q "$moved/share/vellomar/assets/fonts/" "$log" || fail "$program read no installed font"
    if grep -E "\"($source|$build)/assets/" "$log"; then fail "$program read assets outside its tree"; fi
  fi
  echo "$program started from the installed tree: $png"
done
