#!/usr/bin/env bash
# Fails when a library source reaches the sibling GPU BLAS around the device-BLAS adapter: a call of
# one of its routines (sgemm_sycl, ... or a name pasted as p##gemm_sycl) or a use of the adapter's
# sibling table (sibling<T>, sibling_trxm, sibling_blas.hpp) anywhere but in the adapter and its
# table. Comments are left out, so that a file may still say what it does not call.
# Usage: check_no_bypass.sh <source root>
set -euo pipefail
root=$1
adapter=include/qorv/device_blas.hpp
table=include/qorv/sibling_blas.hpp
routines='gemm|gemm_batch|trsm|trmm|trsm_batch|omatcopy_batch|symm|hemm|syrk|herk|syr2k|her2k'
pattern="(\\b[sdcz]|##)($routines)_sycl\\b|\\bsibling\\s*<|\\bsibling_trxm\\b|qorv/sibling_blas\\.hpp"

cd "$root"
status=0
checked=0
while IFS= read -r -d '' file; do
  [ "$file" = "$adapter" ] || [ "$file" = "$table" ] && continue
  checked=$((checked + 1))
  # Comments out (block comments keep their line breaks, so that line numbers stay true), then the
  # lines that name the sibling.
  hits=$(PATTERN=$pattern perl -0777 -ne '
    my $re = qr/$ENV{PATTERN}/;
    s{/\*.*?\*/}{ my $c = $&; $c =~ tr/\n//cd; $c }gse;
    s{//[^\n]*}{}g;
    my $n = 0;
    for my $line (split /\n/, $_, -1) { $n++; print "$n: $line\n" if $line =~ $re }
  ' "$file")
  if [ -n "$hits" ]; then
    status=1
    while IFS= read -r hit; do echo "FAIL: $file:$hit (the sibling BLAS around $adapter)"; done <<<"$hits"
  fi
done < <(find api internal ucf opt emitter include/qorv -type f \
           \( -name '*.hpp' -o -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) -print0 2>/dev/null | sort -z)

[ "$checked" -gt 0 ] || { echo "FAIL: no library source found under $root"; status=1; }
if [ "$status" -eq 0 ]; then echo "$checked sources: 1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$status"
