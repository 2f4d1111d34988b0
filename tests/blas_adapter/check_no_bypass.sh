#!/usr/bin/env bash
# Fails when a library source reaches the sibling GPU BLAS or the host BLAS around the device-BLAS
# adapter, under any spelling: a GPU BLAS routine (sgemm_sycl, a stem pasted as p##gemm_sycl or
# p##op##_sycl, a mangled name handed to dlsym), its forms on raw OpenCL objects (qorv_blas_gpu_sgemm,
# ...), a host BLAS routine of the host core (qorv_blas_dgemm, qorv_blas_##p##stem, the transposing
# copies qorv_trans_qorv_<p>omatcopy, its table QORV_CORE_BLAS_TABLE and its routine families) or of
# the host library beneath it (dgemm_, zdscal_, idamax_, cblas_dgemm: every routine of the host BLAS),
# called, taken as a pointer, named in a table or looked up by name; or a use of the adapter's sibling tables (sibling<T>, cl_sibling<T>,
# sibling_trxm, sibling_blas.hpp). The library's own exported entries of the host routines' names
# (internal::qorv_blas_sgemm, ...) live in its namespace and are named through it; their public header
# (include/tavrin/qorv/lapack/internal_blas.hpp) declares them there. Only the adapter and its tables
# may: include/qorv/device_blas.hpp, sibling_blas.hpp and host_blas.hpp.
# Fails too when a library source reaches a LAPACK-side routine of the host core (qorv_lapack_<p><stem>, the
# host library's routines and the core's own) around host::guarded, which turns a routine the core cannot
# have into the library's exception: called, taken as a pointer or looked up by name. Only the guarded call
# and its pointer (host::guarded<&::qorv_lapack_dgetrf>; no other template whose name ends in guarded) may
# name one, and the host LAPACK's table
# (include/qorv/host_lapack.hpp), whose routine objects call through it; the library's own entries
# (qorv_lapack_internal_*, qorv_lapack_<p><routine>_omp_offload_*) and the core's headers are no such names.
# Comments are left out, so that a file may still say what it does not call.
# Usage: check_no_bypass.sh <source root>
set -euo pipefail
gpu='gemm|gemm_batch|trsm|trmm|trsm_batch|omatcopy_batch|symm|hemm|syrk|herk|syr2k|her2k'
# Every routine of the host BLAS, by its stem after a precision letter, and the names whose prefix is two
# letters or an index (the scalings of complex vectors by a real, the real norms and sums of complex ones,
# the mixed-precision dot products, the index of the largest or smallest element).
host='gemm|symm|hemm|syrk|herk|syr2k|her2k|trmm|trsm|gemv|gbmv|symv|sbmv|spmv|hemv|hbmv|hpmv|trmv|tbmv|tpmv|trsv'
host+='|tbsv|tpsv|ger[uc]?|syr2?|spr2?|her2?|hpr2?|axpby|axpy|scal|copy|swap|dot[uc]?|nrm2|asum|rotmg|rotm|rotg|rot'
host+='|omatcopy|imatcopy|gemmt|gemm3m'
mixed='(cs|zd)(scal|rot)|(sc|dz)(asum|nrm2)|scnrm2|sdsdot|dsdot|i[sdcz]ama[xn]'
# The patterns, one a line (scan_sources.sh). A GPU BLAS routine: its stem after a precision letter, a
# pasted prefix or a mangled name's length, or a bare stem pasted onto its letter elsewhere; any name
# pasted onto _sycl.
pattern="(?<![A-Za-z_])[sdcz]?($gpu)_sycl(?![a-z0-9_])
##\\s*_sycl\\b
\\bqorv_blas_gpu_"
# A host BLAS routine: the host core's by any spelling but the library's own entries of the same names
# (internal::qorv_blas_sgemm), and not the GPU BLAS's headers (qorv_blas_cl.h, qorv_blas_enums.h).
pattern+="
(?<!internal::)\\bqorv_blas_(?!gpu_)(?!\\w*\\.h\\b)(\\w|##)
\\bqorv_trans_qorv_(\\w|##)
\\bQORV_CORE_BLAS_\\w+
\\bcblas_\\w+
(?<![A-Za-z_])([sdcz]($host)|$mixed)_(?!\\w)
\\b(cl_)?sibling\\s*<
\\bsibling_trxm\\b
\\bsibling_blas\\.hpp\\b"
adapter=include/qorv/device_blas.hpp
# The guarded call's argument: host::guarded's, or guarded's unqualified (no other template whose name
# ends in guarded).
lapack='(?<!\bhost::guarded<&::)(?<!\bhost::guarded<&)(?<![^\w:]guarded<&::)(?<![^\w:]guarded<&)'
lapack+='\bqorv_lapack_(?!internal_)(?!\w*_omp_offload)(?!\w*\.h\b)\w+'
exec bash "$(dirname "$0")/../common/scan_sources.sh" "$1" "$pattern" "the BLAS around $adapter" \
  "$adapter" include/qorv/sibling_blas.hpp include/qorv/host_blas.hpp include/tavrin/qorv/lapack/internal_blas.hpp -- \
  "$lapack" "a host core routine around host::guarded" include/qorv/host_lapack.hpp
