# Sourced by the run and test scripts: a Wine prefix of the build's own, one
# wineserver kept for the whole run and, when there is no DISPLAY, an Xvfb of
# our own on a free display. Each is stopped by its process id on exit.
BRV_PIDS=()
BRV_TMPDIRS=()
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
  local d
  for d in "${BRV_TMPDIRS[@]}"; do
    rm -rf "$d"
  done
}
trap brv_cleanup EXIT

# Runs the calling script again in a network namespace of its own (loopback
# only), when we may make one: its ports (UDP 12000, TCP 8099) then belong to
# it alone, so runs side by side do not answer each other. Returns when the
# script is already inside one or cannot make one. The first argument names
# the variable that marks "inside" (a test run and each of its window-test
# programs make their own), the rest is the script with its arguments.
brv_own_network() {
  local mark=$1; shift
  [ -n "${!mark:-}" ] && return 0
  [ "$(id -u)" -eq 0 ] || return 0
  command -v unshare >/dev/null && command -v ip >/dev/null || return 0
  export "$mark=1"
  exec unshare -n bash -c 'ip link set lo up && exec "$0" "$@"' "$@"
}

brv_start_xvfb() {
  # Xvfb picks a free display itself and tells us which (no race with
  # another run looking for one at the same time).
  local f i n=
  f=$(mktemp "${TMPDIR:-/tmp}/brvxvfb.XXXXXX")
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$f" >/dev/null 2>&1 &
  BRV_PIDS+=($!)
  for i in $(seq 1 100); do
    if [ -s "$f" ]; then n=$(head -n1 "$f"); break; fi
    sleep 0.1
  done
  rm -f "$f"
  if [ -z "$n" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":${n}"
}

brv_wine_env() {
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINEARCH=win64
}

brv_start_wine() {
  local build=$1
  export WINEPREFIX="$(cd "$build" && pwd)/wineprefix"
  brv_wine_env
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "creating Wine prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  wineserver -f -p >/dev/null 2>&1 &
  BRV_PIDS+=($!)
}

# A session of its own for one test program: a copy of the run's prefix
# (files linked, the registry copied, since Wine rewrites it), its own
# wineserver and Xvfb. Called with WINEPREFIX naming the run's prefix.
brv_own_session() {
  local template=$WINEPREFIX d
  d=$(mktemp -d "${TMPDIR:-/tmp}/brvsession.XXXXXX")
  BRV_TMPDIRS+=("$d")
  cp -al "$template" "$d/prefix"
  local f
  for f in "$template"/*.reg; do
    cp --remove-destination "$f" "$d/prefix/"
  done
  export WINEPREFIX="$d/prefix"
  brv_wine_env
  unset DISPLAY
  brv_start_xvfb
  wineserver -f -p >/dev/null 2>&1 &
  BRV_PIDS+=($!)
}
