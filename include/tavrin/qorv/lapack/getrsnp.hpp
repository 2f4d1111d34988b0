// getrsnp_batch: solve op(A_k) X_k = B_k for a strided batch from the unpivoted factors of
// getrfnp_batch, and its scratchpad-size query. Part of <tavrin/qorv/lapack.hpp>.
//
// Conventions as in <tavrin/qorv/lapack/getrf.hpp>: plain overloads for the four element types,
// the query restricted to them, positions counting the queue as 1, argument errors thrown as
// lapack::invalid_argument with info() = -position before anything is submitted.
//
// getrsnp_batch (strided, USM and buffer): system k (k < batch_size) has A_k = L_k * U_k at element
// k * stride_a of a and B_k at element k * stride_b of b.
//   queue            1  in      the device that computes.
//   trans            2  in      nontrans, trans or conjtrans.
//   n                3  in      order of each A_k; n >= 0.
//   nrhs             4  in      columns of each B_k; nrhs >= 0.
//   a                5  in      batch_size factored matrices from getrfnp_batch; only read.
//   lda              6  in      lda >= max(1, n).
//   stride_a         7  in      stride_a >= max(1, lda * n).
//   b                8  in/out  batch_size matrices n x nrhs; each overwritten by X_k.
//   ldb              9  in      ldb >= max(1, n).
//   stride_b        10  in      stride_b >= max(1, ldb * nrhs).
//   batch_size      11  in      batch_size >= 0.
//   scratchpad      12  work    scratchpad_size elements of T.
//   scratchpad_size 13  in      at least getrsnp_batch_scratchpad_size<T> of the same batch.
//   deps            14  in      (USM) events to wait for before starting.
// Scratchpad: the info run only, one 64-bit value per system from the first byte:
//   ceil(8 * batch_size / sizeof(T)) elements, what the query answers (0 for an empty batch, which
//   then accepts scratchpad_size 0). A buffer scratchpad must hold exactly scratchpad_size elements
//   (float: rounded down to even), else sycl::exception (errc::invalid).
// Errors: as listed, the scratchpad blamed at its own position (12). Singular factors are not
//   reported. Nothing waits on the host outside verbose mode 2.
//
// getrsnp_batch_scratchpad_size<T>(queue, trans, n, nrhs, lda, stride_a, ldb, stride_b, batch_size):
//   ceil(8 * batch_size / sizeof(T)). Checks nothing.
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// getrsnp_batch, strided: op(A_k) X_k = B_k from the unpivoted factors of getrfnp_batch; on USM pointers.
sycl::event getrsnp_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const float* a,
                          std::int64_t lda, std::int64_t stride_a, float* b, std::int64_t ldb, std::int64_t stride_b,
                          std::int64_t batch_size, float* scratchpad, std::int64_t scratchpad_size,
                          const std::vector<sycl::event>& deps = {});
sycl::event getrsnp_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const double* a,
                          std::int64_t lda, std::int64_t stride_a, double* b, std::int64_t ldb, std::int64_t stride_b,
                          std::int64_t batch_size, double* scratchpad, std::int64_t scratchpad_size,
                          const std::vector<sycl::event>& deps = {});
sycl::event getrsnp_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs,
                          const std::complex<float>* a, std::int64_t lda, std::int64_t stride_a, std::complex<float>* b,
                          std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                          std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                          const std::vector<sycl::event>& deps = {});
sycl::event getrsnp_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs,
                          const std::complex<double>* a, std::int64_t lda, std::int64_t stride_a,
                          std::complex<double>* b, std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                          std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                          const std::vector<sycl::event>& deps = {});

// getrsnp_batch, strided: as above, on buffers.
void getrsnp_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, sycl::buffer<float, 1>& a,
                   std::int64_t lda, std::int64_t stride_a, sycl::buffer<float, 1>& b, std::int64_t ldb,
                   std::int64_t stride_b, std::int64_t batch_size, sycl::buffer<float, 1>& scratchpad,
                   std::int64_t scratchpad_size);
void getrsnp_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, sycl::buffer<double, 1>& a,
                   std::int64_t lda, std::int64_t stride_a, sycl::buffer<double, 1>& b, std::int64_t ldb,
                   std::int64_t stride_b, std::int64_t batch_size, sycl::buffer<double, 1>& scratchpad,
                   std::int64_t scratchpad_size);
void getrsnp_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs,
                   sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda, std::int64_t stride_a,
                   sycl::buffer<std::complex<float>, 1>& b, std::int64_t ldb, std::int64_t stride_b,
                   std::int64_t batch_size, sycl::buffer<std::complex<float>, 1>& scratchpad,
                   std::int64_t scratchpad_size);
void getrsnp_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs,
                   sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda, std::int64_t stride_a,
                   sycl::buffer<std::complex<double>, 1>& b, std::int64_t ldb, std::int64_t stride_b,
                   std::int64_t batch_size, sycl::buffer<std::complex<double>, 1>& scratchpad,
                   std::int64_t scratchpad_size);

template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t getrsnp_batch_scratchpad_size(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs,
                                           std::int64_t lda, std::int64_t stride_a, std::int64_t ldb,
                                           std::int64_t stride_b, std::int64_t batch_size);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
