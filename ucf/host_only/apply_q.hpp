// One body for the host-only Q applicators: ormrq/unmrq (Q of an RQ factorization, k reflectors in
// the rows of a) and ormtr/unmtr (Q of a tridiagonal reduction, nq - 1 reflectors in the triangle
// uplo names). C (m x n) is overwritten by op(Q) C (side left) or C op(Q) (side right); nq = m for
// side left, n otherwise. A routine record R gives the scalars, their checks, the shape of a and tau,
// the names and the host routine; the layers are those of matrix_vector.hpp. Positions: a 7, lda 8,
// tau 9, c 10, ldc 11, scratchpad 12, scratchpad_size 13 in both routines; the public query has lda
// at 7 and ldc at 8.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common.hpp"

namespace tavrin::qorv::lapack::ucf::host_only {

template <typename T>
struct unmrq {
  using value = T;
  side left_right;
  transpose trans;
  std::int64_t m, n, k;

  const char* name() const { return is_complex_v<T> ? "unmrq" : "ormrq"; }
  const char* query_name() const { return is_complex_v<T> ? "unmrq_scratchpad_size" : "ormrq_scratchpad_size"; }
  const char* host_name() const { return is_complex_v<T> ? "host::unmrq" : "host::ormrq"; }

  // side and trans, and k against nq, are left to the host routine.
  void check(const char* function) const {
    if (m < 0) utility::throw_invalid_argument(function, 4, "m");
    if (n < 0) utility::throw_invalid_argument(function, 5, "n");
    if (k < 0) utility::throw_invalid_argument(function, 6, "k");
  }
  std::int64_t nq() const { return left_right == side::left ? m : n; }
  std::int64_t a_rows() const { return k; }
  std::int64_t a_cols() const { return nq(); }
  std::int64_t lda_min() const { return std::max<std::int64_t>(1, k); }
  std::int64_t tau_length() const { return k; }
  // Rows of the host routine's private copy of a.
  std::int64_t copy_rows() const { return k; }

  void host(const T* a, std::int64_t lda, const T* tau, T* c, std::int64_t ldc, T* work, std::int64_t lwork,
            std::int64_t& info) const {
    std::int64_t rows = m, cols = n, count = k;
    // a is the dispatcher's private copy, which the host routine borrows and restores.
    T* pa = const_cast<T*>(a);
    if constexpr (is_complex_v<T>) {
      internal::host::unmrq(side_char(left_right), trans_char<T>(trans), &rows, &cols, &count,
                            internal::host::host_ptr(pa), &lda, internal::host::host_ptr(tau),
                            internal::host::host_ptr(c), &ldc, internal::host::host_ptr(work), &lwork, &info, 1, 1);
    } else {
      internal::host::ormrq(side_char(left_right), trans_char<T>(trans), &rows, &cols, &count, pa, &lda, tau, c, &ldc,
                            work, &lwork, &info, 1, 1);
    }
  }
};

template <typename T>
struct unmtr {
  using value = T;
  side left_right;
  uplo upper_lower;
  transpose trans;
  std::int64_t m, n;

  const char* name() const { return is_complex_v<T> ? "unmtr" : "ormtr"; }
  const char* query_name() const { return is_complex_v<T> ? "unmtr_scratchpad_size" : "ormtr_scratchpad_size"; }
  const char* host_name() const { return is_complex_v<T> ? "host::unmtr" : "host::ormtr"; }

  // side, uplo and trans are left to the host routine.
  void check(const char* function) const {
    if (m < 0) utility::throw_invalid_argument(function, 5, "m");
    if (n < 0) utility::throw_invalid_argument(function, 6, "n");
  }
  std::int64_t nq() const { return left_right == side::left ? m : n; }
  // The reflectors lie in the strict triangle: nq - 1 rows of nq columns cover both triangles.
  std::int64_t a_rows() const { return nq() - 1; }
  std::int64_t a_cols() const { return nq(); }
  std::int64_t lda_min() const { return std::max<std::int64_t>(1, nq()); }
  std::int64_t tau_length() const { return nq() - 1; }
  // The lower triangle's reflectors reach row nq - 1 (of columns up to nq - 2).
  std::int64_t copy_rows() const { return nq(); }

  void host(const T* a, std::int64_t lda, const T* tau, T* c, std::int64_t ldc, T* work, std::int64_t lwork,
            std::int64_t& info) const {
    std::int64_t rows = m, cols = n;
    T* pa = const_cast<T*>(a);
    if constexpr (is_complex_v<T>) {
      internal::host::unmtr(side_char(left_right), uplo_char(upper_lower), trans_char<T>(trans), &rows, &cols,
                            internal::host::host_ptr(pa), &lda, internal::host::host_ptr(tau),
                            internal::host::host_ptr(c), &ldc, internal::host::host_ptr(work), &lwork, &info, 1, 1, 1);
    } else {
      internal::host::ormtr(side_char(left_right), uplo_char(upper_lower), trans_char<T>(trans), &rows, &cols, pa, &lda,
                            tau, c, &ldc, work, &lwork, &info, 1, 1, 1);
    }
  }
};

template <typename R, typename SA, typename ST, typename SC, typename SW>
sycl::event apply_dispatch(const internal::host_only_plan& plan, sycl::queue& queue, const R& r,
                           internal::operand<SA> a, std::int64_t lda, internal::operand<ST> tau,
                           internal::operand<SC> c, std::int64_t ldc, internal::operand<SW> scratchpad,
                           std::int64_t& lwork, bool query, const std::vector<sycl::event>& deps) {
  using T = typename R::value;
  require_cpu(plan, queue, r.name());
  if (query) {
    lwork = query_workspace<T>(r.host_name(), [&](T* work, std::int64_t length, std::int64_t& info) {
      r.host(nullptr, lda, nullptr, nullptr, ldc, work, length, info);
    });
    // Both host routines take at least max(1, nw) elements; a smaller answer has wrapped, but for an empty C,
    // where the RQ routine answers 1 and still takes max(1, nw).
    const std::int64_t nw = r.left_right == side::left ? r.n : r.m, least = std::max<std::int64_t>(1, nw);
    lwork = r.m == 0 || r.n == 0 ? std::max(lwork, least) : utility::unwrapped_workspace(lwork, least);
    return {};
  }
  const std::int64_t length = lwork;
  return run_on_host<internal::operand<SC>::model>(
      queue, false, deps,
      [r, lda, ldc, length](const T* pa, const T* ptau, T* pc, T* work) {
        // The host routine writes into a while it works (a reflector's leading 1, complex rows
        // conjugated) and restores it afterwards. a is the caller's constant input, which other calls
        // may read at the same time, so the routine works on a private copy (leading dimension
        // copy_rows); only the elements inside a's footprint are read.
        const std::int64_t rows = r.copy_rows(), cols = r.a_cols(), ld = std::max<std::int64_t>(1, rows);
        const std::int64_t extent = utility::footprint(r.a_rows(), r.a_cols(), lda);
        std::vector<T> own(static_cast<std::size_t>(std::max<std::int64_t>(1, ld * cols)), T(0));
        for (std::int64_t j = 0; j < cols; ++j)
          for (std::int64_t i = 0; i < rows && i + j * lda < extent; ++i) own[i + j * ld] = pa[i + j * lda];
        std::int64_t info = 0;
        r.host(own.data(), ld, ptau, pc, ldc, work, length, info);
        if (info < 0) utility::throw_info(r.host_name(), info);
      },
      matrix_operand<const T>(a, r.a_rows(), r.a_cols(), lda), vector_operand<const T>(tau, r.tau_length()),
      matrix_operand<T>(c, r.m, r.n, ldc), vector_operand<T>(scratchpad, length));
}

// The query on the plan of its caller (the front's, or the public query's own).
template <typename R>
std::int64_t apply_scratchpad_size(const internal::host_only_plan& plan, sycl::queue& queue, const R& r,
                                   std::int64_t lda, std::int64_t ldc, param_check mode) {
  using T = typename R::value;
  check_in_mode(mode, r.query_name(), r.name(), [&](const char* function, bool as_query) {
    r.check(function);
    if (lda < r.lda_min() || !fits<T>(r.a_rows(), r.a_cols(), lda))
      utility::throw_invalid_argument(function, as_query ? 7 : 8, "lda");
    if (ldc < std::max<std::int64_t>(1, r.m) || !fits<T>(r.m, r.n, ldc))
      utility::throw_invalid_argument(function, as_query ? 8 : 11, "ldc");
  });
  std::int64_t lwork = 0;
  const internal::operand<T*> none(nullptr);
  apply_dispatch(plan, queue, r, internal::operand<const T*>(nullptr), lda, internal::operand<const T*>(nullptr), none,
                 ldc, none, lwork, true, {});
  return lwork;
}

template <typename R>
std::int64_t apply_scratchpad_size(sycl::queue& queue, const R& r, std::int64_t lda, std::int64_t ldc,
                                   param_check mode) {
  return apply_scratchpad_size(internal::host_only_plan(queue), queue, r, lda, ldc, mode);
}

template <typename R, api M, typename T>
sycl::event apply_front(sycl::queue& queue, const R& r, mem<const T, M, 2> a, std::int64_t lda, mem<const T, M, 1> tau,
                        mem<T, M, 2> c, std::int64_t ldc, mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  const internal::host_only_plan plan(queue);
  const char* function = r.name();
  r.check(function);
  check_matrix(function, 7, "a", "lda", a, lda, r.lda_min(), r.a_rows(), r.a_cols());
  if (!has_storage(tau)) utility::throw_invalid_argument(function, 9, "tau");
  check_matrix(function, 10, "c", "ldc", c, ldc, std::max<std::int64_t>(1, r.m), r.m, r.n);
  const std::int64_t required = apply_scratchpad_size(plan, queue, r, lda, ldc, param_check::none);
  check_scratchpad(function, 12, scratchpad, scratchpad_size, required);
  std::int64_t lwork = scratchpad_size;
  return apply_dispatch(plan, queue, r, operand_of(a), lda, operand_of(tau), operand_of(c), ldc, operand_of(scratchpad), lwork,
                        false, deps);
}

// The public overloads' one body: the caller's operands as views shaped by the record r, handed to the
// front (USM, then buffers).
template <typename R, typename T = typename R::value>
sycl::event apply_usm(sycl::queue& queue, const R& r, const T* a, std::int64_t lda, const T* tau, T* c,
                      std::int64_t ldc, T* scratchpad, std::int64_t scratchpad_size,
                      const std::vector<sycl::event>& deps) {
  return apply_front<R, api::usm>(queue, r, usm_matrix(a, r.a_rows(), r.a_cols(), lda), lda,
                                  usm_vector(tau, r.tau_length()), usm_matrix(c, r.m, r.n, ldc), ldc,
                                  usm_vector(scratchpad, scratchpad_size), scratchpad_size, deps);
}
template <typename R, typename T = typename R::value>
void apply_buffer(sycl::queue& queue, const R& r, sycl::buffer<T>& a, std::int64_t lda, sycl::buffer<T>& tau,
                  sycl::buffer<T>& c, std::int64_t ldc, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {
  apply_front<R, api::buffer>(queue, r, mem<const T, api::buffer, 2>(a, r.a_rows(), r.a_cols(), lda, 0), lda,
                              buffer_vector<const T>(tau, r.tau_length()), mem<T, api::buffer, 2>(c, r.m, r.n, ldc, 0),
                              ldc, buffer_vector<T>(scratchpad, scratchpad_size), scratchpad_size, {});
}

}  // namespace tavrin::qorv::lapack::ucf::host_only
