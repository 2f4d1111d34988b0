// gels, gels_batch: full-rank linear least squares of one matrix or of a strided or grouped batch, and
// their scratchpad-size queries. Part of <tavrin/qorv/lapack.hpp>.
//
// Conventions as in <tavrin/qorv/lapack/potrf.hpp>: plain overloads for the four element types, the
// queries restricted to them, column-major matrices, std::int64_t sizes, positions counting the
// queue as 1, argument errors thrown as lapack::invalid_argument with info() = -position before
// anything is submitted.
//
// What is computed. trans nontrans: X minimizing ||B - A X|| (m >= n); trans or conjtrans: the
// minimum-norm solution of op(A) X = B with op(A) = A^T (real types) or A^H (complex types; trans
// and conjtrans alike), or, when op(A) has more rows than columns, its least-squares solution. On a
// GPU A = Q R by the library's QR factorization, Q applied to B and R solved, for m >= n only; on
// any other device the host LAPACK solves the problem in place (m < n included).
//
// ---------------------------------------------------------------------------------------------
// gels: one problem.
//   queue            1  in      the device that computes.
//   trans            2  in      nontrans, trans or conjtrans.
//   m                3  in      rows of A; m >= 0.
//   n                4  in      columns of A; n >= 0.
//   nrhs             5  in      columns of B; nrhs >= 0.
//   a                6  in/out  m x n, leading dimension lda; not null; on exit its QR factors.
//   lda              7  in      lda >= max(1, m).
//   b                8  in/out  max(m, n) x nrhs, leading dimension ldb; not null; on exit X in its
//                               first n (nontrans) or m (otherwise) rows.
//   ldb              9  in      ldb >= max(m, n).
//   scratchpad      10  work    scratchpad_size elements of T; not null while scratchpad_size != 0.
//   scratchpad_size 11  in      at least gels_scratchpad_size<T>.
//   deps            12  in      (USM) events to wait for before starting.
// Errors: trans 2 (a value outside the three), m 3, n 4, nrhs 5, a 6, lda 7, b 8, ldb 9, scratchpad 10,
//   scratchpad_size 11; a buffer shorter than its operand's extent, or an extent whose bytes pass 64
//   bits, is refused at that operand's position. On a GPU, m < n
//   throws unimplemented ("m < n case not yet supported.") from the size query. A zero diagonal
//   element i of R throws lapack::computation_error with info() = i on every device. Both forms
//   return when X is in B (the USM event is complete). An A with no rows or no columns has the zero
//   solution: as LAPACK's gels does, the first max(m, n) rows of B are set to 0 (of every problem's B
//   in a batch); with nrhs = 0, or m = n = 0, the call returns the join of deps.
//
// gels_scratchpad_size<T>(queue, trans, m, n, nrhs, lda, ldb): elements of T. Checks trans 2, m 3,
//   n 4, nrhs 5, lda 6, ldb 7 under the name "gels_scratchpad_size".
//
// ---------------------------------------------------------------------------------------------
// gels_batch, strided form: problem i takes A_i at element i * stride_a of a and B_i at element
// i * stride_b of b, and is solved as gels solves it. GPU devices only (unsupported_device
// otherwise, before any other check).
//   queue 1, trans 2, m 3, n 4, nrhs 5, a 6, lda 7 (>= max(1, m)), stride_a 8 (>= lda * n), b 9,
//   ldb 10 (>= max(1, m, n)), stride_b 11 (>= ldb * nrhs), batchsize 12 (>= 0), scratchpad 13,
//   scratchpad_size 14 (at least gels_batch_scratchpad_size<T>), deps 15 (USM).
// Problems with n <= 32, m >= n and trans nontrans are solved by the library's batched kernels (the
//   scratchpad then holds one 32-bit status per problem); the others one after another by gels.
//   Rows n to m - 1 of B_i are left unspecified on the kernel road.
// Errors: as gels for the arguments, with the positions above; a buffer too short for
//   stride * batchsize elements is refused at its position. Failures of single problems are
//   gathered into one lapack::batch_error with their indices: every road reports a diagonal
//   element of R that is exactly zero (as LAPACK's gels does; a nearly singular R is solved without
//   a word); unimplemented (m < n with n > 32) leaves at once. The call returns when every problem
//   has been solved.
//
// gels_batch_scratchpad_size<T>(queue, trans, m, n, nrhs, lda, stride_a, ldb, stride_b, batchsize):
//   elements of T. Checks trans 2, m 3, n 4, nrhs 5, lda 6, stride_a 7, ldb 8, stride_b 9,
//   batchsize 10 under "gels_batch_scratchpad_size", then the device.
//
// ---------------------------------------------------------------------------------------------
// gels_batch, grouped form (USM): group g has group_sizes[g] problems sharing trans[g], m[g], n[g],
// nrhs[g], lda[g] and ldb[g]; a_ptrs and b_ptrs hold one pointer per problem, group after group
// (host, shared or device USM; read only after deps). Each problem is solved as gels solves it,
// one after another in the one scratchpad, on any device.
//   queue            1  in      the device that computes.
//   trans            2  in      group_count operations: nontrans, trans or conjtrans.
//   m, n, nrhs    3, 4, 5  in   group_count sizes each, >= 0.
//   a_ptrs           6  in      one A (m[g] x n[g], leading dimension lda[g]) per problem; in/out.
//   lda              7  in      lda[g] >= max(1, m[g]).
//   b_ptrs           8  in      one B (max(m[g], n[g]) x nrhs[g], leading dimension ldb[g]) per
//                               problem; in/out, X as gels leaves it.
//   ldb              9  in      ldb[g] >= max(1, m[g], n[g]).
//   group_count     10  in      >= 0.
//   group_sizes     11  in      group_count counts, each >= 0.
//   scratchpad      12  work    not null while scratchpad_size != 0.
//   scratchpad_size 13  in      at least gels_batch_scratchpad_size<T> (grouped form), which is 1 or
//                               more.
//   deps            14  in      events to wait for before starting (waited for on the calling thread).
// Errors: the arrays in parameter order, then group by group trans, m, n, nrhs, lda, ldb,
//   group_sizes, a matrix footprint whose bytes pass the 64-bit range (a_ptrs 6, b_ptrs 8) and a
//   total of problems whose pointer arrays pass it (group_sizes 11), then scratchpad 12 and
//   scratchpad_size 13, all before
//   anything is submitted. On a GPU a group with m < n (also an empty one) throws unimplemented
//   before any problem is solved. A problem that fails with a library error (a null matrix pointer:
//   gels's argument error at 6 "a" or 8 "b"; rank deficiency: gels's computation_error) does not
//   stop the batch: after the last group one lapack::batch_error named "gels_batch" carries the
//   failed problems' batch indices in increasing order (ids()) and their exceptions (exs()). The
//   call returns when every problem has finished.
//
// gels_batch_scratchpad_size<T>(queue, trans, m, n, nrhs, lda, ldb, group_count, group_sizes),
//   grouped form: the largest gels_scratchpad_size<T> over the groups (empty groups included), at
//   least 1. Checks trans 2, m 3, n 4, nrhs 5, lda 6, ldb 7, group_count 8, group_sizes 9 (then
//   group by group) under "gels_batch_scratchpad_size".
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// gels: least squares or minimum norm solution of op(A) X = B, A of full rank; on USM pointers.
sycl::event gels(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs, float* a,
                 std::int64_t lda, float* b, std::int64_t ldb, float* scratchpad, std::int64_t scratchpad_size,
                 const std::vector<sycl::event>& deps = {});
sycl::event gels(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs, double* a,
                 std::int64_t lda, double* b, std::int64_t ldb, double* scratchpad, std::int64_t scratchpad_size,
                 const std::vector<sycl::event>& deps = {});
sycl::event gels(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                 std::complex<float>* a, std::int64_t lda, std::complex<float>* b, std::int64_t ldb,
                 std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                 const std::vector<sycl::event>& deps = {});
sycl::event gels(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                 std::complex<double>* a, std::int64_t lda, std::complex<double>* b, std::int64_t ldb,
                 std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                 const std::vector<sycl::event>& deps = {});

// gels: as above, on buffers.
void gels(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
          sycl::buffer<float, 1>& a, std::int64_t lda, sycl::buffer<float, 1>& b, std::int64_t ldb,
          sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size);
void gels(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
          sycl::buffer<double, 1>& a, std::int64_t lda, sycl::buffer<double, 1>& b, std::int64_t ldb,
          sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size);
void gels(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
          sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda, sycl::buffer<std::complex<float>, 1>& b,
          std::int64_t ldb, sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size);
void gels(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
          sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda, sycl::buffer<std::complex<double>, 1>& b,
          std::int64_t ldb, sycl::buffer<std::complex<double>, 1>& scratchpad, std::int64_t scratchpad_size);

// gels_batch, strided: gels on each problem at the strides; on USM pointers.
sycl::event gels_batch(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs, float* a,
                       std::int64_t lda, std::int64_t stride_a, float* b, std::int64_t ldb, std::int64_t stride_b,
                       std::int64_t batchsize, float* scratchpad, std::int64_t scratchpad_size,
                       const std::vector<sycl::event>& deps = {});
sycl::event gels_batch(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                       double* a, std::int64_t lda, std::int64_t stride_a, double* b, std::int64_t ldb,
                       std::int64_t stride_b, std::int64_t batchsize, double* scratchpad, std::int64_t scratchpad_size,
                       const std::vector<sycl::event>& deps = {});
sycl::event gels_batch(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                       std::complex<float>* a, std::int64_t lda, std::int64_t stride_a, std::complex<float>* b,
                       std::int64_t ldb, std::int64_t stride_b, std::int64_t batchsize, std::complex<float>* scratchpad,
                       std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event gels_batch(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                       std::complex<double>* a, std::int64_t lda, std::int64_t stride_a, std::complex<double>* b,
                       std::int64_t ldb, std::int64_t stride_b, std::int64_t batchsize,
                       std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                       const std::vector<sycl::event>& deps = {});

// gels_batch, strided: as above, on buffers.
void gels_batch(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                sycl::buffer<float, 1>& a, std::int64_t lda, std::int64_t stride_a, sycl::buffer<float, 1>& b,
                std::int64_t ldb, std::int64_t stride_b, std::int64_t batchsize, sycl::buffer<float, 1>& scratchpad,
                std::int64_t scratchpad_size);
void gels_batch(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                sycl::buffer<double, 1>& a, std::int64_t lda, std::int64_t stride_a, sycl::buffer<double, 1>& b,
                std::int64_t ldb, std::int64_t stride_b, std::int64_t batchsize, sycl::buffer<double, 1>& scratchpad,
                std::int64_t scratchpad_size);
void gels_batch(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda, std::int64_t stride_a,
                sycl::buffer<std::complex<float>, 1>& b, std::int64_t ldb, std::int64_t stride_b,
                std::int64_t batchsize, sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size);
void gels_batch(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda, std::int64_t stride_a,
                sycl::buffer<std::complex<double>, 1>& b, std::int64_t ldb, std::int64_t stride_b,
                std::int64_t batchsize, sycl::buffer<std::complex<double>, 1>& scratchpad,
                std::int64_t scratchpad_size);

// gels_batch, grouped: gels on each problem of every group; on USM pointers.
sycl::event gels_batch(sycl::queue& queue, const transpose* trans, const std::int64_t* m, const std::int64_t* n,
                       const std::int64_t* nrhs, float** a_ptrs, const std::int64_t* lda, float** b_ptrs,
                       const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,
                       float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event gels_batch(sycl::queue& queue, const transpose* trans, const std::int64_t* m, const std::int64_t* n,
                       const std::int64_t* nrhs, double** a_ptrs, const std::int64_t* lda, double** b_ptrs,
                       const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,
                       double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event gels_batch(sycl::queue& queue, const transpose* trans, const std::int64_t* m, const std::int64_t* n,
                       const std::int64_t* nrhs, std::complex<float>** a_ptrs, const std::int64_t* lda,
                       std::complex<float>** b_ptrs, const std::int64_t* ldb, std::int64_t group_count,
                       const std::int64_t* group_sizes, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                       const std::vector<sycl::event>& deps = {});
sycl::event gels_batch(sycl::queue& queue, const transpose* trans, const std::int64_t* m, const std::int64_t* n,
                       const std::int64_t* nrhs, std::complex<double>** a_ptrs, const std::int64_t* lda,
                       std::complex<double>** b_ptrs, const std::int64_t* ldb, std::int64_t group_count,
                       const std::int64_t* group_sizes, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                       const std::vector<sycl::event>& deps = {});

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t gels_scratchpad_size(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                                  std::int64_t nrhs, std::int64_t lda, std::int64_t ldb);

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t gels_batch_scratchpad_size(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                                        std::int64_t nrhs, std::int64_t lda, std::int64_t stride_a, std::int64_t ldb,
                                        std::int64_t stride_b, std::int64_t batchsize);

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t gels_batch_scratchpad_size(sycl::queue& queue, const transpose* trans, const std::int64_t* m,
                                        const std::int64_t* n, const std::int64_t* nrhs, const std::int64_t* lda,
                                        const std::int64_t* ldb, std::int64_t group_count,
                                        const std::int64_t* group_sizes);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
