// The host side of the hybrid QR, shared by both memory models: the host block and its owner, the
// panel factorization in WY form and the block-reflector update of the look-ahead panel, on the
// host LAPACK and BLAS of the host math core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include <qorv_core.h>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/exceptions.hpp>

#include <qorv/errors.hpp>
#include <qorv/geqrf.hpp>
#include <qorv/host_blas.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/lu_scalar.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::sptr::host {
namespace blas {

// The host BLAS and the transposing copy of each element type: the adapter's host table (host_blas.hpp),
// whose routines are the host core's C functions called through host::guarded.
using internal::adapter::host_blas;
using internal::host::host_element;
using internal::host::host_ptr;

// A scalar of T as the host library takes it (same layout).
template <typename T>
typename host_element<T>::type scalar(T v) {
  typename host_element<T>::type h;
  std::memcpy(&h, &v, sizeof h);
  return h;
}

}  // namespace blas

template <typename T>
void lacpy(const char* uplo, std::int64_t m, std::int64_t n, host_span<const T, 2> a, std::int64_t lda,
           host_span<T, 2> b, std::int64_t ldb) {
  if (uplo == nullptr || uplo[0] != 'A') utility::throw_invalid_argument("host::lacpy", 1, "uplo");
  internal::host::lacpy(uplo, &m, &n, blas::host_ptr(a.addr()), &lda, blas::host_ptr(b.addr()), &ldb, 1);
}

// The triangular factor T of the block reflector H = H(1) ... H(k) = I - V T V^H of k reflectors stored
// forward by columns in the m x k unit lower trapezoidal V (m >= k), as the host larft computes it, but
// recursively: with V = [V1 V2] split by columns, T = [T1 -T1 (V1^H V2) T2; 0 T2], so that all but the
// narrow leaves are matrix products. The host larft builds T one column at a time with matrix-vector
// products over all of V, which on a 384-column panel costs as much as the panel's factorization.
template <typename T>
void larft_forward_columns(std::int64_t m, std::int64_t k, const T* v, std::int64_t ldv, const T* tau, T* t,
                           std::int64_t ldt) {
  constexpr std::int64_t leaf = 32;
  if (k <= leaf) {
    internal::host::larft("F", "C", &m, &k, blas::host_ptr(v), &ldv, blas::host_ptr(tau), blas::host_ptr(t), &ldt,
                          1, 1);
    return;
  }
  const std::int64_t k1 = k / 2, k2 = k - k1;
  larft_forward_columns<T>(m, k1, v, ldv, tau, t, ldt);
  larft_forward_columns<T>(m - k1, k2, v + (k1 + k1 * ldv), ldv, tau + k1, t + (k1 + k1 * ldt), ldt);
  const T one(1), minus_one(-1);
  T* const t12 = t + k1 * ldt;
  const T* const v2 = v + k1 * ldv;
  // T12 := V1^H V2 = V1(k1:k, :)^H L2 + V1(k:m, :)^H V2(k:m, :), L2 the unit lower triangle of V2's top.
  using table = blas::host_blas<T>;
  table::omatcopy('C', 'C', static_cast<std::size_t>(k2), static_cast<std::size_t>(k1), blas::scalar(one),
                  blas::host_ptr(v + k1), static_cast<std::size_t>(ldv), blas::host_ptr(t12),
                  static_cast<std::size_t>(ldt), 1, 1);
  table::trmm("R", "L", "N", "U", &k1, &k2, blas::host_ptr(&one), blas::host_ptr(v2 + k1), &ldv, blas::host_ptr(t12),
              &ldt, 1, 1, 1, 1);
  if (m > k) {
    const std::int64_t rest = m - k;
    table::gemm("C", "N", &k1, &k2, &rest, blas::host_ptr(&one), blas::host_ptr(v + k), &ldv, blas::host_ptr(v2 + k),
                &ldv, blas::host_ptr(&one), blas::host_ptr(t12), &ldt, 1, 1);
  }
  // T12 := -T1 T12 T2.
  table::trmm("L", "U", "N", "N", &k1, &k2, blas::host_ptr(&minus_one), blas::host_ptr(t), &ldt, blas::host_ptr(t12),
              &ldt, 1, 1, 1, 1);
  table::trmm("R", "U", "N", "N", &k1, &k2, blas::host_ptr(&one), blas::host_ptr(t + (k1 + k1 * ldt)), &ldt,
              blas::host_ptr(t12), &ldt, 1, 1, 1, 1);
}

// Y := V T^H for the k reflectors (factors tau) whose m x k unit lower trapezoidal V the explicit y holds,
// T the triangular factor of their block reflector, by way of its inverse: the recurrence of larft gives
// T^{-1} = the strict upper triangle of V^H V with 1 / tau on its diagonal, so one rank-k update forms
// T^{-1} in s (k x k) and one triangular solve gives Y. Two calls large enough for the host library's
// team, where the recursive T took a few dozen small ones. False (nothing written) when a factor is zero
// (a reflector that is the identity), where T has no inverse.
template <typename T>
bool wy_by_inverse(std::int64_t m, std::int64_t k, const T* tau, T* s, std::int64_t lds, T* y, std::int64_t ldy) {
  for (std::int64_t i = 0; i < k; ++i)
    if (tau[i] == T(0)) return false;
  using R = real_t<T>;
  const R one(1), zero(0);
  using table = blas::host_blas<T>;
  table::herk("U", "C", &k, &m, blas::host_ptr(&one), blas::host_ptr(y), &ldy, blas::host_ptr(&zero),
              blas::host_ptr(s), &lds, 1, 1);
  // The library's own reciprocal: a complex quotient would call the compiler runtime's division.
  for (std::int64_t i = 0; i < k; ++i) s[i + i * lds] = internal::lu_scalar::pivot_reciprocal(tau[i]);
  const T unit(1);
  table::trsm("R", "U", "C", "N", &m, &k, blas::host_ptr(&unit), blas::host_ptr(s), &lds, blas::host_ptr(y), &ldy, 1,
              1, 1, 1);
  return true;
}

template <typename T>
void geqrf_panel(std::int64_t m, std::int64_t n, host_span<T, 2> a, std::int64_t lda, host_span<T, 1> tau,
                 host_span<T, 1> work) {
  std::int64_t lwork = work.size / static_cast<std::int64_t>(sizeof(T));
  std::int64_t info = 0;
  internal::host::geqrf(&m, &n, blas::host_ptr(a.addr()), &lda, blas::host_ptr(tau.addr()),
                        blas::host_ptr(work.addr()), &lwork, &info);
  if (info < 0) utility::throw_info("host::geqrf", info);
}

template <typename T>
void geqrf_wy2(std::int64_t m, std::int64_t n, host_span<T, 2> a, std::int64_t lda, host_span<T, 1> tau,
               host_span<T, 2> t, std::int64_t ldt, host_span<T, 2> y, std::int64_t ldy, host_span<T, 1> work) {
  const T one(1), zero(0);
  std::int64_t k = std::min(m, n);
  geqrf_panel<T>(m, n, a, lda, tau, work);
  const host_span<const T, 2> panel{a.ptr, a.offset, m, k, lda};
  lacpy<T>("A", m, k, panel, lda, y, ldy);
  internal::host::laset("U", &m, &k, blas::host_ptr(&zero), blas::host_ptr(&one), blas::host_ptr(y.addr()), &ldy, 1);
  if (!wy_by_inverse<T>(m, k, tau.addr(), t.addr(), ldt, y.addr(), ldy)) {
    larft_forward_columns<T>(m, k, a.addr(), lda, tau.addr(), t.addr(), ldt);
    blas::host_blas<T>::trmm("R", "U", "C", "N", &m, &k, blas::host_ptr(&one), blas::host_ptr(t.addr()), &ldt,
                             blas::host_ptr(y.addr()), &ldy, 1, 1, 1, 1);
  }
  lacpy<T>("A", m, k, panel, lda, t, ldt);
}

template <typename T>
void larfb_wy(qorv::side side, qorv::transpose trans, qorv::direct direct, qorv::storev storev, std::int64_t m,
              std::int64_t n, std::int64_t k, host_span<const T, 2> v, std::int64_t ldv, host_span<const T, 2> y,
              std::int64_t ldy, host_span<T, 2> c, std::int64_t ldc, host_span<T, 1> work, std::int64_t ldwork) {
  if (side != qorv::side::left || direct != qorv::direct::forward || storev != qorv::storev::columnwise ||
      trans != qorv::transpose::conjtrans) {
    throw qorv::unimplemented("lapack", "host::larfb_wy", "only left, conjtrans, forward, columnwise, implemented");
  }
  if (m < k) utility::throw_invalid_argument("host::larfb_wy", 7, "k");
  const T one(1), minus_one(-1);
  const T* v1 = v.addr();
  T* c1 = c.addr();
  T* w = work.addr();
  using table = blas::host_blas<T>;
  // W := C1^H, then W := W V1 (V1 unit lower triangular), then W += C2^H V2: W = C^H V.
  if (n > 0 && k > 0) {
    table::omatcopy('C', 'C', static_cast<std::size_t>(k), static_cast<std::size_t>(n), blas::scalar(one),
                    blas::host_ptr(c1), static_cast<std::size_t>(ldc), blas::host_ptr(w),
                    static_cast<std::size_t>(ldwork), 1, 1);
  }
  table::trmm("R", "L", "N", "U", &n, &k, blas::host_ptr(&one), blas::host_ptr(v1), &ldv, blas::host_ptr(w), &ldwork, 1,
              1, 1, 1);
  if (m > k) {
    std::int64_t rest = m - k;
    table::gemm("C", "N", &n, &k, &rest, blas::host_ptr(&one), blas::host_ptr(c1 + k), &ldc, blas::host_ptr(v1 + k),
                &ldv, blas::host_ptr(&one), blas::host_ptr(w), &ldwork, 1, 1);
  }
  // C := C - Y W^H.
  table::gemm("N", "C", &m, &n, &k, blas::host_ptr(&minus_one), blas::host_ptr(y.addr()), &ldy, blas::host_ptr(w),
              &ldwork, blas::host_ptr(&one), blas::host_ptr(c1), &ldc, 1, 1);
}

}  // namespace tavrin::qorv::lapack::sptr::host

namespace tavrin::qorv::lapack::sptr {

// One call's host block: every host copy, workspace and tau of the hybrid, carved from one
// allocation. The transfers that read or write it are tracked; however the owner is left (an
// exception between submissions included), it waits for all of them before it frees the memory.
class host_block {
 public:
  host_block(sycl::queue& queue, std::int64_t bytes, const char* function)
      : queue_(queue), block_(host_alloc(queue, bytes, "lapack", function)) {}
  ~host_block() {
    // Left by an exception, a submission may have failed after its command was on its way (no event
    // to track): the queue is drained, as the other owners of host memory do.
    if (std::uncaught_exceptions() > unwinding_) {
      try {
        queue_.wait();
      } catch (...) {
      }
    }
    for (sycl::event& e : transfers_) wait_quietly(e);
    sycl::free(block_.ptr, queue_.get_context());
  }
  host_block(const host_block&) = delete;
  host_block& operator=(const host_block&) = delete;

  // Element `offset` of the block seen as an array of T.
  template <typename T>
  T* at(std::int64_t offset) const {
    return reinterpret_cast<T*>(block_.ptr) + offset;
  }
  // Records a submitted transfer that touches the block and returns it. The transfer is already on
  // its way when it is recorded: should the record itself fail (no memory for it), the transfer is
  // waited for here, since the destructor would not know of it and would free the block under it.
  sycl::event track(sycl::event e) {
    try {
      transfers_.push_back(e);
    } catch (...) {
      wait_quietly(e);
      throw;
    }
    return e;
  }

 private:
  static void wait_quietly(sycl::event& e) noexcept {
    try {
      e.wait();
    } catch (...) {
      // The exception that is leaving the call is the one the caller sees.
    }
  }

  sycl::queue& queue_;
  const int unwinding_ = std::uncaught_exceptions();
  host_span<std::byte, 1> block_;
  std::vector<sycl::event> transfers_;
};

// Byte count of the host block from element counts: count * sizeof(T), checked; a total that does not
// fit in 63 bits cannot be allocated.
template <typename T>
std::int64_t host_bytes(std::initializer_list<std::int64_t> counts, const char* function) {
  std::int64_t total = 0;
  for (std::int64_t c : counts) {
    std::int64_t bytes = 0;
    if (c < 0 || __builtin_mul_overflow(c, static_cast<std::int64_t>(sizeof(T)), &bytes) ||
        __builtin_add_overflow(total, bytes, &total)) {
      throw qorv::host_bad_alloc("lapack", function);
    }
  }
  return total;
}

}  // namespace tavrin::qorv::lapack::sptr
