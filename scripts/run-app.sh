#!/usr/bin/env bash
# Starts a program (brenvalto3 unless the second argument names brenvalto2)
# from its installation folder against the simulated GPU (unless
# BRENVALTO_NVAPI names another driver). With no DISPLAY it runs under an Xvfb
# of its own, leaves a picture of its window in <build>/<program>.png and
# closes the program.
set -euo pipefail
build=${1:-build}
program=${2:-brenvalto3}
case "$program" in
  brenvalto3) distname=dist ;;
  brenvalto2) distname=dist2 ;;
  *) echo "unknown program $program (brenvalto3 or brenvalto2)" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-session.sh"
headless=0
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  brv_start_xvfb
fi
brv_start_wine "$build"
dist=$(cd "$build/$distname" && pwd)
if [ "$headless" -eq 1 ]; then
  shot="$(cd "$build" && pwd)/$program.png"
  rm -f "$shot"
  wine "$(cd "$build" && pwd)/tools/wincap.exe.so" "$dist/$program.exe.so" "$shot" >"$build/run.log" 2>&1 </dev/null || {
    cat "$build/run.log"; echo "$program did not run cleanly" >&2; exit 1; }
  echo "$program ran; its window: $shot"
else
  cd "$dist"
  wine "$program.exe.so"
fi
