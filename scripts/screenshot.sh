#!/usr/bin/env bash
# Builds the program, starts it under Xvfb and saves a screenshot of the screen once the start page is up.
# Usage: scripts/screenshot.sh [out.png] [build-dir]   (defaults: screenshot.png, build)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-screenshot.png}")
dir=${2:-build}
cmake -S . -B "$dir" -G Ninja >/dev/null
cmake --build "$dir" --target nmodtool >/dev/null
exe=$(realpath "$dir/nmodtool")
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  "$1" & pid=$!
  sleep 3
  import -window root "$2" 2>/dev/null || xwd -root -silent | convert xwd:- "$2"
  kill "$pid"; wait "$pid" 2>/dev/null || true' _ "$exe" "$out"
echo "$out"
