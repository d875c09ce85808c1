# Sourced by the run and test scripts: a Wine prefix of the build's own, one
# wineserver kept for the whole run and, when there is no DISPLAY, an Xvfb of
# our own on a free display. Each is stopped by its process id on exit.
BRV_PIDS=()
brv_cleanup() {
  # Wine's own service processes of our prefix go with its server.
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null || true
  local pid
  for pid in "${BRV_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${BRV_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}
trap brv_cleanup EXIT

brv_start_xvfb() {
  local n=90
  while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
  Xvfb ":${n}" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  BRV_PIDS+=($!)
  export DISPLAY=":${n}"
  local i
  for i in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X${n}" ] && return 0
    sleep 0.1
  done
  echo "Xvfb did not start on :${n}" >&2
  return 1
}

brv_start_wine() {
  local build=$1
  export WINEPREFIX="$(cd "$build" && pwd)/wineprefix"
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINEARCH=win64
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "creating Wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  wineserver -f -p >/dev/null 2>&1 &
  BRV_PIDS+=($!)
}
