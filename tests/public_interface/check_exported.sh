#!/usr/bin/env bash
# Compares the library's exported symbols with the kept list beside this script: every strong
# defined dynamic symbol (functions and data; not the weak ones, which are template instances and
# inline functions whose presence follows the compiler's inlining), by its mangled name. A change to
# the list is deliberate: write the new list with
#   check_exported.sh <library> <list> --write
# and commit it with the change that explains it.
# Usage: check_exported.sh <path of libqorv_sycl_lapack.so> <kept list> [--write]
set -euo pipefail
lib=$1
list=$2
# A sanitized build adds the instrumentation's own markers (__odr_asan.*, __asan_*), which are no part of
# the interface.
current=$(nm -D --defined-only "$lib" | awk '$2 !~ /^[VWuvw]$/ && $3 !~ /^__(odr_)?asan/ { print $3 }' |
  LC_ALL=C sort -u)
if [ "${3:-}" = --write ]; then
  printf '%s\n' "$current" >"$list"
  echo "wrote $(grep -c . "$list") symbols to $list"
  exit 0
fi
if diff <(LC_ALL=C sort -u "$list") <(printf '%s\n' "$current") >/tmp/check_exported.$$; then
  rm -f /tmp/check_exported.$$
  echo "$(grep -c . <<<"$current") symbols as kept: 1 passed, 0 failed"
  exit 0
fi
echo "FAIL: the exported symbols differ from $list ('<' kept only, '>' exported only):"
sed -n '/^[<>]/p' /tmp/check_exported.$$ | head -200 | while IFS= read -r line; do
  echo "$line  ($(c++filt <<<"${line#[<>] }"))"
done
rm -f /tmp/check_exported.$$
echo "0 passed, 1 failed"
exit 1
