#!/usr/bin/env bash
# Resident size of brenvalto3 and brenvalto2 with their monitor page open:
# after a minute, then every five minutes up to the end (an hour by default),
# to show whether it grows beyond the charts' fixed sample rings. The two
# run at the same time, each in a Wine session of its own (they keep one
# instance a session), from copies of their installations (a rebuild
# meanwhile changes nothing).
# Usage: bench/memory.sh [build folder] [minutes, default 60] [brenvalto3 folder] [brenvalto2 folder]
# The folders default to the build's dist/ and dist2/. BRV_MEMORY_PROGRAM=3
# or 2 measures one of them only.
set -euo pipefail
build=${1:-build}
minutes=${2:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
b=$(cd "$build" && pwd)
dist3=$(cd "${3:-$b/dist}" && pwd)
dist2=$(cd "${4:-$b/dist2}" && pwd)
if [ -z "${BRV_MEMORY_PROGRAM:-}" ]; then
  cmake --build "$build" --target startbench -j4 >/dev/null
  out=$(mktemp -d "${TMPDIR:-/tmp}/brv-memory-out.XXXXXX")
  BRV_MEMORY_PROGRAM=3 "$0" "$@" >"$out/3" 2>&1 &
  one=$!
  BRV_MEMORY_PROGRAM=2 "$0" "$@" >"$out/2" 2>&1 &
  two=$!
  wait "$one" "$two" || true
  cat "$out/3" "$out/2"
  rm -rf "$out"
  exit 0
fi
if [ -z "${BRV_BENCH_NETNS:-}" ] && unshare -n true 2>/dev/null; then
  exec unshare -n env BRV_BENCH_NETNS=1 bash -c 'ip link set lo up && exec "$0" "$@"' "$0" "$build" "$minutes" "$dist3" "$dist2"
fi
. "$here/scripts/wine-session.sh"
export WINEPREFIX=$b/wineprefix
brv_own_session
scratch=$(mktemp -d "${TMPDIR:-/tmp}/brv-memory.XXXXXX")
BRV_TMPDIRS+=("$scratch")
# brenvalto3's monitor page is the first page of its more-settings window;
# brenvalto2's opens from its own button.
if [ "$BRV_MEMORY_PROGRAM" = 3 ]; then
  name=brenvalto3 press=command:1015 dist=$dist3
else
  name=brenvalto2 press=click:1138 dist=$dist2
fi
cp -a "$dist" "$scratch/dist"
program=$scratch/dist/$name.exe.so
wine "$b/bench/startbench.exe.so" "$program" "$((minutes * 60 + 30))" "$press" >"$scratch/out" 2>&1 &
bench=$!
for _ in $(seq 60); do grep -q pressed "$scratch/out" 2>/dev/null && break; sleep 1; done
echo "$name: $(grep pressed "$scratch/out" || echo 'no window')"
pid=
for p in /proc/[0-9]*; do
  [ "$(tr '\0' '\n' <"$p/cmdline" 2>/dev/null | head -1)" = "Z:$(echo "$program" | tr / '\\')" ] && pid=${p#/proc/}
done 2>/dev/null
rss() { awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0; }
echo "$name resident kB with the monitor page open, from $(date -u +%H:%M:%S) UTC"
sleep 60
echo "$name after 1 min: $(rss)"
last=1
for m in $(seq 5 5 "$minutes") "$minutes"; do
  [ "$m" -gt "$last" ] || continue
  sleep $(((m - last) * 60))
  last=$m
  echo "$name after $m min: $(rss)"
done
wait "$bench" || true
