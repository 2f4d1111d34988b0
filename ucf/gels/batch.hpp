// Strided batched least squares (gels_batch), written once over the element type and the memory
// model. Problems with n <= 32, m >= n and no transposition are solved by one kernel launch (or a
// few, so that no launch needs more than 2^30 work-items); every other problem goes through the
// single-matrix front one after another. Empty problems (m, n or nrhs equal to 0) finish at once.
//
// The kernel gives each problem one work-item, which runs Householder QR on A_i, applies the
// reflectors to B_i as it goes and back-substitutes with R; no work-item reads what another wrote,
// so nothing depends on lanes running in step. Problem i's 32-bit status (0, or the 1-based index
// of the first reflector whose column had zero norm) goes to integer i of the scratchpad; a
// non-zero status is reported like the single routine's rank deficiency, inside one batch error.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

#include <sycl/sycl.hpp>

#include "gels.hpp"

namespace tavrin::qorv::lapack::ucf {

namespace gels_detail {

constexpr std::int64_t kernel_max_n = 32;
// Work-items per launch: the global size stays far inside a 32-bit signed range.
constexpr std::int64_t launch_chunk = std::int64_t{1} << 30;

// One problem: A (m x n, m >= n >= 1) := its reflectors and R, the first n rows of B (m x nrhs)
// := the least-squares solution. Returns 0, or k + 1 when column k had zero norm from the diagonal
// down (B then keeps Q^H B of the steps done so far and is not back-substituted).
template <typename T, typename PA, typename PB>
std::int32_t solve_one(std::int64_t m, std::int64_t n, std::int64_t nrhs, PA a, std::int64_t lda, PB b,
                       std::int64_t ldb) {
  using R = real_t<T>;
  auto A = [&](std::int64_t r, std::int64_t c) -> T& { return a[r + c * lda]; };
  auto B = [&](std::int64_t r, std::int64_t c) -> T& { return b[r + c * ldb]; };
  for (std::int64_t k = 0; k < n; ++k) {
    const T alpha = A(k, k);
    R tail = 0;
    for (std::int64_t r = k + 1; r < m; ++r) tail += squared_modulus(A(r, k));
    const R norm = std::sqrt(squared_modulus(alpha) + tail);
    if (norm == R(0)) return static_cast<std::int32_t>(k + 1);
    // H = I - tau v v^H with v(k) = 1 and H^H x = beta e_k; beta takes the sign that avoids
    // cancellation in alpha - beta.
    const R re = std::real(alpha);
    const R beta = re >= R(0) ? -norm : norm;
    const T tau = (T(beta) - alpha) / T(beta);
    const T scale = T(1) / (alpha - T(beta));
    for (std::int64_t r = k + 1; r < m; ++r) A(r, k) = A(r, k) * scale;
    A(k, k) = T(beta);
    const T ctau = conj_of(tau);
    auto reflect = [&](auto&& col) {
      T s = col(k);
      for (std::int64_t r = k + 1; r < m; ++r) s += conj_of(A(r, k)) * col(r);
      s = s * ctau;
      col(k) -= s;
      for (std::int64_t r = k + 1; r < m; ++r) col(r) -= A(r, k) * s;
    };
    for (std::int64_t c = k + 1; c < n; ++c) reflect([&](std::int64_t r) -> T& { return A(r, c); });
    for (std::int64_t c = 0; c < nrhs; ++c) reflect([&](std::int64_t r) -> T& { return B(r, c); });
  }
  for (std::int64_t c = 0; c < nrhs; ++c) {
    for (std::int64_t k = n - 1; k >= 0; --k) {
      T s = B(k, c);
      for (std::int64_t j = k + 1; j < n; ++j) s -= A(k, j) * B(j, c);
      B(k, c) = s / A(k, k);
    }
  }
  return 0;
}

// The kernel launches of the batch, `chunk` problems (work-items) at most per launch, each launch
// after the previous one.
template <typename T, api M>
sycl::event launch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t nrhs, const mem<T, M, 1>& a,
                   std::int64_t stride_a, std::int64_t lda, const mem<T, M, 1>& b, std::int64_t ldb,
                   std::int64_t stride_b, std::int64_t batchsize, const mem<T, M, 1>& scratchpad,
                   const std::vector<sycl::event>& deps, std::int64_t chunk = launch_chunk) {
  std::vector<sycl::event> after = deps;
  sycl::event e;
  for (std::int64_t first = 0; first < batchsize; first += chunk) {
    const std::int64_t count = std::min(chunk, batchsize - first);
    e = queue.submit([&](sycl::handler& h) {
      if constexpr (M == api::usm) {
        h.depends_on(after);
        T* pa = a.ptr();
        T* pb = b.ptr();
        auto* status = reinterpret_cast<std::int32_t*>(scratchpad.ptr());
        h.parallel_for(sycl::range<1>(static_cast<std::size_t>(count)), [=](sycl::id<1> id) {
          const std::int64_t i = first + static_cast<std::int64_t>(id[0]);
          status[i] = solve_one<T>(m, n, nrhs, pa + i * stride_a, lda, pb + i * stride_b, ldb);
        });
      } else {
        auto ra = a.template get_access<sycl::access_mode::read_write, sycl::target::device>(
            h, a.size / static_cast<std::int64_t>(sizeof(T)), 0);
        auto rb = b.template get_access<sycl::access_mode::read_write, sycl::target::device>(
            h, b.size / static_cast<std::int64_t>(sizeof(T)), 0);
        sycl::buffer<std::int32_t, 1> sb = sycl::buffer<T, 1>(scratchpad).template reinterpret<std::int32_t, 1>(
            sycl::range<1>(static_cast<std::size_t>(scratchpad.storage->size() / 4)));
        sycl::accessor<std::int32_t, 1, sycl::access_mode::write> rs(sb, h);
        const std::int64_t soff = scratchpad.offset * static_cast<std::int64_t>(sizeof(T)) / 4;
        h.parallel_for(sycl::range<1>(static_cast<std::size_t>(count)), [=](sycl::id<1> id) {
          const std::int64_t i = first + static_cast<std::int64_t>(id[0]);
          T* pa = &ra[0] + i * stride_a;
          T* pb = &rb[0] + i * stride_b;
          rs[soff + i] = solve_one<T>(m, n, nrhs, pa, lda, pb, ldb);
        });
      }
    });
    after = {e};
  }
  return e;
}

// The statuses after the launch: each non-zero one becomes that problem's rank-deficiency error.
template <typename T, api M>
void report_statuses(sycl::queue& queue, sycl::event done, std::int64_t batchsize, const mem<T, M, 1>& scratchpad) {
  std::vector<std::int32_t> status(static_cast<std::size_t>(batchsize));
  if constexpr (M == api::usm) {
    queue.memcpy(status.data(), scratchpad.ptr(), status.size() * sizeof(std::int32_t), done).wait();
  } else {
    auto bytes = detail::host_access<std::byte, sycl::access_mode::read>(
        scratchpad.storage, scratchpad.offset * static_cast<std::int64_t>(sizeof(T)),
        batchsize * static_cast<std::int64_t>(sizeof(std::int32_t)));
    std::memcpy(status.data(), &bytes[0], status.size() * sizeof(std::int32_t));
  }
  std::vector<std::exception_ptr> exs;
  std::vector<std::int64_t> ids;
  for (std::int64_t i = 0; i < batchsize; ++i) {
    if (status[static_cast<std::size_t>(i)] == 0) continue;
    try {
      rank_deficient(status[static_cast<std::size_t>(i)]);
    } catch (...) {
      exs.push_back(std::current_exception());
      ids.push_back(i);
    }
  }
  if (!exs.empty()) utility::throw_batch_error("gels_batch", exs, ids);
}

template <typename T, api M>
mem<T, M, 2> problem_view(const mem<T, M, 1>& v, std::int64_t offset, std::int64_t rows, std::int64_t cols,
                          std::int64_t ld) {
  if constexpr (M == api::usm) {
    mem<T, M, 2> r = usm_matrix(v.data, rows, cols, ld);
    r.base = v.base;
    r.offset = v.offset + offset;
    return r;
  } else {
    return mem<T, M, 2>(sycl::buffer<T, 1>(v), rows, cols, ld, v.offset + offset);
  }
}

inline bool kernel_road(transpose trans, std::int64_t m, std::int64_t n) {
  return n <= kernel_max_n && m >= n && trans == transpose::nontrans;
}

}  // namespace gels_detail

// query: scratchpad_size := the need. Otherwise the batch, solved; the kernel road returns after
// its statuses have been read (so that a rank-deficient member is reported), the loop road after
// the last problem.
template <typename T, api M>
sycl::event gels_batch_strided_dispatch(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                                        std::int64_t nrhs, mem<T, M, 1> a, std::int64_t lda, std::int64_t stride_a,
                                        mem<T, M, 1> b, std::int64_t ldb, std::int64_t stride_b,
                                        std::int64_t batchsize, mem<T, M, 1> scratchpad,
                                        std::int64_t& scratchpad_size, bool query,
                                        const std::vector<sycl::event>& deps) {
  if (!queue.get_device().is_gpu()) throw unsupported_device("lapack", "gels_batch", queue.get_device());
  const bool kernel = gels_detail::kernel_road(trans, m, n);
  const bool empty = m == 0 || n == 0 || nrhs == 0 || batchsize == 0;
  if (query) {
    // The statuses of the kernel road (which empty problems with n <= 32 are sized by as well), or
    // one problem's workspace on the per-problem road.
    if (kernel || (empty && n <= gels_detail::kernel_max_n)) {
      scratchpad_size = (4 * batchsize + static_cast<std::int64_t>(sizeof(T)) - 1) / static_cast<std::int64_t>(sizeof(T));
    } else {
      scratchpad_size = gels_scratchpad_size<T>(queue, trans, m, n, nrhs, lda, ldb, param_check::query);
    }
    return sycl::event();
  }
  if (empty) return utility::fold(queue, deps);
  if (kernel) {
    sycl::event e = gels_detail::launch<T, M>(queue, m, n, nrhs, a, stride_a, lda, b, ldb, stride_b, batchsize,
                                               scratchpad, deps);
    gels_detail::report_statuses<T, M>(queue, e, batchsize, scratchpad);
    return e;
  }
  std::vector<sycl::event> events(static_cast<std::size_t>(batchsize));
  std::vector<std::exception_ptr> exs;
  std::vector<std::int64_t> ids;
  for (std::int64_t i = 0; i < batchsize; ++i) {
    try {
      const auto ai = gels_detail::problem_view<T, M>(a, i * stride_a, m, n, lda);
      const auto bi = gels_detail::problem_view<T, M>(b, i * stride_b, std::max(m, n), nrhs, ldb);
      events[static_cast<std::size_t>(i)] =
          gels<T, M>(queue, trans, m, n, nrhs, ai, lda, bi, ldb, scratchpad, scratchpad_size, deps);
      events[static_cast<std::size_t>(i)].wait();
    } catch (const lapack::exception&) {
      exs.push_back(std::current_exception());
      ids.push_back(i);
    }
  }
  if (!exs.empty()) utility::throw_batch_error("gels_batch", exs, ids);
  return utility::fold(queue, events);
}

template <typename T>
std::int64_t gels_batch_scratchpad_size(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                                        std::int64_t nrhs, std::int64_t lda, std::int64_t stride_a, std::int64_t ldb,
                                        std::int64_t stride_b, std::int64_t batchsize, param_check mode) {
  if (mode == param_check::query || mode == param_check::routine) {
    const bool q = mode == param_check::query;
    const char* name = q ? "gels_batch_scratchpad_size" : "gels_batch";
    if (m < 0) utility::throw_invalid_argument(name, 3, "m");
    if (n < 0) utility::throw_invalid_argument(name, 4, "n");
    if (nrhs < 0) utility::throw_invalid_argument(name, 5, "nrhs");
    if (lda < std::max<std::int64_t>(1, m)) utility::throw_invalid_argument(name, q ? 6 : 7, "lda");
    if (stride_a < utility::saturated_product(lda, n)) utility::throw_invalid_argument(name, q ? 7 : 8, "stride_a");
    if (ldb < std::max<std::int64_t>({1, m, n})) utility::throw_invalid_argument(name, q ? 8 : 10, "ldb");
    if (stride_b < utility::saturated_product(ldb, nrhs))
      utility::throw_invalid_argument(name, q ? 9 : 11, "stride_b");
    if (batchsize < 0) utility::throw_invalid_argument(name, q ? 10 : 12, "batchsize");
  }
  std::int64_t size = 0;
  gels_batch_strided_dispatch<T, api::usm>(queue, trans, m, n, nrhs, {}, lda, stride_a, {}, ldb, stride_b, batchsize,
                                           {}, size, true, {});
  return size;
}

// The front of both memory models: device, checks (operands against their footprints), scratchpad,
// verbose timing and line, dispatch.
template <typename T, api M>
sycl::event gels_batch_strided(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                               std::int64_t nrhs, mem<T, M, 1> a, std::int64_t lda, std::int64_t stride_a,
                               mem<T, M, 1> b, std::int64_t ldb, std::int64_t stride_b, std::int64_t batchsize,
                               mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                               const std::vector<sycl::event>& deps) {
  const char* name = "gels_batch";
  if (!queue.get_device().is_gpu()) throw unsupported_device("lapack", name, queue.get_device());
  if (m < 0) utility::throw_invalid_argument(name, 3, "m");
  if (n < 0) utility::throw_invalid_argument(name, 4, "n");
  if (nrhs < 0) utility::throw_invalid_argument(name, 5, "nrhs");
  if (!has_storage(a)) utility::throw_invalid_argument(name, 6, "a");
  if (lda < std::max<std::int64_t>(1, m)) utility::throw_invalid_argument(name, 7, "lda");
  if (stride_a < utility::saturated_product(lda, n)) utility::throw_invalid_argument(name, 8, "stride_a");
  if (!has_storage(b)) utility::throw_invalid_argument(name, 9, "b");
  if (ldb < std::max<std::int64_t>({1, m, n})) utility::throw_invalid_argument(name, 10, "ldb");
  if (stride_b < utility::saturated_product(ldb, nrhs)) utility::throw_invalid_argument(name, 11, "stride_b");
  if (batchsize < 0) utility::throw_invalid_argument(name, 12, "batchsize");
  // The batch's extents must fit in 64 bits and in the operands.
  const std::int64_t a_len = utility::saturated_product(stride_a, batchsize);
  const std::int64_t b_len = utility::saturated_product(stride_b, batchsize);
  if (a_len == INT64_MAX || gels_detail::room(a) < a_len) utility::throw_invalid_argument(name, 6, "a");
  if (b_len == INT64_MAX || gels_detail::room(b) < b_len) utility::throw_invalid_argument(name, 9, "b");
  const std::int64_t need = gels_batch_scratchpad_size<T>(queue, trans, m, n, nrhs, lda, stride_a, ldb, stride_b,
                                                          batchsize, param_check::none);
  if (scratchpad_size != 0 && !has_storage(scratchpad)) utility::throw_invalid_argument(name, 13, "scratchpad");
  if (scratchpad_size < need) utility::throw_invalid_argument(name, 14, "scratchpad_size");
  if (gels_detail::room(scratchpad) < scratchpad_size) utility::throw_invalid_argument(name, 13, "scratchpad");

  auto run = [&] {
    return gels_batch_strided_dispatch<T, M>(queue, trans, m, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batchsize,
                                             scratchpad, scratchpad_size, false, deps);
  };
  return internal::timed_usm_call(queue, deps, internal::verbose_wait::mode_2, "tavrin::qorv::lapack::gels_batch", run,
                                  "trans", trans, "m", m, "n", n, "nrhs", nrhs, "a", a, "lda", lda, "stride_a",
                                  stride_a, "b", b, "ldb", ldb, "stride_b", stride_b, "batchsize", batchsize,
                                  "scratchpad", scratchpad, "scratchpad_size", scratchpad_size);
}

}  // namespace tavrin::qorv::lapack::ucf

namespace tavrin::qorv::lapack {
template <typename T, typename>
std::int64_t gels_batch_scratchpad_size(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                                        std::int64_t nrhs, std::int64_t lda, std::int64_t stride_a, std::int64_t ldb,
                                        std::int64_t stride_b, std::int64_t batchsize) {
  return ucf::gels_batch_scratchpad_size<T>(queue, trans, m, n, nrhs, lda, stride_a, ldb, stride_b, batchsize,
                                            param_check::query);
}
}  // namespace tavrin::qorv::lapack

#define QORV_GELS_BATCH_MODEL(T, M)                                                                               \
  template sycl::event tavrin::qorv::lapack::ucf::gels_batch_strided<T, M>(                                       \
      sycl::queue&, tavrin::qorv::transpose, std::int64_t, std::int64_t, std::int64_t,                            \
      tavrin::qorv::lapack::ucf::mem<T, M, 1>, std::int64_t, std::int64_t, tavrin::qorv::lapack::ucf::mem<T, M, 1>, \
      std::int64_t, std::int64_t, std::int64_t, tavrin::qorv::lapack::ucf::mem<T, M, 1>, std::int64_t,             \
      const std::vector<sycl::event>&);

// The public strided gels_batch overloads and query of one element type.
#define QORV_GELS_BATCH(T, R, p)                                                                                      \
  QORV_GELS_BATCH_MODEL(T, tavrin::qorv::lapack::ucf::api::usm)                                                      \
  QORV_GELS_BATCH_MODEL(T, tavrin::qorv::lapack::ucf::api::buffer)                                                   \
  namespace tavrin::qorv::lapack {                                                                                    \
  sycl::event gels_batch(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,     \
                         T* a, std::int64_t lda, std::int64_t stride_a, T* b, std::int64_t ldb, std::int64_t stride_b, \
                         std::int64_t batchsize, T* scratchpad, std::int64_t scratchpad_size,                        \
                         const std::vector<sycl::event>& deps) {                                                     \
    using ucf::detail::wrapping_product;                                                                              \
    const std::int64_t w = sizeof(T);                                                                                 \
    return ucf::gels_batch_strided<T, ucf::api::usm>(                                                                 \
        queue, trans, m, n, nrhs, ucf::usm_vector(a, wrapping_product(wrapping_product(stride_a, batchsize), w)), lda, \
        stride_a, ucf::usm_vector(b, wrapping_product(wrapping_product(stride_b, batchsize), w)), ldb, stride_b,     \
        batchsize, ucf::usm_vector(scratchpad, wrapping_product(scratchpad_size, w)), scratchpad_size, deps);        \
  }                                                                                                                   \
  void gels_batch(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,            \
                  sycl::buffer<T, 1>& a, std::int64_t lda, std::int64_t stride_a, sycl::buffer<T, 1>& b,             \
                  std::int64_t ldb, std::int64_t stride_b, std::int64_t batchsize, sycl::buffer<T, 1>& scratchpad,    \
                  std::int64_t scratchpad_size) {                                                                     \
    using V = ucf::mem<T, ucf::api::buffer, 1>;                                                                       \
    ucf::gels_batch_strided<T, ucf::api::buffer>(                                                                     \
        queue, trans, m, n, nrhs, V(a, static_cast<std::int64_t>(a.size()), 0), lda, stride_a,                      \
        V(b, static_cast<std::int64_t>(b.size()), 0), ldb, stride_b, batchsize,                                      \
        V(scratchpad, static_cast<std::int64_t>(scratchpad.size()), 0), scratchpad_size, {});                        \
  }                                                                                                                   \
  template std::int64_t gels_batch_scratchpad_size<T>(sycl::queue&, transpose, std::int64_t, std::int64_t,           \
                                                       std::int64_t, std::int64_t, std::int64_t, std::int64_t,       \
                                                       std::int64_t, std::int64_t);                                  \
  }
