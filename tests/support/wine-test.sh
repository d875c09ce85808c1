#!/usr/bin/env bash
# One test program under Wine; the prefix, wineserver and display come from
# the caller (scripts/run-tests.sh). Output goes through a file: Wine's helper
# processes (services, explorer) inherit the descriptors and outlive the test,
# so a pipe to ctest would never close.
exe=$1; shift
# Winelib builds name.exe (a shell launcher) beside name.exe.so; Wine would
# start the launcher detached and lose the exit code, so run the module.
[ -f "$exe.so" ] && exe="$exe.so"
log=$(mktemp "${TMPDIR:-/tmp}/brvtest.XXXXXX")
wine "$exe" "$@" >"$log" 2>&1 </dev/null
rc=$?
cat "$log"
rm -f "$log"
exit $rc
