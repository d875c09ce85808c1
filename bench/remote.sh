#!/usr/bin/env bash
# Remote-control round trips on loopback against the real brenvalto3 of
# <build>/dist and the simulated driver: GetGpuCount (0x204, no driver call)
# from one session, then from eight busy sessions at once, with the requests
# per second and how often the main window's gauge timers ran meanwhile;
# beside it the floor (an echo of the same messages) and the service alone,
# its handler on the session thread and on an idle window's thread.
# Run as root it gets a network namespace of its own; otherwise ports 8099
# and 12000 must be free. Nothing else may use the build's Wine prefix meanwhile.
# Usage: bench/remote.sh [build folder] [seconds per phase, default 10]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
here=$(cd "$(dirname "$0")/.." && pwd)
log=$(mktemp "${TMPDIR:-/tmp}/brv-remotebench-build.XXXXXX")
cmake --build "$build" --target brenvalto3 remotebench brv_dist -j"$(nproc)" >"$log" 2>&1 || {
  tail -30 "$log"; rm -f "$log"; exit 1; }
rm -f "$log"
# The service's ports are fixed and the tests of brenvalto3 take them too:
# where allowed, the run gets a network namespace of its own with only
# loopback in it (Wine's sockets are made by the wineserver started below).
if [ -z "${BRV_BENCH_NETNS:-}" ] && unshare -n true 2>/dev/null; then
  exec unshare -n env BRV_BENCH_NETNS=1 bash -c 'ip link set lo up && exec "$0" "$@"' "$0" "$build" "$seconds"
fi
# Elsewhere wait (at most 2 minutes) until no other program holds them;
# remotebench checks the key of the service it reaches.
for _ in $(seq 1 120); do
  ss -Htlnu 2>/dev/null | grep -qE ':(8099|12000)\b' || break
  sleep 1
done
. "$here/scripts/wine-session.sh"
unset DISPLAY
brv_start_xvfb
brv_start_wine "$build"
b=$(cd "$build" && pwd)
journal=$(mktemp "${TMPDIR:-/tmp}/brv-remotebench.XXXXXX")
wine "$b/bench/remotebench.exe.so" "$journal" "$seconds" 2>/dev/null </dev/null || status=$?
rm -f "$journal"
exit "${status:-0}"
