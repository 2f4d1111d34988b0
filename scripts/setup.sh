#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing), configures and builds into ./build (or
# $QORV_BUILD_DIR): every target, or only the targets named as arguments.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake make ninja-build lld pkg-config libboost-context-dev libopenblas64-pthread-dev ocl-icd-opencl-dev
          opencl-c-headers pocl-opencl-icd libgtest-dev libbenchmark-dev liblapack-dev ccache
          libopenblas0-pthread clang-tidy-14 libclang-14-dev llvm-14-dev python3)
missing=()
# clang++: the installed headers are compiled with both C++ compilers, and the checks of the built files read
# clang's syntax tree of the public headers.
packages+=(clang)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" = 0 ] || sudo_cmd=sudo
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  # libopenblas0-pthread (the reference of bench/whole_machine) registers itself as the system's libblas.so.3 and
  # liblapack.so.3; the tests keep the reference BLAS and LAPACK they were written against.
  for alt in blas lapack; do
    ref=/usr/lib/$(gcc -print-multiarch)/$alt/lib$alt.so.3
    [ -e "$ref" ] && $sudo_cmd update-alternatives --set "lib$alt.so.3-$(gcc -print-multiarch)" "$ref" >/dev/null || true
  done
fi

build=${QORV_BUILD_DIR:-build}
# Let ccache reuse objects across checkouts in other folders (CI builds a fresh clone).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs=${QORV_JOBS:-$(nproc)}
# Ninja starts a target's compiles before the libraries it links are linked (Make waits for them), which keeps
# every core busy through a cold build. A build folder keeps the generator it was first configured with.
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=${QORV_BUILD_TYPE:-RelWithDebInfo} ${QORV_CMAKE_ARGS:-} >/dev/null
targets=()
if (($#)); then targets=(--target "$@"); fi
cmake --build "$build" -j "$jobs" "${targets[@]}"
