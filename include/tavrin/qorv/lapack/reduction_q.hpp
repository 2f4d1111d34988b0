// The orthogonal (unitary) matrices of the bidiagonal and tridiagonal reductions: generating them
// with orgbr / ungbr and orgtr / ungtr, applying the tridiagonal one with ormtr / unmtr; the org* and
// orm* names serve float and double, the ung* and unm* names std::complex<float> and
// std::complex<double>; with their scratchpad queries. Part of <tavrin/qorv/lapack.hpp>. Matrices
// are column-major; sizes are std::int64_t.
//
// What is computed, as LAPACK's routines of the same names define it:
// - orgbr / ungbr: from the reflectors that gebrd left in a and tau, the m x n matrix Q (vec Q) or
//   P^T (P^H for complex types; vec P) of A = Q B P^T, overwriting a; k is the number of columns
//   (vec Q) or rows (vec P) of the matrix gebrd reduced.
// - orgtr / ungtr: from the n - 1 reflectors that sytrd / hetrd left in the triangle uplo names and
//   in tau, the n x n matrix Q, overwriting a.
// - ormtr / unmtr: C (m x n) overwritten by op(Q) C (side left) or C op(Q) (side right), op(Q) = Q
//   (nontrans) or Q^T (trans; Q^H with conjtrans for complex types), Q of order nq (m for side left,
//   n for side right) given as sytrd / hetrd left it in a (nq x nq) and tau (nq - 1).
//
// Devices. Only a CPU device runs these routines: the host LAPACK in one host task on the caller's
// memory. Any other device throws tavrin::qorv::unsupported_device ("unsupported device: <device
// name>") once the arguments before the scratchpad have passed; it names "orgbr_scratchpad_size" /
// "ungbr_scratchpad_size" for orgbr / ungbr and their queries, the routine for the others.
//
// Memory models. The USM overloads take host-accessible memory (USM of a CPU device), start after
// every event of deps and return the host task's event at once; the operands belong to the task
// until it completes. The buffer overloads take one-dimensional buffers and return when the task has
// finished. A buffer shorter than its operand's footprint (a matrix: rows + ld (cols - 1) elements,
// none without columns, with the extents listed below; a vector: its length; scratchpad:
// scratchpad_size) is refused with the runtime's sycl::exception (errc::invalid) before anything is
// submitted.
//
// Scratchpad. The host routine's work array, counted in elements of T: scratchpad_size >= the
// query's answer (at least 1); the whole scratchpad_size is handed to the host routine.
//
// Failures. An illegal argument throws lapack::invalid_argument whose info() is minus its position
// (the queue being parameter 1) before anything is submitted; the first failing check in the order
// of the positions wins, the device and the host workspace query coming after the operands and before
// the scratchpad. uplo, side and trans are judged by the host routine: a value it refuses throws
// lapack::invalid_argument named "host::<routine>" with info() minus its own parameter number (trans
// for a complex type is such a value). A failure of the host routine during the computation is never
// lost: the USM forms hand it to the queue's asynchronous handler, the buffer forms wait with
// wait_and_throw, which hands it there too.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

// orgbr / ungbr arguments (position, in/out, dimensions, constraint):
//   2 vec          in      generate::Q or generate::P
//   3 m            in      rows of the result; m >= 0
//   4 n            in      columns; vec Q: min(m, k) <= n <= m; vec P: min(n, k) <= m <= n
//   5 k            in      k >= 0
//   6 a            in/out  m x n, leading dimension lda: reflectors in, the result out; not null
//   7 lda          in      lda >= max(1, m)
//   8 tau          in      min(m, k) (vec Q) or min(n, k) (vec P) reflector factors; not null
//   9 scratchpad   work    scratchpad_size elements; not null unless scratchpad_size is 0
//  10 scratchpad_size in   >= the scratchpad query's answer
//  11 deps         in      (USM) events to complete first
#define QORV_UNGBR_DECLARE(T, routine)                                                                               \
  sycl::event routine(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k, T* a,        \
                      std::int64_t lda, const T* tau, T* scratchpad, std::int64_t scratchpad_size,                   \
                      const std::vector<sycl::event>& deps = {});                                                    \
  void routine(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<T>& a, \
               std::int64_t lda, sycl::buffer<T>& tau, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);

QORV_UNGBR_DECLARE(float, orgbr)
QORV_UNGBR_DECLARE(double, orgbr)
QORV_UNGBR_DECLARE(std::complex<float>, ungbr)
QORV_UNGBR_DECLARE(std::complex<double>, ungbr)
#undef QORV_UNGBR_DECLARE

// orgtr / ungtr arguments (position, in/out, dimensions, constraint):
//   2 upper_lower  in      the triangle sytrd / hetrd used (upper or lower)
//   3 n            in      order of Q; n >= 0
//   4 a            in/out  n x n, leading dimension lda: reflectors in, Q out; not null
//   5 lda          in      lda >= max(1, n)
//   6 tau          in      n - 1 reflector factors; not null (also for n <= 1)
//   7 scratchpad   work    scratchpad_size elements; not null unless scratchpad_size is 0
//   8 scratchpad_size in   >= the scratchpad query's answer
//   9 deps         in      (USM) events to complete first
#define QORV_UNGTR_DECLARE(T, routine)                                                                            \
  sycl::event routine(sycl::queue& queue, uplo upper_lower, std::int64_t n, T* a, std::int64_t lda, const T* tau, \
                      T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});    \
  void routine(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,        \
               sycl::buffer<T>& tau, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);

QORV_UNGTR_DECLARE(float, orgtr)
QORV_UNGTR_DECLARE(double, orgtr)
QORV_UNGTR_DECLARE(std::complex<float>, ungtr)
QORV_UNGTR_DECLARE(std::complex<double>, ungtr)
#undef QORV_UNGTR_DECLARE

// ormtr / unmtr arguments (position, in/out, dimensions, constraint):
//   2 left_right   in      side: left (op(Q) C) or right (C op(Q)); nq = m (left) or n (right)
//   3 upper_lower  in      the triangle sytrd / hetrd used (upper or lower)
//   4 trans        in      nontrans, or trans (real) / conjtrans (complex)
//   5 m            in      rows of C; m >= 0
//   6 n            in      columns of C; n >= 0
//   7 a            in      nq x nq, leading dimension lda: the reflectors (its first nq - 1 rows are
//                          read); not null
//   8 lda          in      lda >= max(1, nq)
//   9 tau          in      nq - 1 reflector factors; not null
//  10 c            in/out  m x n, leading dimension ldc; not null
//  11 ldc          in      ldc >= max(1, m)
//  12 scratchpad   work    scratchpad_size elements; not null unless scratchpad_size is 0
//  13 scratchpad_size in   >= the scratchpad query's answer
//  14 deps         in      (USM) events to complete first
#define QORV_UNMTR_DECLARE(T, routine)                                                                                 \
  sycl::event routine(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans, std::int64_t m,          \
                      std::int64_t n, const T* a, std::int64_t lda, const T* tau, T* c, std::int64_t ldc,              \
                      T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});         \
  void routine(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans, std::int64_t m, std::int64_t n, \
               sycl::buffer<T>& a, std::int64_t lda, sycl::buffer<T>& tau, sycl::buffer<T>& c, std::int64_t ldc,       \
               sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);

QORV_UNMTR_DECLARE(float, ormtr)
QORV_UNMTR_DECLARE(double, ormtr)
QORV_UNMTR_DECLARE(std::complex<float>, unmtr)
QORV_UNMTR_DECLARE(std::complex<double>, unmtr)
#undef QORV_UNMTR_DECLARE

// Scratchpad elements of T, at least 1; the org* / orm* queries for float and double, the ung* /
// unm* queries for the complex types. Each checks its scalars in the order of its parameters under
// its own name (orgbr: vec 2, m 3, n 4, k 5, lda 6; orgtr: n 3, lda 4; ormtr: m 5, n 6, lda 7, ldc 8)
// and then asks the host routine, which judges uplo, side and trans.
template <typename T, void* = nullptr>
std::int64_t orgbr_scratchpad_size(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k,
                                   std::int64_t lda);
template <typename T, void* = nullptr>
std::int64_t ungbr_scratchpad_size(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k,
                                   std::int64_t lda);
template <typename T, void* = nullptr>
std::int64_t orgtr_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);
template <typename T, void* = nullptr>
std::int64_t ungtr_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);
template <typename T, void* = nullptr>
std::int64_t ormtr_scratchpad_size(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans,
                                   std::int64_t m, std::int64_t n, std::int64_t lda, std::int64_t ldc);
template <typename T, void* = nullptr>
std::int64_t unmtr_scratchpad_size(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans,
                                   std::int64_t m, std::int64_t n, std::int64_t lda, std::int64_t ldc);

}  // namespace tavrin::qorv::lapack
