// ormrq (float, double), unmrq (std::complex<float>, std::complex<double>): multiplication by the Q
// of an RQ factorization from gerqf, and their scratchpad-size queries. Part of
// <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; every query is a template over
// T (name T explicitly). Matrices are column-major; sizes are std::int64_t. Positions count the
// queue as parameter 1; an argument error throws lapack::invalid_argument whose info() is minus its
// position, before anything is submitted.
//
// What is computed: C (m x n) is overwritten by op(Q) C (side left) or C op(Q) (side right), op(Q)
// = Q (nontrans) or Q^T (trans; Q^H with conjtrans for the complex types), Q being the product of
// the k reflectors that gerqf left in the rows of a and in tau. Let nq = m for side left and n for
// side right: a is k x nq and k <= nq.
//
// Devices. Only a CPU device runs these routines: the host LAPACK in one host task on the caller's
// memory. Any other device throws tavrin::qorv::unsupported_device ("unsupported device: <device
// name>"), from the routine and from its scratchpad query, once the arguments before the scratchpad
// have passed.
//
// Memory models. The USM overloads take host-accessible memory (USM of a CPU device), start after
// every event of deps and return the host task's event at once; c and the scratchpad belong to the
// task until it completes, while a and tau are only read (calls running at the same time may share
// them). The buffer overloads take one-dimensional buffers and return when the task has
// finished. A buffer shorter than its operand's footprint (a matrix: rows + ld (cols - 1) elements,
// none without columns; tau: k; scratchpad: scratchpad_size) is refused with the runtime's
// sycl::exception (errc::invalid) before anything is submitted.
//
// ---------------------------------------------------------------------------------------------
// ormrq, unmrq: one product.
//   queue            1  in      the device that computes (a CPU device).
//   left_right       2  in      side: left (op(Q) C) or right (C op(Q)); nq = m (left) or n (right).
//   trans            3  in      nontrans, or trans (real) / conjtrans (complex).
//   m                4  in      rows of C; m >= 0.
//   n                5  in      columns of C; n >= 0.
//   k                6  in      number of reflectors; 0 <= k <= nq.
//   a                7  in      k x nq, leading dimension lda: the reflectors in its rows; not null.
//   lda              8  in      lda >= max(1, k).
//   tau              9  in      k reflector factors; not null.
//   c               10  in/out  m x n, leading dimension ldc; not null; on exit the product.
//   ldc             11  in      ldc >= max(1, m).
//   scratchpad      12  work    scratchpad_size elements of T; not null unless scratchpad_size is 0.
//   scratchpad_size 13  in      at least the scratchpad query's answer.
//   deps            14  in      (USM) events to complete first.
// Scratchpad: the host routine's work array, counted in elements of T (at least 1); the whole
//   scratchpad_size is handed to the host routine.
// Errors: the first failing check in the order of the positions wins, the device and the host
//   workspace query coming after the operands and before the scratchpad. side, trans and k > nq are
//   judged by the host routine: a value it refuses throws lapack::invalid_argument named
//   "host::ormrq" / "host::unmrq" with info() minus its own parameter number (side 1, trans 2, ...,
//   k 5); trans for a complex type is such a value. A failure of the host routine during the
//   computation is never lost: the USM forms hand it to the queue's asynchronous handler, the buffer
//   forms wait with wait_and_throw, which hands it there too.
//
// ormrq_scratchpad_size<T> (float, double), unmrq_scratchpad_size<T> (complex types)(queue,
//   left_right, trans, m, n, k, lda, ldc): elements of T, at least 1. Check m (4), n (5), k (6),
//   lda (7), ldc (8) under their own names, then ask the host routine, which judges side, trans and
//   k. A device that is not a CPU throws unsupported_device naming the routine.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// ormrq and unmrq: C := op(Q) C or C op(Q), Q from gerqf; on USM pointers.
sycl::event ormrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const float* a, std::int64_t lda, const float* tau, float* c, std::int64_t ldc, float* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event ormrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const double* a, std::int64_t lda, const double* tau, double* c, std::int64_t ldc, double* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event unmrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const std::complex<float>* a, std::int64_t lda, const std::complex<float>* tau,
                  std::complex<float>* c, std::int64_t ldc, std::complex<float>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event unmrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const std::complex<double>* a, std::int64_t lda, const std::complex<double>* tau,
                  std::complex<double>* c, std::int64_t ldc, std::complex<double>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

// ormrq and unmrq: as above, on buffers.
void ormrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<float>& a, std::int64_t lda, sycl::buffer<float>& tau, sycl::buffer<float>& c, std::int64_t ldc,
           sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void ormrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<double>& a, std::int64_t lda, sycl::buffer<double>& tau, sycl::buffer<double>& c,
           std::int64_t ldc, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void unmrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<std::complex<float>>& a, std::int64_t lda, sycl::buffer<std::complex<float>>& tau,
           sycl::buffer<std::complex<float>>& c, std::int64_t ldc, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size);
void unmrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<std::complex<double>>& a, std::int64_t lda, sycl::buffer<std::complex<double>>& tau,
           sycl::buffer<std::complex<double>>& c, std::int64_t ldc, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size);

template <typename T, void* = element_check::real<T, element_check::ormrq>::null> [[gnu::visibility("default")]]
std::int64_t ormrq_scratchpad_size(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n,
                                   std::int64_t k, std::int64_t lda, std::int64_t ldc);
template <typename T, void* = element_check::complex<T, element_check::ormrq>::null> [[gnu::visibility("default")]]
std::int64_t unmrq_scratchpad_size(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n,
                                   std::int64_t k, std::int64_t lda, std::int64_t ldc);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
