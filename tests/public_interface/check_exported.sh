#!/usr/bin/env bash
# The library's dynamic symbol table is its interface, checked two ways:
# - the strong defined symbols (functions and data) are the kept list beside this script, by mangled name,
#   no more and no fewer;
# - a weak or unique one is an instance of a public scratchpad-size query (the templates of the public
#   headers, instantiated in the library) or the type information or virtual table of a public exception
#   class (<tavrin/qorv/exceptions.hpp>), which a program needs to catch it; every other instance of a
#   template or inline function, the library's or the standard library's or the SYCL headers', stays inside
#   the library (cmake/QorvLibrary.cmake).
# A change to the list is deliberate: write the new list with
#   check_exported.sh <library> <list> --write
# and commit it with the change that explains it.
# Usage: check_exported.sh <path of libqorv_sycl_lapack.so> <kept list> [--write]
#        check_exported.sh --symbols <the output of nm -D --defined-only> <kept list>
set -euo pipefail
if [ "$1" = --symbols ]; then
  table=$(cat "$2")
  list=$3
else
  table=$(nm -D --defined-only "$1")
  list=$2
fi
# A sanitized build adds the instrumentation's own markers (__odr_asan.*, __asan_*), which are no part of
# the interface.
current=$(awk '$2 !~ /^[VWuvw]$/ && $3 !~ /^__(odr_)?asan/ { print $3 }' <<<"$table" | LC_ALL=C sort -u)
if [ "${3:-}" = --write ]; then
  printf '%s\n' "$current" >"$list"
  echo "wrote $(grep -c . "$list") symbols to $list"
  exit 0
fi
passed=0 failed=0
if diff <(LC_ALL=C sort -u "$list") <(printf '%s\n' "$current") >/tmp/check_exported.$$; then
  echo "$(grep -c . <<<"$current") strong symbols as kept"
  passed=$((passed + 1))
else
  echo "FAIL: the exported symbols differ from $list ('<' kept only, '>' exported only):"
  sed -n '/^[<>]/p' /tmp/check_exported.$$ | head -200 | while IFS= read -r line; do
    echo "$line  ($(c++filt <<<"${line#[<>] }"))"
  done
  failed=$((failed + 1))
fi
rm -f /tmp/check_exported.$$

exceptions='exception|invalid_argument|computation_error|batch_error|unimplemented|unsupported_device|device_bad_alloc'
exceptions+='|host_bad_alloc'
interface="^(long tavrin::qorv::lapack::[a-z0-9_]+_scratchpad_size<.*"
interface+="|(typeinfo|typeinfo name|vtable) for tavrin::qorv::(lapack::)?($exceptions))\$"
weak=$(awk '$2 ~ /^[VWuvw]$/ && $3 !~ /^__(odr_)?asan/ { print $3 }' <<<"$table" | LC_ALL=C sort -u)
outside=0 total=0
while IFS=$'\t' read -r mangled demangled; do
  total=$((total + 1))
  if ! [[ $demangled =~ $interface ]]; then
    outside=$((outside + 1))
    ((outside > 200)) || echo "FAIL: a weak export outside the interface: $mangled  ($demangled)"
  fi
done < <(paste <(printf '%s\n' "$weak") <(printf '%s\n' "$weak" | c++filt) | grep -v '^\s*$' || true)
if ((outside == 0)); then
  echo "$total weak symbols, all of the interface"
  passed=$((passed + 1))
else
  echo "$outside of $total weak symbols are outside the interface"
  failed=$((failed + 1))
fi
echo "$passed passed, $failed failed"
((failed == 0))
