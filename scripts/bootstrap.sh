#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when they are missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libsdl2-dev libfreetype-dev libharfbuzz-dev libpng-dev zlib1g-dev
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev
  openssl xvfb xauth clang-format-14
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "bootstrap: these Debian packages are needed and I cannot install them without root:" >&2
    echo "  ${missing[*]}" >&2
    echo "bootstrap: run as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp -t vellomar-bootstrap.XXXXXX)
if ! { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  tail -n 20 "$log" >&2
  echo "bootstrap: could not install: ${missing[*]} (full log: $log)" >&2
  echo "bootstrap: install them with apt-get and run again" >&2
  exit 1
fi
