#!/usr/bin/env bash
# Runs the tests under Wine (extra arguments go to ctest, e.g. -R framework), with a prefix, wineserver and Xvfb of its own.
set -euo pipefail
build=${1:-build}
[ $# -gt 0 ] && shift
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-session.sh"
unset DISPLAY
brv_start_xvfb
brv_start_wine "$build"
cd "$build"
ctest --output-on-failure -j"${BRV_JOBS:-$(nproc)}" "$@"
