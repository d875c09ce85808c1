#!/usr/bin/env bash
# One test program under Wine; the prefix it copies comes from the caller
# (scripts/run-tests.sh). Output goes through a file: Wine's helper
# processes (services, explorer) inherit the descriptors and outlive the test,
# so a pipe to ctest would never close.
# Each program gets a desktop, wineserver and prefix copy of its own, and as
# root a network namespace of its own, so programs that activate windows or
# start brenvalto3 run side by side (and Wine's desktop process, which ends
# with its last client, is never caught ending by the next program).
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/wine-session.sh"
brv_own_network BRV_TEST_NETNS "$0" "$@"
brv_own_session
# A program whose test entry asks for sound gets a server of its own.
[ -n "${BRV_PULSEAUDIO:-}" ] && { brv_start_pulseaudio || exit 1; }
exe=$1; shift
# Winelib builds name.exe (a shell launcher) beside name.exe.so; Wine would
# start the launcher detached and lose the exit code, so run the module.
[ -f "$exe.so" ] && exe="$exe.so"
log=$(mktemp "${TMPDIR:-/tmp}/brvtest.XXXXXX")
wine "$exe" "$@" >"$log" 2>&1 </dev/null
rc=$?
cat "$log"
# A test program whose Wine session was taken away can end with 0 without
# having finished: a GoogleTest run counts only when it said so.
if [ $rc -eq 0 ] && grep -q '^\[==========\] Running' "$log" && ! grep -q '^\[  PASSED  \]' "$log"; then
  echo "wine-test: $exe ended without finishing its tests" >&2
  rc=1
fi
rm -f "$log"
exit $rc
