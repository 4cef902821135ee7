#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop saver need, when missing.
# Sourced by run.sh and test.sh.
set -euo pipefail

QB_PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libimgui-dev libsodium-dev libfontconfig-dev libgl-dev libgl1-mesa-dri
  fonts-ipafont-gothic xvfb xauth xdotool imagemagick
)

qb_missing_packages() {
  local p
  for p in "${QB_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}

qb_install_dependencies() {
  local missing
  missing=$(qb_missing_packages | tr '\n' ' ')
  if [ -z "${missing// /}" ]; then
    return 0
  fi
  echo "Installing missing packages: $missing"
  if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    # shellcheck disable=SC2086
    sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
  else
    echo "error: these Debian packages are missing: $missing" >&2
    echo "Install them as root:  apt-get install $missing" >&2
    exit 1
  fi
}
