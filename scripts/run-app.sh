#!/usr/bin/env bash
# Starts brenvalto3 from the installation folder against the simulated GPU
# (unless BRENVALTO_NVAPI names another driver). With no DISPLAY it runs under
# an Xvfb of its own, leaves a picture of its window in <build>/brenvalto3.png
# and closes the program.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-session.sh"
headless=0
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  brv_start_xvfb
fi
brv_start_wine "$build"
dist=$(cd "$build/dist" && pwd)
if [ "$headless" -eq 1 ]; then
  shot="$(cd "$build" && pwd)/brenvalto3.png"
  rm -f "$shot"
  wine "$(cd "$build" && pwd)/tools/wincap.exe.so" "$dist/brenvalto3.exe.so" "$shot" >"$build/run.log" 2>&1 </dev/null || {
    cat "$build/run.log"; echo "brenvalto3 did not run cleanly" >&2; exit 1; }
  echo "brenvalto3 ran; its window: $shot"
else
  cd "$dist"
  wine brenvalto3.exe.so
fi
