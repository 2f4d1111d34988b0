#!/usr/bin/env bash
# Fails when a library source reaches the sibling GPU BLAS or the host BLAS around the device-BLAS
# adapter: a call of one of the GPU BLAS routines (sgemm_sycl, ... or a name pasted as p##gemm_sycl),
# of its forms on raw OpenCL objects (qorv_blas_gpu_sgemm, ...), of the host BLAS routines the adapter
# serves (::qorv_blas_sgemm, ::qorv_blas_##p##trsm, ...: the library's own SYCL entries of those names
# sit in its namespace) or a use of the adapter's sibling tables (sibling<T>, cl_sibling<T>,
# sibling_trxm, sibling_blas.hpp) anywhere but in the adapter and its tables. Comments are left out,
# so that a file may still say what it does not call.
# Usage: check_no_bypass.sh <source root>
set -euo pipefail
routines='gemm|gemm_batch|trsm|trmm|trsm_batch|omatcopy_batch|symm|hemm|syrk|herk|syr2k|her2k'
pattern="(\\b[sdcz]|##)($routines)_sycl\\b|\\bqorv_blas_gpu_|(?<![\\w:])::qorv_blas_([sdcz]|##\\w+##)(gemm|trmm|trsm)\\b"
pattern+="|\\b(cl_)?sibling\\s*<|\\bsibling_trxm\\b|qorv/sibling_blas\\.hpp"
adapter=include/qorv/device_blas.hpp
exec bash "$(dirname "$0")/../common/scan_sources.sh" "$1" "$pattern" "the sibling BLAS around $adapter" \
  "$adapter" include/qorv/sibling_blas.hpp include/qorv/host_blas.hpp
