// Bodies of the batched solves (declared in <qorv/getrs_batch.hpp>), written once over the element
// type, the memory model and the presence of pivots.
#pragma once

#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/getrs_batch.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/laswp.hpp>
#include <qorv/types.hpp>

#include "sibling.hpp"

namespace tavrin::qorv::lapack::internal::batch_inverse {

// The pivot argument of the unpivoted solves.
struct no_pivots {};

// op(A_k) X_k = B_k in place. APtr/IpivPtr are const T* / const long* or buffers, BPtr and InfoPtr
// T* / long* or buffers (buffers by value: handle copies sharing the caller's data).
template <typename T, typename APtr, typename IpivPtr, typename BPtr, typename InfoPtr>
sycl::event getrs_strided(sycl::queue& queue, char trans, long n, long nrhs, APtr a, long lda, long stride_a,
                          IpivPtr ipiv, long stride_ipiv, BPtr b, long ldb, long stride_b, long batch_size,
                          InfoPtr info, const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long b_off,
                          long info_off) {
  constexpr bool pivoted = !std::is_same_v<IpivPtr, no_pivots>;
  if (queue.get_device().is_cpu()) {
    return queue.submit([&](sycl::handler& h) {
      depend(h, b, deps);
      auto a_h = host_bind(h, a);
      auto b_h = host_bind(h, b);
      auto info_h = host_bind(h, info);
      if constexpr (pivoted) {
        auto ipiv_h = host_bind(h, ipiv);
        h.host_task([=] {
          host::getrs_batch_strided(&trans, &n, &nrhs, host::host_ptr(host_address(a_h) + a_off), &lda, &stride_a,
                                    host_address(ipiv_h) + ipiv_off, &stride_ipiv,
                                    host::host_ptr(host_address(b_h) + b_off), &ldb, &stride_b, &batch_size,
                                    host_address(info_h) + info_off, 0);
        });
      } else {
        h.host_task([=] {
          host::getrsnp_batch_strided(&trans, &n, &nrhs, host::host_ptr(host_address(a_h) + a_off), &lda, &stride_a,
                                      host::host_ptr(host_address(b_h) + b_off), &ldb, &stride_b, &batch_size,
                                      host_address(info_h) + info_off, 0);
        });
      }
    });
  }
  // Rows are interchanged before the solves for A, after them (in reverse order) for A^T and A^H.
  const bool plain = trans == 'N' || trans == 'n';
  const transpose op = device_blas::transpose_of(trans);
  sycl::event e = clear_info(queue, batch_size, info, deps, info_off);
  if (plain) {
    if constexpr (pivoted)
      e = laswp_batch_sycl(queue, nrhs, b, ldb, stride_b, 1, n, ipiv, stride_ipiv, 1, batch_size, info, {e}, b_off,
                           ipiv_off, info_off);
    e = solve<T>(queue, uplo::lower, op, diag::unit, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size, {e},
                 a_off, b_off);
    return solve<T>(queue, uplo::upper, op, diag::nonunit, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size, {e},
                    a_off, b_off);
  }
  e = solve<T>(queue, uplo::upper, op, diag::nonunit, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size, {e},
               a_off, b_off);
  e = solve<T>(queue, uplo::lower, op, diag::unit, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size, {e}, a_off,
               b_off);
  if constexpr (pivoted)
    e = laswp_batch_sycl(queue, nrhs, b, ldb, stride_b, 1, n, ipiv, stride_ipiv, -1, batch_size, info, {e}, b_off,
                         ipiv_off, info_off);
  return e;
}

}  // namespace tavrin::qorv::lapack::internal::batch_inverse

#define QORV_GETRS_BATCH_STRIDED_INT(T, R, p)                                                                          \
  sycl::event getrs_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs, const T* a, long lda, long stride_a, \
                               const long* ipiv, long stride_ipiv, T* b, long ldb, long stride_b, long batch_size,     \
                               long* info, const std::vector<sycl::event>& deps, long a_off, long ipiv_off,            \
                               long b_off, long info_off) {                                                            \
    return batch_inverse::getrs_strided<T>(queue, trans, n, nrhs, a, lda, stride_a, ipiv, stride_ipiv, b, ldb,         \
                                           stride_b, batch_size, info, deps, a_off, ipiv_off, b_off, info_off);        \
  }                                                                                                                    \
  sycl::event getrs_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs, const sycl::buffer<T, 1>& a,         \
                               long lda, long stride_a, const sycl::buffer<long, 1>& ipiv, long stride_ipiv,           \
                               sycl::buffer<T, 1>& b, long ldb, long stride_b, long batch_size,                        \
                               sycl::buffer<long, 1>& info, const std::vector<sycl::event>&, long a_off,               \
                               long ipiv_off, long b_off, long info_off) {                                             \
    return batch_inverse::getrs_strided<T>(queue, trans, n, nrhs, a, lda, stride_a, ipiv, stride_ipiv, b, ldb,         \
                                           stride_b, batch_size, info, {}, a_off, ipiv_off, b_off, info_off);          \
  }

#define QORV_GETRSNP_BATCH_STRIDED_INT(T, R, p)                                                                       \
  sycl::event getrsnp_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs, const T* a, long lda,             \
                                 long stride_a, T* b, long ldb, long stride_b, long batch_size, long* info,           \
                                 const std::vector<sycl::event>& deps, long a_off, long b_off, long info_off) {       \
    return batch_inverse::getrs_strided<T>(queue, trans, n, nrhs, a, lda, stride_a, batch_inverse::no_pivots{}, 0, b, \
                                           ldb, stride_b, batch_size, info, deps, a_off, 0, b_off, info_off);         \
  }                                                                                                                   \
  sycl::event getrsnp_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs, const sycl::buffer<T, 1>& a,      \
                                 long lda, long stride_a, sycl::buffer<T, 1>& b, long ldb, long stride_b,             \
                                 long batch_size, sycl::buffer<long, 1>& info, const std::vector<sycl::event>&,       \
                                 long a_off, long b_off, long info_off) {                                             \
    return batch_inverse::getrs_strided<T>(queue, trans, n, nrhs, a, lda, stride_a, batch_inverse::no_pivots{}, 0, b, \
                                           ldb, stride_b, batch_size, info, {}, a_off, 0, b_off, info_off);           \
  }
