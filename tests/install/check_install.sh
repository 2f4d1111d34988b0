#!/usr/bin/env bash
set -euo pipefail
build=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
libdir=$(ls -d "$tmp/prefix"/lib*/cmake/QorvLapack/.. | head -1)/..
libdir=$(cd "$libdir" && pwd)

flags=${QORV_USER_FLAGS:-}
cmake -S "$src/examples/find_package_user" -B "$tmp/cmake-user" -DCMAKE_PREFIX_PATH="$tmp/prefix" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$tmp/cmake-user" >/dev/null
"$tmp/cmake-user/find_package_user"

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
g++ $flags "$tmp/pc_user.cpp" -o "$tmp/pc_user" $(pkg-config --cflags --libs qorv_lapack) -Wl,-rpath,"$libdir"
"$tmp/pc_user"
echo "install check passed"
