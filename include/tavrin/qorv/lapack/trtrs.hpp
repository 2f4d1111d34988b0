// trtrs, trtrs_batch: solve of one triangular system, B := op(A)^-1 * B, or of a grouped batch of
// them, and their scratchpad-size queries. Part of <tavrin/qorv/lapack.hpp>.
//
// Conventions as in <tavrin/qorv/lapack/getrf.hpp>: plain overloads for the four element types,
// the query restricted to them, positions counting the queue as 1, argument errors thrown as
// lapack::invalid_argument with info() = -position before anything is allocated or submitted.
//
// trtrs: op(A) = A, A^T or A^H; A is n x n upper or lower triangular with a unit or non-unit
// diagonal, and only that triangle is read.
//   queue            1  in      the device that computes.
//   uplo             2  in      upper or lower.
//   trans            3  in      nontrans, trans or conjtrans (conjtrans is accepted for real T).
//   diag             4  in      nonunit or unit.
//   n                5  in      order of A and rows of B; n >= 0.
//   nrhs             6  in      columns of B; nrhs >= 0.
//   a                7  in      n x n, column-major; only read.
//   lda              8  in      lda >= max(1, n).
//   b                9  in/out  n x nrhs, leading dimension ldb; on exit X.
//   ldb             10  in      ldb >= max(1, n).
//   scratchpad      11  work    scratchpad_size elements of T.
//   scratchpad_size 12  in      at least trtrs_scratchpad_size<T> (one 64-bit slot).
//   deps            13  in      (USM) events to wait for before starting.
// Scratchpad: one 64-bit info slot in its first 8 bytes (2 elements for float, 1 otherwise). A
//   buffer scratchpad must hold exactly scratchpad_size elements (rounded down to an even count for
//   float), else sycl::exception (errc::invalid) before anything is submitted.
// Result: with a non-unit diagonal that has an exactly zero A(i, i), no exception is thrown; once
//   the work has completed the info slot holds i, the 1-based index of the first such element, on
//   every road (host LAPACK, host copy for n <= 32, device for n > 32). B is then left unchanged on
//   the host roads and holds unspecified values on the device road. Otherwise the slot holds 0.
// Errors: uplo 2, trans 3, diag 4, n 5, nrhs 6, lda 8, ldb 10 (in that order), then the scratchpad
//   11 (shorter than one slot); host_bad_alloc when the pinned host copy cannot be had. The USM
//   event completes when b holds X; with n <= 32 the call solves on a pinned host copy and returns
//   once done.
//
// trtrs_scratchpad_size<T>(queue, uplo, trans, diag, n, nrhs, lda, ldb): one 64-bit slot, 2 for
//   float and 1 otherwise, whatever the arguments (none is checked).
//
// ---------------------------------------------------------------------------------------------
// trtrs_batch, grouped (USM): group g has group_sizes[g] systems sharing uplo[g], trans[g],
//   diag[g], n[g], nrhs[g], lda[g], ldb[g]; systems are numbered from 0 group after group, and
//   a_ptrs[k], b_ptrs[k] are the A and B of system k. The per-group arrays are read on the host;
//   the pointer arrays may lie in any USM (device USM is copied to the host, one group at a time,
//   after deps). Every system is one trtrs on the caller's one scratchpad, waited for before the
//   next; synchronous once a group has run (with no group the event is the join of deps).
//   queue            1  in      the device that computes.
//   uplo             2  in      group_count triangles; not null.
//   trans            3  in      group_count transposes; not null (conjtrans is trans for real T).
//   diag             4  in      group_count diagonals; not null.
//   n                5  in      group_count orders; not null; each >= 0.
//   nrhs             6  in      group_count right-hand side counts; not null; each >= 0.
//   a_ptrs           7  in      one A pointer per system; not null.
//   lda              8  in      group_count leading dimensions; not null; lda[g] >= max(1, n[g]).
//   b_ptrs           9  in/out  one B pointer per system; not null; each B overwritten by X.
//   ldb             10  in      group_count leading dimensions; not null; ldb[g] >= max(1, n[g]).
//   group_count     11  in      group_count >= 0.
//   group_sizes     12  in      group_count sizes; not null; each >= 0.
//   scratchpad      13  work    not null while scratchpad_size != 0.
//   scratchpad_size 14  in      at least trtrs_batch_scratchpad_size (one system's need).
//   deps            15  in      events to wait for before starting.
// Every array is tested for null, then group after group (n, nrhs, lda, ldb, size), then the
//   scratchpad. uplo, trans and diag values are left to each system's trtrs: a bad one fails every
//   system of its group. A system whose A (n > 0) or B (n, nrhs > 0) pointer is null fails as
//   argument 7 or 9 of "trtrs_batch". Failed systems do not stop the batch: after the last one a
//   lapack::batch_error named "trtrs_batch" carries their indices (ids()) and exceptions (exs()).
//   A singular A is not reported.
//
// trtrs_batch_scratchpad_size<T>(queue, uplo, trans, diag, n, nrhs, lda, ldb, group_count,
//   group_sizes): the largest trtrs need over the groups (empty groups included), 0 without groups.
//   Checks as the routine, at the query's positions: uplo 2, trans 3, diag 4, n 5, nrhs 6, lda 7,
//   ldb 8, group_count 9, group_sizes 10; errors named "trtrs_batch_scratchpad_size".
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// trtrs: op(A) X = B for a triangular A, X over b; on USM pointers.
sycl::event trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
                  const float* a, std::int64_t lda, float* b, std::int64_t ldb, float* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
                  const double* a, std::int64_t lda, double* b, std::int64_t ldb, double* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
                  const std::complex<float>* a, std::int64_t lda, std::complex<float>* b, std::int64_t ldb,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
                  const std::complex<double>* a, std::int64_t lda, std::complex<double>* b, std::int64_t ldb,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// trtrs: as above, on buffers.
void trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
           sycl::buffer<float, 1>& a, std::int64_t lda, sycl::buffer<float, 1>& b, std::int64_t ldb,
           sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size);
void trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
           sycl::buffer<double, 1>& a, std::int64_t lda, sycl::buffer<double, 1>& b, std::int64_t ldb,
           sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size);
void trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
           sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda, sycl::buffer<std::complex<float>, 1>& b,
           std::int64_t ldb, sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size);
void trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
           sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda, sycl::buffer<std::complex<double>, 1>& b,
           std::int64_t ldb, sycl::buffer<std::complex<double>, 1>& scratchpad, std::int64_t scratchpad_size);

// trtrs_batch, grouped: trtrs on each system of every group; on USM pointers.
sycl::event trtrs_batch(sycl::queue& queue, const uplo* uplo, const transpose* trans, const diag* diag,
                        const std::int64_t* n, const std::int64_t* nrhs, const float* const* a_ptrs,
                        const std::int64_t* lda, float** b_ptrs, const std::int64_t* ldb, std::int64_t group_count,
                        const std::int64_t* group_sizes, float* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event trtrs_batch(sycl::queue& queue, const uplo* uplo, const transpose* trans, const diag* diag,
                        const std::int64_t* n, const std::int64_t* nrhs, const double* const* a_ptrs,
                        const std::int64_t* lda, double** b_ptrs, const std::int64_t* ldb, std::int64_t group_count,
                        const std::int64_t* group_sizes, double* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event trtrs_batch(sycl::queue& queue, const uplo* uplo, const transpose* trans, const diag* diag,
                        const std::int64_t* n, const std::int64_t* nrhs, const std::complex<float>* const* a_ptrs,
                        const std::int64_t* lda, std::complex<float>** b_ptrs, const std::int64_t* ldb,
                        std::int64_t group_count, const std::int64_t* group_sizes, std::complex<float>* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event trtrs_batch(sycl::queue& queue, const uplo* uplo, const transpose* trans, const diag* diag,
                        const std::int64_t* n, const std::int64_t* nrhs, const std::complex<double>* const* a_ptrs,
                        const std::int64_t* lda, std::complex<double>** b_ptrs, const std::int64_t* ldb,
                        std::int64_t group_count, const std::int64_t* group_sizes, std::complex<double>* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t trtrs_scratchpad_size(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n,
                                   std::int64_t nrhs, std::int64_t lda, std::int64_t ldb);

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t trtrs_batch_scratchpad_size(sycl::queue& queue, const uplo* uplo, const transpose* trans, const diag* diag,
                                         const std::int64_t* n, const std::int64_t* nrhs, const std::int64_t* lda,
                                         const std::int64_t* ldb, std::int64_t group_count,
                                         const std::int64_t* group_sizes);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
