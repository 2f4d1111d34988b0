// RQ factorization and the application of its Q: gerqf (float, double, std::complex<float>,
// std::complex<double>), ormrq (float, double) and unmrq (std::complex<float>, std::complex<double>),
// with their scratchpad queries. Part of <tavrin/qorv/lapack.hpp>. Matrices are column-major; sizes
// are std::int64_t.
//
// What is computed. gerqf: A = R Q of the m x n matrix A, as LAPACK's ?gerqf leaves it: R in the
// upper trapezoid ending at the last column, the min(m, n) elementary reflectors of Q in the rest of
// a and their scalar factors in tau. ormrq / unmrq: C (m x n) is overwritten by op(Q) C (side left)
// or C op(Q) (side right), op(Q) = Q (nontrans) or Q^T (trans; Q^H with conjtrans for the complex
// types), Q being the product of the k reflectors that gerqf left in the rows of a and in tau. Let
// nq = m for side left and n for side right: a is k x nq and k <= nq.
//
// Devices. Only a CPU device runs these routines: the host LAPACK in one host task on the caller's
// memory. Any other device throws tavrin::qorv::unsupported_device ("unsupported device: <device
// name>"), from the routine and from its scratchpad query, once the arguments before the scratchpad
// have passed.
//
// Memory models. The USM overloads take host-accessible memory (USM of a CPU device), start after
// every event of deps and return the host task's event at once; the operands belong to the task
// until it completes. The buffer overloads take one-dimensional buffers and return when the task has
// finished. A buffer shorter than its operand's footprint (a matrix: rows + ld (cols - 1) elements,
// none without columns; a vector: its length; scratchpad: scratchpad_size) is refused with the
// runtime's sycl::exception (errc::invalid) before anything is submitted.
//
// Scratchpad. The host routine's work array, counted in elements of T: scratchpad_size >= the
// query's answer (at least 1); the whole scratchpad_size is handed to the host routine.
//
// Failures. An illegal argument throws lapack::invalid_argument whose info() is minus its position
// (the queue being parameter 1) before anything is submitted; the first failing check in the order
// of the positions wins, the device and the host workspace query coming after the operands and before
// the scratchpad. side, trans and k > nq are judged by the host routine: a value it refuses throws
// lapack::invalid_argument named "host::ormrq" / "host::unmrq" with info() minus its own parameter
// number (side 1, trans 2, ..., k 5); trans for a complex type is such a value. A failure of the
// host routine during the computation is never lost: the USM forms hand it to the queue's
// asynchronous handler, the buffer forms wait with wait_and_throw, which hands it there too.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

// gerqf arguments (position, in/out, dimensions, constraint):
//   2 m            in      rows of A; m >= 0
//   3 n            in      columns of A; n >= 0
//   4 a            in/out  m x n, leading dimension lda; A in, R and the reflectors out; not null
//   5 lda          in      lda >= max(1, m)
//   6 tau          out     min(m, n) reflector factors; not null
//   7 scratchpad   work    scratchpad_size elements; not null unless scratchpad_size is 0
//   8 scratchpad_size in   >= gerqf_scratchpad_size
//   9 deps         in      (USM) events to complete first
#define QORV_GERQF_DECLARE(T)                                                                                          \
  sycl::event gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda, T* tau, T* scratchpad, \
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});                          \
  void gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,                 \
             sycl::buffer<T>& tau, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);

QORV_GERQF_DECLARE(float)
QORV_GERQF_DECLARE(double)
QORV_GERQF_DECLARE(std::complex<float>)
QORV_GERQF_DECLARE(std::complex<double>)
#undef QORV_GERQF_DECLARE

// ormrq / unmrq arguments (position, in/out, dimensions, constraint):
//   2 left_right   in      side: left (op(Q) C) or right (C op(Q)); nq = m (left) or n (right)
//   3 trans        in      nontrans, or trans (real) / conjtrans (complex)
//   4 m            in      rows of C; m >= 0
//   5 n            in      columns of C; n >= 0
//   6 k            in      number of reflectors; 0 <= k <= nq
//   7 a            in      k x nq, leading dimension lda: the reflectors in its rows; not null
//   8 lda          in      lda >= max(1, k)
//   9 tau          in      k reflector factors; not null
//  10 c            in/out  m x n, leading dimension ldc; not null
//  11 ldc          in      ldc >= max(1, m)
//  12 scratchpad   work    scratchpad_size elements; not null unless scratchpad_size is 0
//  13 scratchpad_size in   >= the scratchpad query's answer
//  14 deps         in      (USM) events to complete first
#define QORV_UNMRQ_DECLARE(T, routine)                                                                               \
  sycl::event routine(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n,          \
                      std::int64_t k, const T* a, std::int64_t lda, const T* tau, T* c, std::int64_t ldc,            \
                      T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});       \
  void routine(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k, \
               sycl::buffer<T>& a, std::int64_t lda, sycl::buffer<T>& tau, sycl::buffer<T>& c, std::int64_t ldc,     \
               sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);

QORV_UNMRQ_DECLARE(float, ormrq)
QORV_UNMRQ_DECLARE(double, ormrq)
QORV_UNMRQ_DECLARE(std::complex<float>, unmrq)
QORV_UNMRQ_DECLARE(std::complex<double>, unmrq)
#undef QORV_UNMRQ_DECLARE

// Scratchpad elements of T, at least 1. gerqf_scratchpad_size checks m (2), n (3), lda (4);
// ormrq_scratchpad_size (float, double) and unmrq_scratchpad_size (complex types) check m (4), n (5),
// k (6), lda (7), ldc (8), under their own names, and then ask the host routine, which judges side,
// trans and k. A device that is not a CPU throws unsupported_device naming the routine.
template <typename T, void* = nullptr>
std::int64_t gerqf_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda);
template <typename T, void* = nullptr>
std::int64_t ormrq_scratchpad_size(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n,
                                   std::int64_t k, std::int64_t lda, std::int64_t ldc);
template <typename T, void* = nullptr>
std::int64_t unmrq_scratchpad_size(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n,
                                   std::int64_t k, std::int64_t lda, std::int64_t ldc);

}  // namespace tavrin::qorv::lapack
