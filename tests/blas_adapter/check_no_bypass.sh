#!/usr/bin/env bash
# Fails when a library source reaches the sibling GPU BLAS around the device-BLAS adapter: a call of
# one of its routines (sgemm_sycl, ... or a name pasted as p##gemm_sycl) or a use of the adapter's
# sibling table (sibling<T>, sibling_trxm, sibling_blas.hpp) anywhere but in the adapter and its
# table. Comments are left out, so that a file may still say what it does not call.
# Usage: check_no_bypass.sh <source root>
set -euo pipefail
routines='gemm|gemm_batch|trsm|trmm|trsm_batch|omatcopy_batch|symm|hemm|syrk|herk|syr2k|her2k'
pattern="(\\b[sdcz]|##)($routines)_sycl\\b|\\bsibling\\s*<|\\bsibling_trxm\\b|qorv/sibling_blas\\.hpp"
adapter=include/qorv/device_blas.hpp
exec bash "$(dirname "$0")/../common/scan_sources.sh" "$1" "$pattern" "the sibling BLAS around $adapter" \
  "$adapter" include/qorv/sibling_blas.hpp
