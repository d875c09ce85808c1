#!/usr/bin/env bash
# Start-up time of brenvalto3 to its visible main window and its CPU use
# while idle with all timers running, each beside a bare dialog of our
# framework with the same size and timers, and the ratios.
# Start-up is the median of several starts of each, taken in turns, since
# one start under Wine varies by tens of milliseconds.
# Usage: bench/startup.sh [build folder] [idle seconds, default 60] [starts, default 7]
set -euo pipefail
build=${1:-build}
idle=${2:-60}
starts=${3:-7}
here=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$build" --target brenvalto3 bench_bare bench_bare_platform startbench brv_dist -j"$(nproc)" >/dev/null
. "$here/scripts/wine-session.sh"
unset DISPLAY
brv_start_xvfb
brv_start_wine "$build"
b=$(cd "$build" && pwd)
# Start-up time from startbench; CPU time from the Unix process of the
# program (Wine's GetProcessTimes does not see other processes' times).
program_pid() {
  local p
  for p in /proc/[0-9]*; do
    if [ "$(tr '\0' '\n' <"$p/cmdline" 2>/dev/null | head -1)" = "$1" ]; then
      echo "${p#/proc/}"; return
    fi
  done
}
run() {
  local idle=$2 out; out=$(mktemp)
  wine "$b/bench/startbench.exe.so" "$1" "$((idle + 4))" >"$out" 2>/dev/null &
  local bench=$!
  sleep 4
  # The program's Unix process: the one whose command line is this very
  # file's Windows path (Wine starts it detached), not another copy.
  local pid; pid=$(program_pid "Z:$(echo "$1" | tr / '\\')")
  local t0=0 t1=0
  [ -n "$pid" ] && t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$idle"
  [ -n "$pid" ] && t1=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo "$t0")
  wait "$bench" || true
  local ms; ms=$(sed -n 's/.*startup_ms=\([0-9.]*\).*/\1/p' "$out"); rm -f "$out"
  awk -v ms="$ms" -v d="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v s="$idle" \
    'BEGIN { printf "startup_ms=%s idle_cpu_percent=%.3f\n", ms, (s > 0 ? d / hz / s * 100 : 0) }'
}
num() { echo "$1" | sed -n "s/.*$2=\([0-9.]*\).*/\1/p"; }
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# One warm-up start so that both measure a warm Wine.
run "$b/bench/bench_bare.exe.so" 0 >/dev/null
bare_ms="" platform_ms="" app_ms=""
for _ in $(seq "$starts"); do
  bare_ms="$bare_ms $(num "$(run "$b/bench/bench_bare.exe.so" 0)" startup_ms)"
  platform_ms="$platform_ms $(num "$(run "$b/bench/bench_bare_platform.exe.so" 0)" startup_ms)"
  app_ms="$app_ms $(num "$(run "$b/dist/brenvalto3.exe.so" 0)" startup_ms)"
done
bare=$(run "$b/bench/bench_bare.exe.so" "$idle")
app=$(run "$b/dist/brenvalto3.exe.so" "$idle")
echo "bare dialog:                 start-up ms$bare_ms; idle: $(num "$bare" idle_cpu_percent) %"
echo "bare dialog, platform start: start-up ms$platform_ms"
echo "brenvalto3:                  start-up ms$app_ms; idle: $(num "$app" idle_cpu_percent) %"
# The pauses the lighting probe prescribes on the built-in scenario (no
# controller): 1800 ms for the current GPU's probe and 100 ms of the
# identify read for each of the four GPU slots.
waits=${BRV_PRESCRIBED_WAITS_MS:-2200}
awk -v a="$(echo "$app_ms" | median)" -v b="$(echo "$bare_ms" | median)" -v p="$(echo "$platform_ms" | median)" \
    -v w="$waits" -v ca="$(num "$app" idle_cpu_percent)" -v cb="$(num "$bare" idle_cpu_percent)" 'BEGIN {
  printf "start-up (median) %.0f ms, of which %d ms prescribed waits: %.0f ms of work, %.2f times the bare dialog'"'"'s %.0f ms (target 1.5)\n",
         a, w, a - w, (b > 0 ? (a - w) / b : 0), b;
  printf "the common controls and GDI+ alone take the bare dialog to %.0f ms: %.2f times that\n", p, (p > 0 ? (a - w) / p : 0);
  printf "idle CPU %.3f %% of one core (bare %.3f %%; target under 1 %%)\n", ca, cb }'
