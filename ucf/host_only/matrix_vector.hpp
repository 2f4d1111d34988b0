// One body for the host-only routines on one matrix, one vector and a workspace: the indefinite
// factorizations sytrf and hetrf (vector: the pivots), the RQ factorization gerqf (tau, written)
// and the Q generators orgbr/ungbr and orgtr/ungtr (tau, read). What differs between them is a
// routine record R, below: its scalars and their checks, the shape of its operands, its names and
// its host routine.
//
// The layers: front (checks, then the dispatcher in computation mode), scratchpad_size (the checks
// of the public query or of the routine, then the dispatcher in query mode) and dispatch (device
// test, then the host workspace query or the computation). Positions count the queue as parameter
// 1; the matrix sits at R::a_position in every routine, its leading dimension, the vector, the
// scratchpad and its size after it. The public query has no pointers: its lda sits at a_position.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common.hpp"

namespace tavrin::qorv::lapack::ucf::host_only {

// ---- Routine records.

// sytrf (any T) and hetrf (complex T; for a real T the sytrf of that type in every respect).
// A = U D U^T / L D L^T (U D U^H / L D L^H for hetrf). Computed on the calling thread.
template <typename T, bool Hermitian>
struct indefinite {
  using value = T;
  using vector = std::int64_t;
  static constexpr int a_position = 4;
  static constexpr bool synchronous = true;
  static constexpr bool hermitian = Hermitian && is_complex_v<T>;
  static constexpr const char* vector_name = "ipiv";

  uplo upper_lower;
  std::int64_t n;

  const char* name() const { return hermitian ? "hetrf" : "sytrf"; }
  const char* query_name() const { return hermitian ? "hetrf_scratchpad_size" : "sytrf_scratchpad_size"; }
  const char* device_name() const { return name(); }
  const char* host_name() const { return hermitian ? "host::hetrf" : "host::sytrf"; }

  // uplo is left to the host routine, which reports it as its parameter 1.
  void check(const char* function) const {
    if (n < 0) utility::throw_invalid_argument(function, 3, "n");
  }
  std::int64_t rows() const { return n; }
  std::int64_t cols() const { return n; }
  std::int64_t lda_min() const { return std::max<std::int64_t>(1, n); }
  std::int64_t vector_length() const { return n; }

  void host(T* a, std::int64_t lda, std::int64_t* ipiv, T* work, std::int64_t lwork, std::int64_t& info) const {
    std::int64_t order = n;
    if constexpr (hermitian) {
      internal::host::hetrf(uplo_char(upper_lower), &order, internal::host::host_ptr(a), &lda, ipiv,
                            internal::host::host_ptr(work), &lwork, &info, 1);
    } else {
      internal::host::sytrf(uplo_char(upper_lower), &order, internal::host::host_ptr(a), &lda, ipiv,
                            internal::host::host_ptr(work), &lwork, &info, 1);
    }
  }
  // The factorization is complete; only D is singular.
  void positive(std::int64_t info) const {
    const std::string i = std::to_string(info);
    utility::throw_computation_error(
        name(), info,
        "D(" + i + "," + i +
            ") is exactly zero. The factorization has been completed, but the block diagonal matrix D is exactly "
            "singular, and division by zero will occur if it is used to solve a system of equations.");
  }
};

template <typename T>
using sytrf = indefinite<T, false>;
template <typename T>
using hetrf = indefinite<T, true>;

// gerqf: A = R Q of the m x n matrix, R and the reflectors in a, min(m, n) factors in tau.
template <typename T>
struct gerqf {
  using value = T;
  using vector = T;
  static constexpr int a_position = 4;
  static constexpr bool synchronous = false;
  static constexpr const char* vector_name = "tau";

  std::int64_t m, n;

  const char* name() const { return "gerqf"; }
  const char* query_name() const { return "gerqf_scratchpad_size"; }
  const char* device_name() const { return "gerqf"; }
  const char* host_name() const { return "host::gerqf"; }

  void check(const char* function) const {
    if (m < 0) utility::throw_invalid_argument(function, 2, "m");
    if (n < 0) utility::throw_invalid_argument(function, 3, "n");
  }
  std::int64_t rows() const { return m; }
  std::int64_t cols() const { return n; }
  std::int64_t lda_min() const { return std::max<std::int64_t>(1, m); }
  std::int64_t vector_length() const { return std::min(m, n); }
  // The least workspace the host routine takes; a smaller answer of its query has wrapped.
  std::int64_t least_work() const { return std::min(m, n) == 0 ? 1 : m; }

  void host(T* a, std::int64_t lda, T* tau, T* work, std::int64_t lwork, std::int64_t& info) const {
    std::int64_t rows = m, cols = n;
    internal::host::gerqf(&rows, &cols, internal::host::host_ptr(a), &lda, internal::host::host_ptr(tau),
                          internal::host::host_ptr(work), &lwork, &info);
  }
  void positive(std::int64_t) const {}
};

// orgbr (real T) / ungbr (complex T): Q (vec Q) or P^T / P^H (vec P) of a bidiagonal reduction,
// m x n, from k reflectors. The device test names the query (orgbr_scratchpad_size /
// ungbr_scratchpad_size) for the routine too: that text is what callers of both meet.
template <typename T>
struct ungbr {
  using value = T;
  using vector = const T;
  static constexpr int a_position = 6;
  static constexpr bool synchronous = false;
  static constexpr const char* vector_name = "tau";

  generate vec;
  std::int64_t m, n, k;

  const char* name() const { return is_complex_v<T> ? "ungbr" : "orgbr"; }
  const char* query_name() const { return is_complex_v<T> ? "ungbr_scratchpad_size" : "orgbr_scratchpad_size"; }
  const char* device_name() const { return query_name(); }
  const char* host_name() const { return is_complex_v<T> ? "host::ungbr" : "host::orgbr"; }

  void check(const char* function) const {
    const bool q = vec == generate::Q;
    if (static_cast<std::uint8_t>(vec) > 1) utility::throw_invalid_argument(function, 2, "vec");
    if (m < 0) utility::throw_invalid_argument(function, 3, "m");
    if (n < 0 || (q && (n > m || n < std::min(m, k))) || (!q && (m > n || m < std::min(n, k))))
      utility::throw_invalid_argument(function, 4, "n");
    if (k < 0) utility::throw_invalid_argument(function, 5, "k");
  }
  // The m x n result is all the host routine touches of a, whatever k is.
  std::int64_t rows() const { return m; }
  std::int64_t cols() const { return n; }
  std::int64_t lda_min() const { return std::max<std::int64_t>(1, m); }
  std::int64_t vector_length() const { return vec == generate::Q ? std::min(m, k) : std::min(n, k); }

  void host(T* a, std::int64_t lda, const T* tau, T* work, std::int64_t lwork, std::int64_t& info) const {
    std::int64_t rows = m, cols = n, count = k;
    if constexpr (is_complex_v<T>) {
      internal::host::ungbr(vect_char(vec), &rows, &cols, &count, internal::host::host_ptr(a), &lda,
                            internal::host::host_ptr(tau), internal::host::host_ptr(work), &lwork, &info, 1);
    } else {
      internal::host::orgbr(vect_char(vec), &rows, &cols, &count, a, &lda, tau, work, &lwork, &info, 1);
    }
  }
  void positive(std::int64_t) const {}
};

// orgtr (real T) / ungtr (complex T): the n x n Q of a tridiagonal reduction from its n - 1
// reflectors in the triangle uplo names.
template <typename T>
struct ungtr {
  using value = T;
  using vector = const T;
  static constexpr int a_position = 4;
  static constexpr bool synchronous = false;
  static constexpr const char* vector_name = "tau";

  uplo upper_lower;
  std::int64_t n;

  const char* name() const { return is_complex_v<T> ? "ungtr" : "orgtr"; }
  const char* query_name() const { return is_complex_v<T> ? "ungtr_scratchpad_size" : "orgtr_scratchpad_size"; }
  const char* device_name() const { return name(); }
  const char* host_name() const { return is_complex_v<T> ? "host::ungtr" : "host::orgtr"; }

  void check(const char* function) const {
    if (n < 0) utility::throw_invalid_argument(function, 3, "n");
  }
  std::int64_t rows() const { return n; }
  std::int64_t cols() const { return n; }
  std::int64_t lda_min() const { return std::max<std::int64_t>(1, n); }
  std::int64_t vector_length() const { return n - 1; }

  void host(T* a, std::int64_t lda, const T* tau, T* work, std::int64_t lwork, std::int64_t& info) const {
    std::int64_t order = n;
    if constexpr (is_complex_v<T>) {
      internal::host::ungtr(uplo_char(upper_lower), &order, internal::host::host_ptr(a), &lda,
                            internal::host::host_ptr(tau), internal::host::host_ptr(work), &lwork, &info, 1);
    } else {
      internal::host::orgtr(uplo_char(upper_lower), &order, a, &lda, tau, work, &lwork, &info, 1);
    }
  }
  void positive(std::int64_t) const {}
};

// ---- The body.

template <typename R>
void report(const R& r, std::int64_t info) {
  if (info < 0) utility::throw_info(r.host_name(), info);
  if (info > 0) r.positive(info);
}

// Whether a record names the least workspace its host routine takes.
template <typename R, typename = void>
struct has_least_work : std::false_type {};
template <typename R>
struct has_least_work<R, std::void_t<decltype(std::declval<const R&>().least_work())>> : std::true_type {};

template <typename R, typename SA, typename SV, typename SW>
sycl::event dispatch(const internal::host_only_plan& plan, sycl::queue& queue, const R& r, internal::operand<SA> a,
                     std::int64_t lda, internal::operand<SV> v, internal::operand<SW> scratchpad, std::int64_t& lwork,
                     bool query, const std::vector<sycl::event>& deps) {
  using T = typename R::value;
  using V = typename R::vector;
  require_cpu(plan, queue, r.device_name());
  if (query) {
    lwork = query_workspace<T>(r.host_name(), [&](T* work, std::int64_t length, std::int64_t& info) {
      r.host(nullptr, lda, nullptr, work, length, info);
    });
    if constexpr (has_least_work<R>::value) lwork = utility::unwrapped_workspace(lwork, r.least_work());
    return {};
  }
  const std::int64_t length = lwork;
  return run_on_host<internal::operand<SA>::model>(
      queue, R::synchronous, deps,
      [r, lda, length](T* pa, V* pv, T* work) {
        std::int64_t info = 0;
        r.host(pa, lda, pv, work, length, info);
        report(r, info);
      },
      matrix_operand<T>(a, r.rows(), r.cols(), lda), vector_operand<V>(v, r.vector_length()),
      vector_operand<T>(scratchpad, length));
}

// The query on the plan of its caller (the front's, or the public query's own).
template <typename R>
std::int64_t scratchpad_size(const internal::host_only_plan& plan, sycl::queue& queue, const R& r, std::int64_t lda,
                             param_check mode) {
  using T = typename R::value;
  check_in_mode(mode, r.query_name(), r.name(), [&](const char* function, bool as_query) {
    r.check(function);
    if (lda < r.lda_min() || !fits<T>(r.rows(), r.cols(), lda))
      utility::throw_invalid_argument(function, as_query ? R::a_position : R::a_position + 1, "lda");
  });
  std::int64_t lwork = 0;
  using V = typename R::vector;
  dispatch(plan, queue, r, internal::operand<T*>(nullptr), lda, internal::operand<V*>(nullptr),
           internal::operand<T*>(nullptr), lwork, true, {});
  return lwork;
}

template <typename R>
std::int64_t scratchpad_size(sycl::queue& queue, const R& r, std::int64_t lda, param_check mode) {
  return host_only::scratchpad_size(internal::host_only_plan(queue), queue, r, lda, mode);
}

template <typename R, api M, typename T, typename V>
sycl::event front(sycl::queue& queue, const R& r, mem<T, M, 2> a, std::int64_t lda, mem<V, M, 1> v,
                  mem<T, M, 1> scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  const internal::host_only_plan plan(queue);
  const char* function = r.name();
  const int p = R::a_position;
  r.check(function);
  check_matrix(function, p, "a", "lda", a, lda, r.lda_min(), r.rows(), r.cols());
  if (!has_storage(v)) utility::throw_invalid_argument(function, p + 2, R::vector_name);
  const std::int64_t required = host_only::scratchpad_size(plan, queue, r, lda, param_check::none);
  check_scratchpad(function, p + 3, scratchpad, scratchpad_size, required);
  std::int64_t lwork = scratchpad_size;
  return dispatch(plan, queue, r, operand_of(a), lda, operand_of(v), operand_of(scratchpad), lwork, false, deps);
}

// The public overloads' one body: the caller's operands as views shaped by the record r, handed to the
// front (USM, then buffers).
template <typename R, typename T = typename R::value, typename V = typename R::vector>
sycl::event usm_front(sycl::queue& queue, const R& r, T* a, std::int64_t lda, V* v, T* scratchpad,
                      std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return front<R, api::usm>(queue, r, usm_matrix(a, r.rows(), r.cols(), lda), lda, usm_vector(v, r.vector_length()),
                            usm_vector(scratchpad, scratchpad_size), scratchpad_size, deps);
}
template <typename R, typename T = typename R::value, typename V = typename R::vector>
void buffer_front(sycl::queue& queue, const R& r, sycl::buffer<T>& a, std::int64_t lda,
                  sycl::buffer<std::remove_const_t<V>>& v, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {
  front<R, api::buffer>(queue, r, mem<T, api::buffer, 2>(a, r.rows(), r.cols(), lda, 0), lda,
                        buffer_vector<V>(v, r.vector_length()), buffer_vector<T>(scratchpad, scratchpad_size),
                        scratchpad_size, {});
}

}  // namespace tavrin::qorv::lapack::ucf::host_only
