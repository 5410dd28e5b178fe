#!/usr/bin/env bash
# Starts the program under Xvfb and saves a screenshot of the screen (default: screenshot.png).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-screenshot.png}
bash scripts/build.sh >/dev/null
xvfb-run -a -s "-screen 0 1280x900x24" bash -c "
  ./build/nmodtool & pid=\$!
  sleep 3
  import -window root '$out' 2>/dev/null || xwd -root -silent | convert xwd:- '$out'
  kill \$pid"
echo "$out"
