// ormqr (float, double), unmqr (std::complex<float>, std::complex<double>): multiplication by the Q
// of a QR factorization from geqrf, for one matrix or a grouped batch, and their scratchpad-size
// queries. Part of <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; every query is a template over
// T (name T explicitly), instantiated for the types of its routine only. Matrices are column-major;
// sizes and leading dimensions count elements and are std::int64_t. Positions count the queue as
// parameter 1; an argument error throws lapack::invalid_argument whose info() is minus its
// position, before anything is submitted.
//
// Q = H_1 H_2 ... H_k, H_i = I - tau_i v_i v_i^H, from the k reflectors that geqrf leaves below the
// diagonal of its matrix (v_i(i) = 1 implied, v_i(0 .. i - 1) = 0) and their scalar factors tau.
// ormqr / unmqr overwrite the m x n matrix C with op(Q) C (side left, Q of order m) or C op(Q) (side
// right, Q of order n), op(Q) = Q, Q^T (ormqr, trans) or Q^H (unmqr, conjtrans); rows m .. ldc - 1
// of C are never written.
//
// ---------------------------------------------------------------------------------------------
// ormqr, unmqr: one product (nq = m for side left, n for side right).
//   queue            1  in      the queue of every operation of the call.
//   side             2  in      left: op(Q) C; right: C op(Q).
//   trans            3  in      nontrans, or trans (ormqr) / conjtrans (unmqr); nothing else.
//   m                4  in      rows of C; m >= 0.
//   n                5  in      columns of C; n >= 0.
//   k                6  in      reflectors; 0 <= k <= nq.
//   a                7  in      lda x k; the reflectors, only read (never written, not even for a
//                               while: calls sharing a may run at once); not null and (buffers) at
//                               least lda * (k - 1) + nq elements when k > 0.
//   lda              8  in      lda >= max(1, nq); the bytes of lda * (k - 1) + nq elements fit in 64 bits.
//   tau              9  in      k; not null and (buffers) at least k elements when k > 0.
//   c               10  in/out  ldc x n; C on entry, the product on exit; not null and (buffers) at
//                               least ldc * (n - 1) + m elements when m, n > 0.
//   ldc             11  in      ldc >= max(1, m); the bytes of ldc * (n - 1) + m elements fit in 64 bits.
//   scratchpad      12  work    scratchpad_size; not null; (buffers) at least scratchpad_size elements.
//   scratchpad_size 13  in      at least ormqr_scratchpad_size<T> (unmqr_...) for the same arguments.
//   deps            14  in      (USM) events that must complete before any operand is read.
// Devices: on a CPU device the host LAPACK runs in a host task on the caller's memory (USM:
//   host-accessible memory). Elsewhere, with k <= 512, the host LAPACK runs on host
//   copies; with k > 512 the reflectors are applied in blocks of 128 (256 from k = 16385) on the
//   device, the host forming each block's triangular factor from a copy of its reflectors.
// Completion: the buffer forms return once the call has completed (and its info value has been
//   read). The USM forms return a completed event on a device that is not a CPU, and the pending
//   event of the host task on a CPU device.
// Scratchpad: the work array comes first, then one 64-bit info value at the first 8-byte boundary
//   behind it; elements further on are never touched, so a larger scratchpad is accepted. Its
//   contents are not preserved.
// Errors: lapack::invalid_argument for "ormqr" or "unmqr" at the positions listed, the first failing
//   check winning in this order: the options and sizes in LAPACK's order (trans, then m, n, k, lda,
//   ldc), then the operands a, tau, c against their footprints (an overflowing footprint reports lda
//   or ldc), then the scratchpad (too small, null or short: position 12). Nothing has been submitted
//   then. host_bad_alloc is thrown, before anything is submitted, when the host copies cannot be
//   allocated. An argument error that the host LAPACK reports through the info value is raised as
//   invalid_argument at the position of that argument wherever the call waits (every buffer call,
//   every USM call off the CPU). Exceptions of the runtime and of the GPU BLAS pass through.
//
// ormqr_scratchpad_size<T> (float, double), unmqr_scratchpad_size<T> (complex types)(queue, side,
//   trans, m, n, k, lda, ldc): elements of T for these arguments on the queue's device (one answer
//   for both memory models): the host LAPACK's workspace query plus the info value on a CPU device;
//   on other devices for k <= 512, whose host copies hold the work array, the info value alone (one
//   64-bit slot), and above that the blocked algorithm's 2 nb^2 + p0 + p1 + nw nb (nw = n for side
//   left, m for side right; p0 and p1 the largest (rows + 1) x ib panel that each of its two
//   alternating panel slots receives in the order of application) plus the info value. Checks its
//   arguments as the routine does, at its own positions (side 2, trans 3, m 4, n 5, k 6, lda 7,
//   ldc 8), throwing lapack::invalid_argument for "ormqr_scratchpad_size" ("unmqr_...").
//
// ---------------------------------------------------------------------------------------------
// ormqr_batch (float, double) / unmqr_batch (complex types), grouped (USM): group g has
// group_sizes[g] problems sharing side[g], trans[g], m[g], n[g], k[g], lda[g], ldc[g]; problems are
// numbered from 0 group after group, and a[p], tau[p], c[p] are those of problem p. Each problem is
// one ormqr / unmqr (conjtrans is trans for the real types) on the caller's one scratchpad, waited
// for before the next; the per-group arrays are read on the host, the pointer arrays may lie in any
// USM (device USM is copied to the host, one group at a time, after deps). Synchronous once a group
// has run; with no group the event is the join of deps.
//   queue            1  in      the device that computes.
//   side, trans    2-3  in      group_count options each; not null; ones that ormqr / unmqr takes.
//   m, n, k        4-6  in      group_count sizes each; not null; each >= 0; k[g] <= nq (m for left,
//                               n for right).
//   a                7  in      one reflector matrix pointer per problem; not null.
//   lda              8  in      not null; lda[g] >= max(1, nq), with the bytes of an A (nq x k[g])
//                               within 64 bits.
//   tau              9  in      one tau pointer per problem; not null.
//   c               10  in/out  one C pointer per problem; not null; each C overwritten.
//   ldc             11  in      not null; ldc[g] >= max(1, m[g]), with the bytes of a C within 64 bits.
//   group_count     12  in      group_count >= 0.
//   group_sizes     13  in      group_count sizes; not null; each >= 0.
//   scratchpad      14  work    not null while scratchpad_size != 0.
//   scratchpad_size 15  in      at least the query's value (never below 1).
//   deps            16  in      events to wait for before starting.
// Errors: argument errors name "ormqr_batch" ("unmqr_batch") at the positions listed, the arrays
//   first, then group after group (side, trans, m, n, k, lda, ldc, size), then the scratchpad. A
//   problem whose own ormqr fails (a null pointer it needs, ...) does not stop the batch: after the
//   last one a lapack::batch_error of the same name carries the failed indices (ids()) and their
//   exceptions (exs()). The verbose line is "tavrin::qorv::lapack::unmqr_batch" for all four types.
//
// ormqr_batch_scratchpad_size<T> (unmqr_...)(queue, side, trans, m, n, k, lda, ldc, group_count,
//   group_sizes): the largest ormqr need over the groups (empty groups included), at least 1. Checks
//   as the routine at the query's positions: side 2, trans 3, m 4, n 5, k 6, lda 7, ldc 8,
//   group_count 9, group_sizes 10; errors name "ormqr_batch_scratchpad_size" ("unmqr_...").
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// ormqr and unmqr: C := op(Q) C or C op(Q), Q from geqrf; on USM pointers.
sycl::event ormqr(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const float* a, std::int64_t lda, const float* tau, float* c, std::int64_t ldc, float* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event ormqr(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const double* a, std::int64_t lda, const double* tau, double* c, std::int64_t ldc, double* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event unmqr(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const std::complex<float>* a, std::int64_t lda, const std::complex<float>* tau,
                  std::complex<float>* c, std::int64_t ldc, std::complex<float>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event unmqr(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const std::complex<double>* a, std::int64_t lda, const std::complex<double>* tau,
                  std::complex<double>* c, std::int64_t ldc, std::complex<double>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

// ormqr and unmqr: as above, on buffers.
void ormqr(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<float>& a, std::int64_t lda, sycl::buffer<float>& tau, sycl::buffer<float>& c, std::int64_t ldc,
           sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void ormqr(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<double>& a, std::int64_t lda, sycl::buffer<double>& tau, sycl::buffer<double>& c,
           std::int64_t ldc, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void unmqr(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<std::complex<float>>& a, std::int64_t lda, sycl::buffer<std::complex<float>>& tau,
           sycl::buffer<std::complex<float>>& c, std::int64_t ldc, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size);
void unmqr(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<std::complex<double>>& a, std::int64_t lda, sycl::buffer<std::complex<double>>& tau,
           sycl::buffer<std::complex<double>>& c, std::int64_t ldc, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size);

template <typename T, void* = element_check::real<T, element_check::ormqr>::null> [[gnu::visibility("default")]]
std::int64_t ormqr_scratchpad_size(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n,
                                   std::int64_t k, std::int64_t lda, std::int64_t ldc);
template <typename T, void* = element_check::complex<T, element_check::ormqr>::null> [[gnu::visibility("default")]]
std::int64_t unmqr_scratchpad_size(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n,
                                   std::int64_t k, std::int64_t lda, std::int64_t ldc);

// ormqr_batch and unmqr_batch, grouped: ormqr / unmqr on each problem of every group; on USM pointers.
sycl::event ormqr_batch(sycl::queue& queue, const side* s, const transpose* trans, const std::int64_t* m,
                        const std::int64_t* n, const std::int64_t* k, const float* const* a, const std::int64_t* lda,
                        const float* const* tau, float** c, const std::int64_t* ldc, std::int64_t group_count,
                        const std::int64_t* group_sizes, float* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event ormqr_batch(sycl::queue& queue, const side* s, const transpose* trans, const std::int64_t* m,
                        const std::int64_t* n, const std::int64_t* k, const double* const* a, const std::int64_t* lda,
                        const double* const* tau, double** c, const std::int64_t* ldc, std::int64_t group_count,
                        const std::int64_t* group_sizes, double* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event unmqr_batch(sycl::queue& queue, const side* s, const transpose* trans, const std::int64_t* m,
                        const std::int64_t* n, const std::int64_t* k, const std::complex<float>* const* a,
                        const std::int64_t* lda, const std::complex<float>* const* tau, std::complex<float>** c,
                        const std::int64_t* ldc, std::int64_t group_count, const std::int64_t* group_sizes,
                        std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event unmqr_batch(sycl::queue& queue, const side* s, const transpose* trans, const std::int64_t* m,
                        const std::int64_t* n, const std::int64_t* k, const std::complex<double>* const* a,
                        const std::int64_t* lda, const std::complex<double>* const* tau, std::complex<double>** c,
                        const std::int64_t* ldc, std::int64_t group_count, const std::int64_t* group_sizes,
                        std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});

template <typename T, void* = element_check::real<T, element_check::ormqr>::null> [[gnu::visibility("default")]]
std::int64_t ormqr_batch_scratchpad_size(sycl::queue& queue, const side* s, const transpose* trans,
                                         const std::int64_t* m, const std::int64_t* n, const std::int64_t* k,
                                         const std::int64_t* lda, const std::int64_t* ldc, std::int64_t group_count,
                                         const std::int64_t* group_sizes);
template <typename T, void* = element_check::complex<T, element_check::ormqr>::null> [[gnu::visibility("default")]]
std::int64_t unmqr_batch_scratchpad_size(sycl::queue& queue, const side* s, const transpose* trans,
                                         const std::int64_t* m, const std::int64_t* n, const std::int64_t* k,
                                         const std::int64_t* lda, const std::int64_t* ldc, std::int64_t group_count,
                                         const std::int64_t* group_sizes);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
