#!/usr/bin/env bash
# Start-up time of brenvalto3 and brenvalto2 to their visible main window
# and their CPU use while idle with all timers running, each beside a bare
# dialog of our framework with the same size and timers, and the ratios.
# Start-up is the median of several starts of each, taken in turns, since
# one start under Wine varies by tens of milliseconds. Idle CPU counts the
# program's process and what the run's own wineserver spends meanwhile (its
# share: nothing else runs in this prefix). brenvalto3 idles a second time
# on a card with the generation-E controller, whose page (hidden) keeps its
# own timers; a third time with the simulated driver's journal on, which
# counts the driver calls each second.
# Usage: bench/startup.sh [build folder] [idle seconds, default 60] [starts, default 7]
# BRV_BENCH_IDLE_ONLY=1: only the bare dialog and brenvalto3's three idle
# cases (no start-ups, no brenvalto2, no journal).
set -euo pipefail
build=${1:-build}
idle=${2:-60}
starts=${3:-7}
here=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$build" --target brenvalto3 brenvalto2 bench_bare bench_bare_platform bench_bare_comctl startbench \
  brv_dist -j"$(nproc)" >/dev/null
# brenvalto3 opens the remote-control ports; where allowed the run gets a
# network namespace of its own, so it meets no other copy.
if [ -z "${BRV_BENCH_NETNS:-}" ] && unshare -n true 2>/dev/null; then
  exec unshare -n env BRV_BENCH_NETNS=1 bash -c 'ip link set lo up && exec "$0" "$@"' "$0" "$build" "$idle" "$starts"
fi
. "$here/scripts/wine-session.sh"
unset DISPLAY
brv_start_xvfb
brv_start_wine "$build"
b=$(cd "$build" && pwd)
app3=$b/dist/brenvalto3.exe.so
app2=$b/dist2/brenvalto2.exe.so
scratch=$(mktemp -d "${TMPDIR:-/tmp}/brv-startbench.XXXXXX")
BRV_TMPDIRS+=("$scratch")
# One GPU with the card's own controller: the generation-E page is made.
cat >"$scratch/lede.scn" <<'EOF'
[driver]
displays = 1
[gpu]
name = NVIDIA GeForce RTX 3080
pci.device = 0x2204
i2c.92 = mcu-e code=K281E
EOF
# The same card whose controller keeps SHINE (an audio effect) in every
# zone: the page feeds the audio level, and this machine has no playback
# device.
python3 - "$scratch/shine.store" <<'PY'
import sys
zones = b''
for state in range(2):
    for zone in range(16):
        f = bytearray(24)
        f[0], f[4], f[5], f[6], f[10], f[11] = 1, state, zone, 5, 50, 100
        zones += bytes(f)
open(sys.argv[1], 'w').write((bytes([1, 0]) + zones).hex() + '\n')
PY
sed "s|^i2c.92 = .*|& store=$(echo "$scratch/shine.store")|" "$scratch/lede.scn" >"$scratch/shine.scn"
# Start-up time from startbench; CPU time from the Unix processes of the
# program and of the wineserver (Wine's GetProcessTimes does not see other
# processes' times).
program_pid() {
  local p
  exec 2>/dev/null # a process may end while we look
  for p in /proc/[0-9]*; do
    if [ "$(tr '\0' '\n' <"$p/cmdline" 2>/dev/null | head -1)" = "$1" ]; then
      echo "${p#/proc/}"; return
    fi
  done
}
server_pid() {
  local p
  exec 2>/dev/null
  for p in /proc/[0-9]*; do
    case "$(tr '\0' '\n' <"$p/cmdline" 2>/dev/null | head -1)" in
      *wineserver*) tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" &&
        { echo "${p#/proc/}"; return; } ;;
    esac
  done
}
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# run PROGRAM IDLE [ENV=VALUE...]: "startup_ms=.. idle_cpu_percent=.. server_cpu_percent=.. rss_kb=.."
run() {
  local program=$1 idle=$2 out; shift 2
  out=$(mktemp "$scratch/out.XXXXXX")
  env "$@" wine "$b/bench/startbench.exe.so" "$program" "$((idle + 4))" >"$out" 2>/dev/null &
  local bench=$!
  sleep 4
  # The program's Unix process: the one whose command line is this very
  # file's Windows path (Wine starts it detached), not another copy.
  local pid; pid=$(program_pid "Z:$(echo "$program" | tr / '\\')")
  local server; server=$(server_pid)
  local t0=0 t1=0 s0=0 s1=0 rss=0
  [ -n "$pid" ] && t0=$(ticks "$pid")
  [ -n "$server" ] && s0=$(ticks "$server")
  sleep "$idle"
  [ -n "$pid" ] && t1=$(ticks "$pid") && rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  [ -n "$server" ] && s1=$(ticks "$server")
  wait "$bench" || true
  local ms; ms=$(sed -n 's/.*startup_ms=\([0-9.]*\).*/\1/p' "$out"); rm -f "$out"
  awk -v ms="$ms" -v d="$((t1 - t0))" -v ds="$((s1 - s0))" -v hz="$(getconf CLK_TCK)" -v s="$idle" -v rss="$rss" \
    'BEGIN { printf "startup_ms=%s idle_cpu_percent=%.3f server_cpu_percent=%.3f rss_kb=%s\n", ms,
             (s > 0 ? d / hz / s * 100 : 0), (s > 0 ? ds / hz / s * 100 : 0), rss }'
}
num() { echo "$1" | sed -n "s/.*$2=\([0-9.]*\).*/\1/p"; }
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# One warm-up start of each so that all measure a warm Wine.
run "$b/bench/bench_bare.exe.so" 0 >/dev/null
run "$app3" 0 >/dev/null
run "$app2" 0 >/dev/null
idle_only=${BRV_BENCH_IDLE_ONLY:-}
[ -n "$idle_only" ] && starts=0
bare_ms="" platform_ms="" comctl_ms="" app_ms="" app2_ms=""
for _ in $(seq "$starts"); do
  bare_ms="$bare_ms $(num "$(run "$b/bench/bench_bare.exe.so" 0)" startup_ms)"
  platform_ms="$platform_ms $(num "$(run "$b/bench/bench_bare_platform.exe.so" 0)" startup_ms)"
  comctl_ms="$comctl_ms $(num "$(run "$b/bench/bench_bare_comctl.exe.so" 0)" startup_ms)"
  app_ms="$app_ms $(num "$(run "$app3" 0)" startup_ms)"
  app2_ms="$app2_ms $(num "$(run "$app2" 0)" startup_ms)"
done
bare=$(run "$b/bench/bench_bare.exe.so" "$idle")
app=$(run "$app3" "$idle")
appe=$(run "$app3" "$idle" BRENVALTO_SIM="$scratch/lede.scn")
appa=$(run "$app3" "$idle" BRENVALTO_SIM="$scratch/shine.scn")
if [ -n "$idle_only" ]; then
  cpu() { awk -v a="$(num "$1" idle_cpu_percent)" -v s="$(num "$1" server_cpu_percent)" 'BEGIN { print a + s }'; }
  for c in "bare:$bare" "brenvalto3:$app" "generation E:$appe" "E, audio effect:$appa"; do
    awk -v n="${c%%:*}" -v a="$(num "${c#*:}" idle_cpu_percent)" -v s="$(num "${c#*:}" server_cpu_percent)" \
        -v b="$(cpu "$bare")" 'BEGIN { printf "%-16s program %.3f %% + wineserver %.3f %% = %.3f (%.2f times the bare dialog)\n",
                                       n ":", a, s, a + s, (b > 0 ? (a + s) / b : 0) }'
  done
  exit 0
fi
# brenvalto2's yardstick has its size and its three timers.
bare2=$(run "$b/bench/bench_bare_comctl.exe.so" "$idle")
app2=$(run "$app2" "$idle")
# The driver calls of an idle brenvalto3, from the journal (a run of its
# own: writing the journal costs time).
: >"$scratch/journal"
run "$app3" "$idle" BRENVALTO_SIM_JOURNAL="$scratch/journal" >/dev/null
line() { echo "$1: start-up ms$2; idle: program $(num "$3" idle_cpu_percent) % + wineserver $(num "$3" server_cpu_percent) %, resident $(num "$3" rss_kb) kB"; }
line "bare dialog                " "$bare_ms" "$bare"
echo "bare dialog, platform start: start-up ms$platform_ms (common controls and GDI+)"
line "bare dialog, common controls" "$comctl_ms" "$bare2"
line "brenvalto3                 " "$app_ms" "$app"
line "brenvalto3, generation E   " "" "$appe"
line "brenvalto3, E, audio effect " "" "$appa"
line "brenvalto2                 " "$app2_ms" "$app2"
# The pauses the lighting probe prescribes on the built-in scenario (no
# controller): 1800 ms for the current GPU's probe and 100 ms of the
# identify read for each of the four GPU slots; brenvalto2's probe pauses
# 300 + 300 + 300 + 200 + 500 ms when no simple controller answers, and no
# other step of its start-up pauses (BRV2_PRESCRIBED_WAITS_MS).
waits=${BRV_PRESCRIBED_WAITS_MS:-2200}
waits2=${BRV2_PRESCRIBED_WAITS_MS:-1600}
cpu() { awk -v a="$(num "$1" idle_cpu_percent)" -v s="$(num "$1" server_cpu_percent)" 'BEGIN { print a + s }'; }
awk -v a="$(echo "$app_ms" | median)" -v a2="$(echo "$app2_ms" | median)" -v b="$(echo "$bare_ms" | median)" \
    -v p="$(echo "$platform_ms" | median)" -v c="$(echo "$comctl_ms" | median)" -v w="$waits" -v w2="$waits2" \
    -v cb="$(cpu "$bare")" -v ca="$(cpu "$app")" -v ce="$(cpu "$appe")" -v ca2="$(cpu "$appa")" -v c2="$(cpu "$app2")" -v cb2="$(cpu "$bare2")" 'BEGIN {
  printf "brenvalto3 start-up (median) %.0f ms, of which %d ms prescribed waits: %.0f ms of work, %.2f times the bare dialog with common controls and GDI+ (%.0f ms; target 1.3), %.2f times the bare one (%.0f ms)\n",
         a, w, a - w, (p > 0 ? (a - w) / p : 0), p, (b > 0 ? (a - w) / b : 0), b;
  printf "brenvalto2 start-up (median) %.0f ms, of which %d ms prescribed waits: %.0f ms of work, %.2f times the bare dialog with common controls (%.0f ms; target 1.3)\n",
         a2, w2, a2 - w2, (c > 0 ? (a2 - w2) / c : 0), c;
  printf "idle CPU with the wineserver share, %% of one core: bare %.3f, brenvalto3 %.3f (%.2f times), with generation E %.3f (%.2f times), with an audio effect and no playback device %.3f (%.2f times), brenvalto2 %.3f (%.2f times its own bare dialog, %.3f; target 1.5)\n",
         cb, ca, (cb > 0 ? ca / cb : 0), ce, (cb > 0 ? ce / cb : 0), ca2, (cb > 0 ? ca2 / cb : 0), c2, (cb2 > 0 ? c2 / cb2 : 0), cb2 }'
# Driver calls a second while idle, by function: the last idle seconds of
# the journal (t in ms), start-up left out.
awk -v s="$idle" 'match($0, /"t":[0-9]+/) { t[NR] = substr($0, RSTART + 4, RLENGTH - 4) + 0; last = t[NR] }
  match($0, /"fn":"[^"]*"/) { f[NR] = substr($0, RSTART + 6, RLENGTH - 7) }
  END { for (i in t) if (t[i] > last - s * 1000) n[f[i]]++;
        printf "brenvalto3 driver calls a second while idle (%d s):", s;
        for (k in n) printf " %s %.1f", k, n[k] / s; print "" }' "$scratch/journal"
