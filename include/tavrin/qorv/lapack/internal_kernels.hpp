// The library's OpenCL C kernels on SYCL queues: small auxiliary kernels, the QR panel building
// blocks and the integer kernels, each for SYCL buffers and for USM pointers. The auxiliary and QR
// entries exist for float, double, std::complex<float> and std::complex<double> (letters s, d, c, z):
//
//   <p>lacpy_all                  B := A (m x n)
//   <p>lacpy_batch_strided        B_i := A_i for each of batch_size matrices at the strides
//   <p>laset                      A := alpha everywhere, then A(j, j) := beta; uplo is not read
//   <p>laswp_batch_strided        LAPACK row interchanges (rows k1..k2, 1-based pivots indexed by the
//                                 absolute row; incx > 0 forward, < 0 backward, 0 none) on each matrix;
//                                 a pivot below 1 or above lda is skipped (see Pivots below)
//   <p>laswp_batch_strided_dvec   (USM only) the same as a SYCL kernel of four columns per work-item
//                                 (incx 0 runs backward); the USM interchanges take it on code 6
//   <p>laxpy                      B := B + alpha * A (m x n)
//   <p>laxpy_trans                B := B + alpha * A^H (B m x n, A n x m; A^T for the real types)
//   <p>set_fp                     one element := v_in
//   <p>set_identity_batch_strided each n x n matrix := I (its offset a_off counts ELEMENTS)
//   <p>trans                      B := A^H (B m x n, A n x m)
//   <p>geqr2                      unblocked Householder QR of an m x n panel (R, the vectors, tau)
//   <p>larft                      triangular factor T of k reflectors of order n (forward: upper)
//   <p>larfb                      C := H C, H^H C, C H or C H^H with H = I - V T V^H
// and, for 64-bit (`std::int64_t`) and 32-bit (`int`) integers, ilp64_to_lp64 and lp64_to_ilp64
// (plain narrowing and sign extension of n entries), set_integer (one entry) and set_range
// (entry i := istart + i * istep for i < n).
//
// Arguments: the queue, the events to follow (deps), where the event of the work goes (out, may be
// null), then the kernel's arguments. Matrices are column major; every array is followed by its
// offset in BYTES from the start of the buffer or pointer (the kernels round it down to a whole
// element), a matrix then by its leading dimension and a batch by its stride, both in elements.
// Options are the C enumerations of <qorv_blas_enums.h> and <tavrin/qorv/lapack/internal_cl.h>.
//
// Work and events: every entry submits its work and returns without waiting, except the "reverse"
// variants, which return once the results are back. USM entries start after every event of deps;
// buffer entries do not use deps and are ordered by the runtime's tracking of their buffers. *out
// receives the event of the last command (for a "reverse" USM call an already complete event).
//
// Variants: each entry (precision and memory model apart) reads QORV_LAPACK_<P><KERNEL>_VARIANT
// (P = S, D, C, Z; no letter for the integer kernels) once, on its first call. The auxiliary and
// integer kernels have one variant, "cl_kernel". geqr2 and larft: "cl_kernel" (default) or
// "reverse" (the host LAPACK on host copies); larfb: "driver" (default: a chain of trans or
// lacpy_all, the GPU BLAS's triangular and general products and laxpy_trans or laxpy) or "reverse".
// A value names a variant only when it equals the name whole. The row interchanges decide on every
// call: the sub-group kernel for ranges of at most 128 rows on buffers away from architecture code
// 6, the plain kernel otherwise, the SYCL kernel above for USM on code 6; the value "cl_kernel" or
// "cl_kernel_opt" picks the plain or the sub-group kernel (the plain one for ranges it cannot cache).
//
// Errors: before submitting anything every entry refuses, as tavrin::qorv::lapack::invalid_argument
// naming the parameter by its position (the queue is 1): negative offsets, leading dimensions below
// the rows they address, negative sizes of geqr2, larft and larfb, k above the order of the
// reflectors, negative strides, a null USM pointer or a buffer too short for the elements the call
// addresses. A row interchange range with k1 < 1 is refused likewise. The other sizes and counts
// are the launch range's: the tile-range entries (lacpy_all, trans, laxpy, laxpy_trans, laset)
// count m and n in 8-element tiles in unsigned arithmetic, so that m or n from -7 to -1 launches an
// empty range as 0 does, and a lower one raises the runtime's sycl::exception (errc::nd_range), as
// does a negative batch_size or batch, or a negative n of the integer kernels, before anything is
// submitted. The matrix sizes of lacpy_batch_strided (m, n), set_identity_batch_strided (n) and the
// row interchanges (n) are only walked by the work-items: a negative one writes nothing and is no
// error.
// A geqr2 "reverse" call with lda < max(1, m) stores the host routine's info -4 and copies nothing
// of A or tau. Rowwise reflectors (QORV_ROWWISE) are served by the "reverse" variants; the kernel
// and driver variants refuse them with tavrin::qorv::unimplemented.
// A kernel that cannot be built raises sycl::exception (errc::build) with the compiler's log; a
// launch past 2^31 - 1 work-items raises the runtime's sycl::exception (errc::nd_range). Empty
// operations are submitted all the same and change nothing.
//
// Pivots: the row interchanges read them on the device and do not check them on the host. A pivot
// that names no row of the matrix, below 1 or above lda (the only row count the call is given), is
// skipped on every route: that interchange leaves every column unchanged, the others of the call are
// made as usual, and nothing outside the matrices is read or written for it; nothing reports it. A
// pivot between the matrix's own rows and lda names a row of the column's leading-dimension padding,
// which is exchanged like any other row, so the operand must hold n whole columns of lda rows in every
// matrix: a buffer that ends sooner is refused as short (a USM pointer cannot be measured).
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/lapack/internal_blas.hpp>
#include <tavrin/qorv/lapack/internal_cl.h>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack::internal {

// <p>lacpy_all: B := A; on buffers.
void slacpy_all(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t a_off, std::int64_t lda,
                sycl::buffer<float, 1>& b, std::int64_t b_off, std::int64_t ldb);
void dlacpy_all(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t a_off, std::int64_t lda,
                sycl::buffer<double, 1>& b, std::int64_t b_off, std::int64_t ldb);
void clacpy_all(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                std::int64_t n, sycl::buffer<std::complex<float>, 1>& a, std::int64_t a_off, std::int64_t lda,
                sycl::buffer<std::complex<float>, 1>& b, std::int64_t b_off, std::int64_t ldb);
void zlacpy_all(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                std::int64_t n, sycl::buffer<std::complex<double>, 1>& a, std::int64_t a_off, std::int64_t lda,
                sycl::buffer<std::complex<double>, 1>& b, std::int64_t b_off, std::int64_t ldb);

// <p>lacpy_all: as above, on USM pointers.
void slacpy_all(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                std::int64_t n, float* a, std::int64_t a_off, std::int64_t lda, float* b, std::int64_t b_off,
                std::int64_t ldb);
void dlacpy_all(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                std::int64_t n, double* a, std::int64_t a_off, std::int64_t lda, double* b, std::int64_t b_off,
                std::int64_t ldb);
void clacpy_all(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                std::int64_t n, std::complex<float>* a, std::int64_t a_off, std::int64_t lda, std::complex<float>* b,
                std::int64_t b_off, std::int64_t ldb);
void zlacpy_all(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                std::int64_t n, std::complex<double>* a, std::int64_t a_off, std::int64_t lda, std::complex<double>* b,
                std::int64_t b_off, std::int64_t ldb);

// <p>lacpy_batch_strided: B_i := A_i at the strides; on buffers.
void slacpy_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                          std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t a_off, std::int64_t lda,
                          std::int64_t stride_a, sycl::buffer<float, 1>& b, std::int64_t b_off, std::int64_t ldb,
                          std::int64_t stride_b, std::int64_t batch_size);
void dlacpy_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                          std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t a_off, std::int64_t lda,
                          std::int64_t stride_a, sycl::buffer<double, 1>& b, std::int64_t b_off, std::int64_t ldb,
                          std::int64_t stride_b, std::int64_t batch_size);
void clacpy_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                          std::int64_t n, sycl::buffer<std::complex<float>, 1>& a, std::int64_t a_off, std::int64_t lda,
                          std::int64_t stride_a, sycl::buffer<std::complex<float>, 1>& b, std::int64_t b_off,
                          std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size);
void zlacpy_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                          std::int64_t n, sycl::buffer<std::complex<double>, 1>& a, std::int64_t a_off,
                          std::int64_t lda, std::int64_t stride_a, sycl::buffer<std::complex<double>, 1>& b,
                          std::int64_t b_off, std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size);

// <p>lacpy_batch_strided: as above, on USM pointers.
void slacpy_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                          std::int64_t n, float* a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                          float* b, std::int64_t b_off, std::int64_t ldb, std::int64_t stride_b,
                          std::int64_t batch_size);
void dlacpy_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                          std::int64_t n, double* a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                          double* b, std::int64_t b_off, std::int64_t ldb, std::int64_t stride_b,
                          std::int64_t batch_size);
void clacpy_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                          std::int64_t n, std::complex<float>* a, std::int64_t a_off, std::int64_t lda,
                          std::int64_t stride_a, std::complex<float>* b, std::int64_t b_off, std::int64_t ldb,
                          std::int64_t stride_b, std::int64_t batch_size);
void zlacpy_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                          std::int64_t n, std::complex<double>* a, std::int64_t a_off, std::int64_t lda,
                          std::int64_t stride_a, std::complex<double>* b, std::int64_t b_off, std::int64_t ldb,
                          std::int64_t stride_b, std::int64_t batch_size);

// <p>laset: A := alpha, then A(j, j) := beta; on buffers.
void slaset(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_UPLO uplo, std::int64_t m,
            std::int64_t n, float alpha, float beta, sycl::buffer<float, 1>& a, std::int64_t a_off, std::int64_t lda);
void dlaset(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_UPLO uplo, std::int64_t m,
            std::int64_t n, double alpha, double beta, sycl::buffer<double, 1>& a, std::int64_t a_off,
            std::int64_t lda);
void claset(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_UPLO uplo, std::int64_t m,
            std::int64_t n, std::complex<float> alpha, std::complex<float> beta,
            sycl::buffer<std::complex<float>, 1>& a, std::int64_t a_off, std::int64_t lda);
void zlaset(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_UPLO uplo, std::int64_t m,
            std::int64_t n, std::complex<double> alpha, std::complex<double> beta,
            sycl::buffer<std::complex<double>, 1>& a, std::int64_t a_off, std::int64_t lda);

// <p>laset: as above, on USM pointers.
void slaset(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_UPLO uplo, std::int64_t m,
            std::int64_t n, float alpha, float beta, float* a, std::int64_t a_off, std::int64_t lda);
void dlaset(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_UPLO uplo, std::int64_t m,
            std::int64_t n, double alpha, double beta, double* a, std::int64_t a_off, std::int64_t lda);
void claset(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_UPLO uplo, std::int64_t m,
            std::int64_t n, std::complex<float> alpha, std::complex<float> beta, std::complex<float>* a,
            std::int64_t a_off, std::int64_t lda);
void zlaset(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_UPLO uplo, std::int64_t m,
            std::int64_t n, std::complex<double> alpha, std::complex<double> beta, std::complex<double>* a,
            std::int64_t a_off, std::int64_t lda);

// <p>laswp_batch_strided: row interchanges on each matrix at the strides; on buffers.
void slaswp_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                          sycl::buffer<float, 1>& a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                          std::int64_t k1, std::int64_t k2, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t ipiv_off,
                          std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch);
void dlaswp_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                          sycl::buffer<double, 1>& a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                          std::int64_t k1, std::int64_t k2, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t ipiv_off,
                          std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch);
void claswp_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                          sycl::buffer<std::complex<float>, 1>& a, std::int64_t a_off, std::int64_t lda,
                          std::int64_t stride_a, std::int64_t k1, std::int64_t k2, sycl::buffer<std::int64_t, 1>& ipiv,
                          std::int64_t ipiv_off, std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch);
void zlaswp_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                          sycl::buffer<std::complex<double>, 1>& a, std::int64_t a_off, std::int64_t lda,
                          std::int64_t stride_a, std::int64_t k1, std::int64_t k2, sycl::buffer<std::int64_t, 1>& ipiv,
                          std::int64_t ipiv_off, std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch);

// <p>laswp_batch_strided: as above, on USM pointers.
void slaswp_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                          float* a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a, std::int64_t k1,
                          std::int64_t k2, std::int64_t* ipiv, std::int64_t ipiv_off, std::int64_t stride_ipiv,
                          std::int64_t incx, std::int64_t batch);
void dlaswp_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                          double* a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a, std::int64_t k1,
                          std::int64_t k2, std::int64_t* ipiv, std::int64_t ipiv_off, std::int64_t stride_ipiv,
                          std::int64_t incx, std::int64_t batch);
void claswp_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                          std::complex<float>* a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                          std::int64_t k1, std::int64_t k2, std::int64_t* ipiv, std::int64_t ipiv_off,
                          std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch);
void zlaswp_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                          std::complex<double>* a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                          std::int64_t k1, std::int64_t k2, std::int64_t* ipiv, std::int64_t ipiv_off,
                          std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch);

// <p>laswp_batch_strided_dvec: the same interchanges as a SYCL kernel; on USM pointers.
void slaswp_batch_strided_dvec(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                               std::int64_t n, float* a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                               std::int64_t k1, std::int64_t k2, std::int64_t* ipiv, std::int64_t ipiv_off,
                               std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch);
void dlaswp_batch_strided_dvec(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                               std::int64_t n, double* a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                               std::int64_t k1, std::int64_t k2, std::int64_t* ipiv, std::int64_t ipiv_off,
                               std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch);
void claswp_batch_strided_dvec(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                               std::int64_t n, std::complex<float>* a, std::int64_t a_off, std::int64_t lda,
                               std::int64_t stride_a, std::int64_t k1, std::int64_t k2, std::int64_t* ipiv,
                               std::int64_t ipiv_off, std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch);
void zlaswp_batch_strided_dvec(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                               std::int64_t n, std::complex<double>* a, std::int64_t a_off, std::int64_t lda,
                               std::int64_t stride_a, std::int64_t k1, std::int64_t k2, std::int64_t* ipiv,
                               std::int64_t ipiv_off, std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch);

// <p>laxpy: B := B + alpha * A; on buffers.
void slaxpy(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            float alpha, sycl::buffer<float, 1>& a, std::int64_t a_off, std::int64_t lda, sycl::buffer<float, 1>& b,
            std::int64_t b_off, std::int64_t ldb);
void dlaxpy(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            double alpha, sycl::buffer<double, 1>& a, std::int64_t a_off, std::int64_t lda, sycl::buffer<double, 1>& b,
            std::int64_t b_off, std::int64_t ldb);
void claxpy(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            std::complex<float> alpha, sycl::buffer<std::complex<float>, 1>& a, std::int64_t a_off, std::int64_t lda,
            sycl::buffer<std::complex<float>, 1>& b, std::int64_t b_off, std::int64_t ldb);
void zlaxpy(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            std::complex<double> alpha, sycl::buffer<std::complex<double>, 1>& a, std::int64_t a_off, std::int64_t lda,
            sycl::buffer<std::complex<double>, 1>& b, std::int64_t b_off, std::int64_t ldb);

// <p>laxpy: as above, on USM pointers.
void slaxpy(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            float alpha, float* a, std::int64_t a_off, std::int64_t lda, float* b, std::int64_t b_off,
            std::int64_t ldb);
void dlaxpy(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            double alpha, double* a, std::int64_t a_off, std::int64_t lda, double* b, std::int64_t b_off,
            std::int64_t ldb);
void claxpy(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            std::complex<float> alpha, std::complex<float>* a, std::int64_t a_off, std::int64_t lda,
            std::complex<float>* b, std::int64_t b_off, std::int64_t ldb);
void zlaxpy(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            std::complex<double> alpha, std::complex<double>* a, std::int64_t a_off, std::int64_t lda,
            std::complex<double>* b, std::int64_t b_off, std::int64_t ldb);

// <p>laxpy_trans: B := B + alpha * A^H (A^T for the real types); on buffers.
void slaxpy_trans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                  std::int64_t n, float alpha, sycl::buffer<float, 1>& a, std::int64_t a_off, std::int64_t lda,
                  sycl::buffer<float, 1>& b, std::int64_t b_off, std::int64_t ldb);
void dlaxpy_trans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                  std::int64_t n, double alpha, sycl::buffer<double, 1>& a, std::int64_t a_off, std::int64_t lda,
                  sycl::buffer<double, 1>& b, std::int64_t b_off, std::int64_t ldb);
void claxpy_trans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                  std::int64_t n, std::complex<float> alpha, sycl::buffer<std::complex<float>, 1>& a,
                  std::int64_t a_off, std::int64_t lda, sycl::buffer<std::complex<float>, 1>& b, std::int64_t b_off,
                  std::int64_t ldb);
void zlaxpy_trans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                  std::int64_t n, std::complex<double> alpha, sycl::buffer<std::complex<double>, 1>& a,
                  std::int64_t a_off, std::int64_t lda, sycl::buffer<std::complex<double>, 1>& b, std::int64_t b_off,
                  std::int64_t ldb);

// <p>laxpy_trans: as above, on USM pointers.
void slaxpy_trans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                  std::int64_t n, float alpha, float* a, std::int64_t a_off, std::int64_t lda, float* b,
                  std::int64_t b_off, std::int64_t ldb);
void dlaxpy_trans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                  std::int64_t n, double alpha, double* a, std::int64_t a_off, std::int64_t lda, double* b,
                  std::int64_t b_off, std::int64_t ldb);
void claxpy_trans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                  std::int64_t n, std::complex<float> alpha, std::complex<float>* a, std::int64_t a_off,
                  std::int64_t lda, std::complex<float>* b, std::int64_t b_off, std::int64_t ldb);
void zlaxpy_trans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                  std::int64_t n, std::complex<double> alpha, std::complex<double>* a, std::int64_t a_off,
                  std::int64_t lda, std::complex<double>* b, std::int64_t b_off, std::int64_t ldb);

// <p>set_fp: one element := v_in; on buffers.
void sset_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, float v_in,
             sycl::buffer<float, 1>& v_out, std::int64_t v_out_off);
void dset_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, double v_in,
             sycl::buffer<double, 1>& v_out, std::int64_t v_out_off);
void cset_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::complex<float> v_in,
             sycl::buffer<std::complex<float>, 1>& v_out, std::int64_t v_out_off);
void zset_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::complex<double> v_in,
             sycl::buffer<std::complex<double>, 1>& v_out, std::int64_t v_out_off);

// <p>set_fp: as above, on USM pointers.
void sset_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, float v_in, float* v_out,
             std::int64_t v_out_off);
void dset_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, double v_in, double* v_out,
             std::int64_t v_out_off);
void cset_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::complex<float> v_in,
             std::complex<float>* v_out, std::int64_t v_out_off);
void zset_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::complex<double> v_in,
             std::complex<double>* v_out, std::int64_t v_out_off);

// <p>set_identity_batch_strided: each n x n matrix := I; on buffers.
void sset_identity_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                 std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t a_off, std::int64_t lda,
                                 std::int64_t stride_a, std::int64_t batch_size);
void dset_identity_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                 std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t a_off, std::int64_t lda,
                                 std::int64_t stride_a, std::int64_t batch_size);
void cset_identity_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                 std::int64_t n, sycl::buffer<std::complex<float>, 1>& a, std::int64_t a_off,
                                 std::int64_t lda, std::int64_t stride_a, std::int64_t batch_size);
void zset_identity_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                 std::int64_t n, sycl::buffer<std::complex<double>, 1>& a, std::int64_t a_off,
                                 std::int64_t lda, std::int64_t stride_a, std::int64_t batch_size);

// <p>set_identity_batch_strided: as above, on USM pointers.
void sset_identity_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                 std::int64_t n, float* a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                                 std::int64_t batch_size);
void dset_identity_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                 std::int64_t n, double* a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                                 std::int64_t batch_size);
void cset_identity_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                 std::int64_t n, std::complex<float>* a, std::int64_t a_off, std::int64_t lda,
                                 std::int64_t stride_a, std::int64_t batch_size);
void zset_identity_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                 std::int64_t n, std::complex<double>* a, std::int64_t a_off, std::int64_t lda,
                                 std::int64_t stride_a, std::int64_t batch_size);

// <p>trans: B := A^H; on buffers.
void strans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            sycl::buffer<float, 1>& a, std::int64_t a_off, std::int64_t lda, sycl::buffer<float, 1>& b,
            std::int64_t b_off, std::int64_t ldb);
void dtrans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            sycl::buffer<double, 1>& a, std::int64_t a_off, std::int64_t lda, sycl::buffer<double, 1>& b,
            std::int64_t b_off, std::int64_t ldb);
void ctrans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            sycl::buffer<std::complex<float>, 1>& a, std::int64_t a_off, std::int64_t lda,
            sycl::buffer<std::complex<float>, 1>& b, std::int64_t b_off, std::int64_t ldb);
void ztrans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            sycl::buffer<std::complex<double>, 1>& a, std::int64_t a_off, std::int64_t lda,
            sycl::buffer<std::complex<double>, 1>& b, std::int64_t b_off, std::int64_t ldb);

// <p>trans: as above, on USM pointers.
void strans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            float* a, std::int64_t a_off, std::int64_t lda, float* b, std::int64_t b_off, std::int64_t ldb);
void dtrans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            double* a, std::int64_t a_off, std::int64_t lda, double* b, std::int64_t b_off, std::int64_t ldb);
void ctrans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            std::complex<float>* a, std::int64_t a_off, std::int64_t lda, std::complex<float>* b, std::int64_t b_off,
            std::int64_t ldb);
void ztrans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            std::complex<double>* a, std::int64_t a_off, std::int64_t lda, std::complex<double>* b, std::int64_t b_off,
            std::int64_t ldb);

// <p>geqr2: unblocked Householder QR of an m x n panel; on buffers.
void sgeqr2(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            sycl::buffer<float, 1>& a, std::int64_t a_off, std::int64_t lda, sycl::buffer<float, 1>& tau,
            std::int64_t tau_off, sycl::buffer<float, 1>& work, std::int64_t work_off,
            sycl::buffer<std::int64_t, 1>& info, std::int64_t info_off);
void dgeqr2(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            sycl::buffer<double, 1>& a, std::int64_t a_off, std::int64_t lda, sycl::buffer<double, 1>& tau,
            std::int64_t tau_off, sycl::buffer<double, 1>& work, std::int64_t work_off,
            sycl::buffer<std::int64_t, 1>& info, std::int64_t info_off);
void cgeqr2(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            sycl::buffer<std::complex<float>, 1>& a, std::int64_t a_off, std::int64_t lda,
            sycl::buffer<std::complex<float>, 1>& tau, std::int64_t tau_off, sycl::buffer<std::complex<float>, 1>& work,
            std::int64_t work_off, sycl::buffer<std::int64_t, 1>& info, std::int64_t info_off);
void zgeqr2(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            sycl::buffer<std::complex<double>, 1>& a, std::int64_t a_off, std::int64_t lda,
            sycl::buffer<std::complex<double>, 1>& tau, std::int64_t tau_off,
            sycl::buffer<std::complex<double>, 1>& work, std::int64_t work_off, sycl::buffer<std::int64_t, 1>& info,
            std::int64_t info_off);

// <p>geqr2: as above, on USM pointers.
void sgeqr2(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            float* a, std::int64_t a_off, std::int64_t lda, float* tau, std::int64_t tau_off, float* work,
            std::int64_t work_off, std::int64_t* info, std::int64_t info_off);
void dgeqr2(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            double* a, std::int64_t a_off, std::int64_t lda, double* tau, std::int64_t tau_off, double* work,
            std::int64_t work_off, std::int64_t* info, std::int64_t info_off);
void cgeqr2(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            std::complex<float>* a, std::int64_t a_off, std::int64_t lda, std::complex<float>* tau,
            std::int64_t tau_off, std::complex<float>* work, std::int64_t work_off, std::int64_t* info,
            std::int64_t info_off);
void zgeqr2(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
            std::complex<double>* a, std::int64_t a_off, std::int64_t lda, std::complex<double>* tau,
            std::int64_t tau_off, std::complex<double>* work, std::int64_t work_off, std::int64_t* info,
            std::int64_t info_off);

// <p>larft: the triangular factor T of k reflectors; on buffers.
void slarft(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_DIRECT direct,
            QORV_STOREV storev, std::int64_t n, std::int64_t k, sycl::buffer<float, 1>& v, std::int64_t v_off,
            std::int64_t ldv, sycl::buffer<float, 1>& tau, std::int64_t tau_off, sycl::buffer<float, 1>& t,
            std::int64_t t_off, std::int64_t ldt);
void dlarft(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_DIRECT direct,
            QORV_STOREV storev, std::int64_t n, std::int64_t k, sycl::buffer<double, 1>& v, std::int64_t v_off,
            std::int64_t ldv, sycl::buffer<double, 1>& tau, std::int64_t tau_off, sycl::buffer<double, 1>& t,
            std::int64_t t_off, std::int64_t ldt);
void clarft(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_DIRECT direct,
            QORV_STOREV storev, std::int64_t n, std::int64_t k, sycl::buffer<std::complex<float>, 1>& v,
            std::int64_t v_off, std::int64_t ldv, sycl::buffer<std::complex<float>, 1>& tau, std::int64_t tau_off,
            sycl::buffer<std::complex<float>, 1>& t, std::int64_t t_off, std::int64_t ldt);
void zlarft(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_DIRECT direct,
            QORV_STOREV storev, std::int64_t n, std::int64_t k, sycl::buffer<std::complex<double>, 1>& v,
            std::int64_t v_off, std::int64_t ldv, sycl::buffer<std::complex<double>, 1>& tau, std::int64_t tau_off,
            sycl::buffer<std::complex<double>, 1>& t, std::int64_t t_off, std::int64_t ldt);

// <p>larft: as above, on USM pointers.
void slarft(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_DIRECT direct,
            QORV_STOREV storev, std::int64_t n, std::int64_t k, float* v, std::int64_t v_off, std::int64_t ldv,
            float* tau, std::int64_t tau_off, float* t, std::int64_t t_off, std::int64_t ldt);
void dlarft(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_DIRECT direct,
            QORV_STOREV storev, std::int64_t n, std::int64_t k, double* v, std::int64_t v_off, std::int64_t ldv,
            double* tau, std::int64_t tau_off, double* t, std::int64_t t_off, std::int64_t ldt);
void clarft(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_DIRECT direct,
            QORV_STOREV storev, std::int64_t n, std::int64_t k, std::complex<float>* v, std::int64_t v_off,
            std::int64_t ldv, std::complex<float>* tau, std::int64_t tau_off, std::complex<float>* t,
            std::int64_t t_off, std::int64_t ldt);
void zlarft(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_DIRECT direct,
            QORV_STOREV storev, std::int64_t n, std::int64_t k, std::complex<double>* v, std::int64_t v_off,
            std::int64_t ldv, std::complex<double>* tau, std::int64_t tau_off, std::complex<double>* t,
            std::int64_t t_off, std::int64_t ldt);

// <p>larfb: C := H C, H^H C, C H or C H^H with H = I - V T V^H; on buffers.
void slarfb(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_SIDE side,
            QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, std::int64_t m, std::int64_t n,
            std::int64_t k, sycl::buffer<float, 1>& v, std::int64_t v_off, std::int64_t ldv, sycl::buffer<float, 1>& t,
            std::int64_t t_off, std::int64_t ldt, sycl::buffer<float, 1>& c, std::int64_t c_off, std::int64_t ldc,
            sycl::buffer<float, 1>& work, std::int64_t work_off, std::int64_t ldwork);
void dlarfb(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_SIDE side,
            QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, std::int64_t m, std::int64_t n,
            std::int64_t k, sycl::buffer<double, 1>& v, std::int64_t v_off, std::int64_t ldv,
            sycl::buffer<double, 1>& t, std::int64_t t_off, std::int64_t ldt, sycl::buffer<double, 1>& c,
            std::int64_t c_off, std::int64_t ldc, sycl::buffer<double, 1>& work, std::int64_t work_off,
            std::int64_t ldwork);
void clarfb(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_SIDE side,
            QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, std::int64_t m, std::int64_t n,
            std::int64_t k, sycl::buffer<std::complex<float>, 1>& v, std::int64_t v_off, std::int64_t ldv,
            sycl::buffer<std::complex<float>, 1>& t, std::int64_t t_off, std::int64_t ldt,
            sycl::buffer<std::complex<float>, 1>& c, std::int64_t c_off, std::int64_t ldc,
            sycl::buffer<std::complex<float>, 1>& work, std::int64_t work_off, std::int64_t ldwork);
void zlarfb(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_SIDE side,
            QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, std::int64_t m, std::int64_t n,
            std::int64_t k, sycl::buffer<std::complex<double>, 1>& v, std::int64_t v_off, std::int64_t ldv,
            sycl::buffer<std::complex<double>, 1>& t, std::int64_t t_off, std::int64_t ldt,
            sycl::buffer<std::complex<double>, 1>& c, std::int64_t c_off, std::int64_t ldc,
            sycl::buffer<std::complex<double>, 1>& work, std::int64_t work_off, std::int64_t ldwork);

// <p>larfb: as above, on USM pointers.
void slarfb(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_SIDE side,
            QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, std::int64_t m, std::int64_t n,
            std::int64_t k, float* v, std::int64_t v_off, std::int64_t ldv, float* t, std::int64_t t_off,
            std::int64_t ldt, float* c, std::int64_t c_off, std::int64_t ldc, float* work, std::int64_t work_off,
            std::int64_t ldwork);
void dlarfb(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_SIDE side,
            QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, std::int64_t m, std::int64_t n,
            std::int64_t k, double* v, std::int64_t v_off, std::int64_t ldv, double* t, std::int64_t t_off,
            std::int64_t ldt, double* c, std::int64_t c_off, std::int64_t ldc, double* work, std::int64_t work_off,
            std::int64_t ldwork);
void clarfb(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_SIDE side,
            QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, std::int64_t m, std::int64_t n,
            std::int64_t k, std::complex<float>* v, std::int64_t v_off, std::int64_t ldv, std::complex<float>* t,
            std::int64_t t_off, std::int64_t ldt, std::complex<float>* c, std::int64_t c_off, std::int64_t ldc,
            std::complex<float>* work, std::int64_t work_off, std::int64_t ldwork);
void zlarfb(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_SIDE side,
            QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, std::int64_t m, std::int64_t n,
            std::int64_t k, std::complex<double>* v, std::int64_t v_off, std::int64_t ldv, std::complex<double>* t,
            std::int64_t t_off, std::int64_t ldt, std::complex<double>* c, std::int64_t c_off, std::int64_t ldc,
            std::complex<double>* work, std::int64_t work_off, std::int64_t ldwork);

// ilp64_to_lp64: n 64-bit integers narrowed to int; on buffers and USM pointers.
void ilp64_to_lp64(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                   sycl::buffer<std::int64_t, 1>& ilp64, std::int64_t ilp64_off, sycl::buffer<int, 1>& lp64,
                   std::int64_t lp64_off);
void ilp64_to_lp64(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                   std::int64_t* ilp64, std::int64_t ilp64_off, int* lp64, std::int64_t lp64_off);

// lp64_to_ilp64: n int widened to 64 bits; on buffers and USM pointers.
void lp64_to_ilp64(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                   sycl::buffer<int, 1>& lp64, std::int64_t lp64_off, sycl::buffer<std::int64_t, 1>& ilp64,
                   std::int64_t ilp64_off);
void lp64_to_ilp64(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                   int* lp64, std::int64_t lp64_off, std::int64_t* ilp64, std::int64_t ilp64_off);

// set_integer: one 64-bit integer := n_in; on buffers and USM pointers.
void set_integer(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n_in,
                 sycl::buffer<std::int64_t, 1>& n_out, std::int64_t n_out_off);
void set_integer(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n_in,
                 std::int64_t* n_out, std::int64_t n_out_off);

// set_range: irange[i] := istart + i * istep, i < n; on buffers and USM pointers.
void set_range(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
               sycl::buffer<std::int64_t, 1>& irange, std::int64_t irange_off, std::int64_t istart, std::int64_t istep);
void set_range(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
               std::int64_t* irange, std::int64_t irange_off, std::int64_t istart, std::int64_t istep);

}  // namespace tavrin::qorv::lapack::internal
#pragma GCC visibility pop
