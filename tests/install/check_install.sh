#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds user programs against it as README.md says: the C++ user
# project and the first OpenMP offload program (examples/omp_offload.c) through find_package(QorvLapack), a C++
# program through pkg-config, and the OpenMP program again with the compiler line of the README; each runs, the
# OpenMP ones on both devices (their interop objects' native handles make the default device's).
set -euo pipefail
build=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
libdir=$(ls -d "$tmp/prefix"/lib*/cmake/QorvLapack/.. | head -1)/..
libdir=$(cd "$libdir" && pwd)
prefix=$tmp/prefix

# on_both_devices <program>: runs it on the emulated GPU and on the CPU device, its verbose lines showing that each
# call ran on the device meant.
on_both_devices() {
  local device name
  for device in gpu cpu; do
    name=$([[ $device == gpu ]] && echo "emulated GPU" || echo "CPU device")
    SYCL_STANDIN_DEVICE=$device QORV_CORE_VERBOSE=1 "$1" > "$tmp/run.out"
    cat "$tmp/run.out"
    if grep '^\[qorv\]' "$tmp/run.out" | grep -vqF "stand-in $name)"; then
      echo "FAIL: $(basename "$1") ran a call off the $name"
      return 1
    fi
  done
}

# The build tree is no package: find_package pointed at it finds nothing rather than a package whose targets are
# only installed.
if cmake -S "$src/examples/find_package_user" -B "$tmp/tree-user" -DCMAKE_PREFIX_PATH="$build" \
     -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF >"$tmp/tree.out" 2>&1 ||
   ! grep -q 'Could not find a package configuration file provided by "QorvLapack"' "$tmp/tree.out"; then
  cat "$tmp/tree.out"
  echo "FAIL: find_package(QorvLapack) on the build tree did not end in 'not found'"
  exit 1
fi

flags=${QORV_USER_FLAGS:-}
cmake -S "$src/examples/find_package_user" -B "$tmp/cmake-user" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$tmp/cmake-user" >/dev/null
"$tmp/cmake-user/find_package_user"
on_both_devices "$tmp/cmake-user/omp_offload"

# pkg-config's flags carry the run path: the program runs as it is built.
export PKG_CONFIG_PATH="$libdir/pkgconfig"
cat > "$tmp/pc_user.cpp" <<'CPP'
#include <sycl/sycl.hpp>
#include <cstdio>
int main() {
  sycl::queue q;
  int* p = sycl::malloc_shared<int>(1, q);
  q.single_task([=] { *p = 42; }).wait();
  const int v = *p;
  sycl::free(p, q);
  std::printf("pkg-config user: %d\n", v);
  return v == 42 ? 0 : 1;
}
CPP
# shellcheck disable=SC2046
g++ $flags "$tmp/pc_user.cpp" -o "$tmp/pc_user" $(pkg-config --cflags --libs qorv_lapack)
"$tmp/pc_user"

# The OpenMP program with the README's compiler line (its /opt/qorv is this prefix).
cc $flags "$src/examples/omp_offload.c" -o "$tmp/omp_offload_cc" -I"$prefix/include" \
  -L"$libdir" -L"$libdir/omptarget_standin" -Wl,-rpath,"$libdir:$libdir/omptarget_standin" \
  -lqorv_sycl_lapack -lomptarget -lOpenCL
on_both_devices "$tmp/omp_offload_cc"
echo "install check passed"
