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
  # A container may forbid new namespaces even to root.
  unshare -n true 2>/dev/null || return 0
  export "$mark=1"
  exec unshare -n bash -c 'ip link set lo up && exec "$0" "$@"' "$@"
}

brv_start_xvfb() {
  # Xvfb picks a free display itself and tells us which (no race with
  # another run looking for one at the same time). A loaded machine may
  # need a second try.
  local f log i try n= pid
  f=$(mktemp "${TMPDIR:-/tmp}/brvxvfb.XXXXXX")
  log=$(mktemp "${TMPDIR:-/tmp}/brvxvfblog.XXXXXX")
  for try in 1 2 3; do
    : >"$f"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$f" >"$log" 2>&1 &
    pid=$!
    for i in $(seq 1 300); do
      if [ -s "$f" ]; then n=$(head -n1 "$f"); break; fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$n" ] && break
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  done
  rm -f "$f"
  if [ -z "$n" ]; then
    echo "Xvfb did not start:" >&2
    cat "$log" >&2
    rm -f "$log"
    return 1
  fi
  rm -f "$log"
  BRV_PIDS+=($pid)
  export DISPLAY=":${n}"
  # A desktop session gives its X server a resource database; a bare Xvfb
  # has none, and then libX11 looks for ~/.Xdefaults again on every lookup
  # (Wine asks for its font defaults each time a font is selected into a
  # window's DC). An empty database of the run's own stands in, so that a
  # run costs what it costs on a desktop and draws the same.
  local resources
  resources=$(mktemp "${TMPDIR:-/tmp}/brvxres.XXXXXX")
  BRV_TMPDIRS+=("$resources")
  export XENVIRONMENT=$resources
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

# A session of its own for one test program: a copy of the run's prefix,
# its own wineserver and Xvfb. Called with WINEPREFIX naming the run's prefix.
# Only the system folder (most of the prefix, never written by a test) is
# linked; the rest is copied and the temporary folder starts empty, so no
# two programs ever write into one file.
brv_own_session() {
  local template=$WINEPREFIX d
  d=$(mktemp -d "${TMPDIR:-/tmp}/brvsession.XXXXXX")
  BRV_TMPDIRS+=("$d")
  mkdir "$d/prefix" "$d/prefix/drive_c"
  local f
  for f in "$template"/* "$template"/.update-timestamp; do
    [ "$(basename "$f")" = drive_c ] || cp -a "$f" "$d/prefix/"
  done
  for f in "$template"/drive_c/*; do
    case "$(basename "$f")" in
      windows) cp -al "$f" "$d/prefix/drive_c/" ;;
      *) cp -a "$f" "$d/prefix/drive_c/" ;;
    esac
  done
  rm -rf "$d/prefix/drive_c/users/"*/Temp/*
  # Debian's Wine names the prefix's server-socket folder in this file; the
  # copy must get a folder of its own, or its server meets the run's.
  rm -f "$d/prefix/wineserver"
  export WINEPREFIX="$d/prefix"
  # Unix-side scratch files of the program (Windows process ids repeat
  # across sessions).
  export BRV_SESSION_DIR="$d"
  # Sound goes to the session's own server, when it starts one
  # (brv_start_pulseaudio); without one there is no playback device, never
  # the user's desktop server nor one started on demand.
  export PULSE_SERVER="unix:$d/pulse/native"
  brv_wine_env
  unset DISPLAY
  brv_start_xvfb || exit 1
  wineserver -f -p >/dev/null 2>&1 &
  BRV_PIDS+=($!)
}

# The session's sound server for the programs that play and measure sound:
# Debian's PulseAudio with a null sink as its one playback device, its
# socket, runtime and state folders in the session folder. Wine's pulse
# driver finds it through PULSE_SERVER. Stopped by its process id.
brv_start_pulseaudio() {
  local dir=$BRV_SESSION_DIR/pulse i
  mkdir -p "$dir/runtime" "$dir/home"
  chmod 700 "$dir/runtime"
  # No session bus, or one would be launched for it and left running.
  XDG_RUNTIME_DIR="$dir/runtime" HOME="$dir/home" XDG_CONFIG_HOME="$dir/home" \
    DBUS_SESSION_BUS_ADDRESS=disabled: \
    pulseaudio --daemonize=no --exit-idle-time=-1 --use-pid-file=no -n \
      --log-target="file:$dir/server.log" \
      -L "module-null-sink sink_name=brv_null" \
      -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
      >"$dir/server.out" 2>&1 &
  BRV_PIDS+=($!)
  for i in $(seq 1 100); do
    [ -S "$dir/native" ] && return 0
    sleep 0.1
  done
  echo "PulseAudio did not start:" >&2
  cat "$dir/server.log" >&2
  return 1
}
