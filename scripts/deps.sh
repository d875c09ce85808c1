#!/usr/bin/env bash
# Installs what the build and the tests need (as root), or names the one
# apt-get line to run (as another user).
set -euo pipefail
pkgs=(cmake make g++ wine wine64 wine64-tools libwine-dev xvfb xauth libssl-dev
      libgtest-dev libgmock-dev fonts-dejavu-core fonts-dejavu-extra clang libclang-rt-14-dev iproute2
      pulseaudio)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "missing packages; run as root:"
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  exit 1
fi
