#!/usr/bin/env bash
# Prints the OpenBLAS core type the test and demo runs name for this processor, or nothing.
# Debian's OpenBLAS (0.3.21) does not know the newest server processors of family 6 (model 207 among them)
# and falls back to its Prescott kernels there, whose complex triangular solve crashes and whose
# single-precision complex LU factors change in their last bits with the matrix's alignment. On such a
# processor the nearest core it knows is named: SkylakeX where the processor has AVX-512, Haswell where it has
# AVX2. A core type already set is kept, and a processor OpenBLAS recognises keeps its own choice.
set -euo pipefail
[ -z "${OPENBLAS_CORETYPE:-}" ] || exit 0
flags=$(grep -m1 '^flags' /proc/cpuinfo 2>/dev/null || true)
case " $flags " in
  *" avx512f "*" avx512bw "*|*" avx512bw "*" avx512f "*) nearest=SkylakeX ;;
  *" avx2 "*) nearest=Haswell ;;
  *) exit 0 ;;
esac
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
cat >"$probe/core.c" <<'C'
#include <dlfcn.h>
#include <stdio.h>
int main(void) {
  void* blas = dlopen("libopenblas64.so.0", RTLD_NOW | RTLD_LOCAL);
  char* (*name)(void) = blas ? (char* (*)(void))dlsym(blas, "openblas_get_corename") : NULL;
  if (name == NULL) return 1;
  puts(name());
  return 0;
}
C
cc -o "$probe/core" "$probe/core.c" -ldl 2>/dev/null || exit 0
core=$("$probe/core" 2>/dev/null || true)
[ "${core,,}" = prescott ] && echo "$nearest"
exit 0
