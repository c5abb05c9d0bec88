#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if any are missing (the
# window stage's X server, input tool, screenshots and picture tool, and the network
# cut's ip and ss, among them).
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev lld pkg-config libgtest-dev libgmock-dev
          libbenchmark-dev libsdl2-dev libx11-dev libsndfile1-dev libasio-dev
          xvfb xdotool x11-apps x11-utils imagemagick iproute2)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  # Waits for another apt run (another build on the machine) instead of failing.
  lock=(-o DPkg::Lock::Timeout=600)
  # The lock's time-out covers the install, not the package lists' lock of an update.
  tries=0
  until out=$($sudo apt-get "${lock[@]}" update -q 2>&1); do
    echo "$out" >&2
    tries=$((tries + 1))
    if ! grep -q "Could not get lock" <<<"$out" || ((tries >= 60)); then
      exit 1
    fi
    sleep 10
  done
  echo "$out"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -q "${missing[@]}"
fi
