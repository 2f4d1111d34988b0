#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing), configures and builds into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make pkg-config libboost-context-dev libopenblas64-pthread-dev ocl-icd-opencl-dev
          opencl-c-headers pocl-opencl-icd libgtest-dev libbenchmark-dev liblapack-dev ccache)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" = 0 ] || sudo_cmd=sudo
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

build=${QORV_BUILD_DIR:-build}
# Let ccache reuse objects across checkouts in other folders (CI builds a fresh clone).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs=${QORV_JOBS:-$(nproc)}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=${QORV_BUILD_TYPE:-RelWithDebInfo} ${QORV_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j "$jobs"
