// ormtr (float, double), unmtr (std::complex<float>, std::complex<double>): multiplication by the Q
// of the tridiagonal reduction that sytrd / hetrd leave, and their scratchpad-size queries. Part of
// <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; every query is a template over
// T (name T explicitly). Matrices are column-major; sizes are std::int64_t. Positions count the
// queue as parameter 1; an argument error throws lapack::invalid_argument whose info() is minus its
// position, before anything is submitted.
//
// What is computed, as LAPACK's routines of the same names define it: C (m x n) overwritten by
// op(Q) C (side left) or C op(Q) (side right), op(Q) = Q (nontrans) or Q^T (trans; Q^H with
// conjtrans for complex types), Q of order nq (m for side left, n for side right) given as
// sytrd / hetrd left it in a (nq x nq) and tau (nq - 1).
//
// Devices. Only a CPU device runs these routines: the host LAPACK in one host task on the caller's
// memory. Any other device throws tavrin::qorv::unsupported_device ("unsupported device: <device
// name>") naming the routine, from the routine and from its query, once the arguments before the
// scratchpad have passed.
//
// Memory models. The USM overloads take host-accessible memory (USM of a CPU device), start after
// every event of deps and return the host task's event at once; c and the scratchpad belong to the
// task until it completes, while a and tau are only read (calls running at the same time may share
// them). The buffer overloads take one-dimensional buffers and return when the task has
// finished. A buffer shorter than its operand's footprint (a: the nq - 1 rows read of its nq
// columns, (nq - 1) + lda (nq - 1) elements; c: m + ldc (n - 1); none without columns; tau: nq - 1;
// scratchpad: scratchpad_size) is refused with the runtime's sycl::exception (errc::invalid) before
// anything is submitted.
//
// ---------------------------------------------------------------------------------------------
// ormtr, unmtr: one product.
//   queue            1  in      the device that computes (a CPU device).
//   left_right       2  in      side: left (op(Q) C) or right (C op(Q)); nq = m (left) or n (right).
//   upper_lower      3  in      the triangle sytrd / hetrd used (upper or lower).
//   trans            4  in      nontrans, or trans (real) / conjtrans (complex).
//   m                5  in      rows of C; m >= 0.
//   n                6  in      columns of C; n >= 0.
//   a                7  in      nq x nq, leading dimension lda: the reflectors; only its first
//                               nq - 1 rows are read, so (nq - 1) + lda (nq - 1) elements are its
//                               footprint; not null.
//   lda              8  in      lda >= max(1, nq).
//   tau              9  in      nq - 1 reflector factors; not null.
//   c               10  in/out  m x n, leading dimension ldc; not null; on exit the product.
//   ldc             11  in      ldc >= max(1, m).
//   scratchpad      12  work    scratchpad_size elements of T; not null unless scratchpad_size is 0.
//   scratchpad_size 13  in      at least the scratchpad query's answer.
//   deps            14  in      (USM) events to complete first.
// Scratchpad: the host routine's work array, counted in elements of T (at least 1); the whole
//   scratchpad_size is handed to the host routine.
// Errors: the first failing check in the order of the positions wins, the device and the host
//   workspace query coming after the operands and before the scratchpad. uplo, side and trans are
//   judged by the host routine: a value it refuses throws lapack::invalid_argument named
//   "host::ormtr" / "host::unmtr" with info() minus its own parameter number (trans for a complex
//   type is such a value). A failure of the host routine during the computation is never lost: the
//   USM forms hand it to the queue's asynchronous handler, the buffer forms wait with
//   wait_and_throw, which hands it there too.
//
// ormtr_scratchpad_size<T> (float, double), unmtr_scratchpad_size<T> (complex types)(queue,
//   left_right, upper_lower, trans, m, n, lda, ldc): elements of T, at least 1. Check m 5, n 6,
//   lda 7, ldc 8 under their own names, then ask the host routine, which judges uplo, side and
//   trans.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// ormtr and unmtr: C := op(Q) C or C op(Q), Q from sytrd / hetrd; on USM pointers.
sycl::event ormtr(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans, std::int64_t m,
                  std::int64_t n, const float* a, std::int64_t lda, const float* tau, float* c, std::int64_t ldc,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event ormtr(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans, std::int64_t m,
                  std::int64_t n, const double* a, std::int64_t lda, const double* tau, double* c, std::int64_t ldc,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event unmtr(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans, std::int64_t m,
                  std::int64_t n, const std::complex<float>* a, std::int64_t lda, const std::complex<float>* tau,
                  std::complex<float>* c, std::int64_t ldc, std::complex<float>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event unmtr(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans, std::int64_t m,
                  std::int64_t n, const std::complex<double>* a, std::int64_t lda, const std::complex<double>* tau,
                  std::complex<double>* c, std::int64_t ldc, std::complex<double>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

// ormtr and unmtr: as above, on buffers.
void ormtr(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans, std::int64_t m, std::int64_t n,
           sycl::buffer<float>& a, std::int64_t lda, sycl::buffer<float>& tau, sycl::buffer<float>& c, std::int64_t ldc,
           sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void ormtr(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans, std::int64_t m, std::int64_t n,
           sycl::buffer<double>& a, std::int64_t lda, sycl::buffer<double>& tau, sycl::buffer<double>& c,
           std::int64_t ldc, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void unmtr(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans, std::int64_t m, std::int64_t n,
           sycl::buffer<std::complex<float>>& a, std::int64_t lda, sycl::buffer<std::complex<float>>& tau,
           sycl::buffer<std::complex<float>>& c, std::int64_t ldc, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size);
void unmtr(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans, std::int64_t m, std::int64_t n,
           sycl::buffer<std::complex<double>>& a, std::int64_t lda, sycl::buffer<std::complex<double>>& tau,
           sycl::buffer<std::complex<double>>& c, std::int64_t ldc, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size);

template <typename T, void* = element_check::real<T, element_check::ormtr>::null> [[gnu::visibility("default")]]
std::int64_t ormtr_scratchpad_size(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans,
                                   std::int64_t m, std::int64_t n, std::int64_t lda, std::int64_t ldc);
template <typename T, void* = element_check::complex<T, element_check::ormtr>::null> [[gnu::visibility("default")]]
std::int64_t unmtr_scratchpad_size(sycl::queue& queue, side left_right, uplo upper_lower, transpose trans,
                                   std::int64_t m, std::int64_t n, std::int64_t lda, std::int64_t ldc);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
