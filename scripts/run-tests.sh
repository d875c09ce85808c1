#!/usr/bin/env bash
# Runs the tests under Wine (extra arguments go to ctest, e.g. -R framework),
# each program with a prefix copy, wineserver and Xvfb of its own.
set -euo pipefail
build=${1:-build}
[ $# -gt 0 ] && shift
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-session.sh"
# A run of its own ports, so that runs side by side (or a program the user
# left running) do not answer its tests.
brv_own_network BRV_RUN_NETNS "$0" "$build" "$@"
# The run's prefix, which every test program copies into a session of its
# own (tests/support/wine-test.sh); no test uses the user's display.
unset DISPLAY
brv_start_wine "$build"
cd "$build"
# Timing-bound tests (sockets, windows) get a second and third chance on a
# loaded machine; a fault that repeats still fails. BRV_REPEAT=until-fail:10
# hunts a flaky one instead.
ctest --output-on-failure --repeat "${BRV_REPEAT:-until-pass:3}" -j"${BRV_JOBS:-$(nproc)}" "$@"
