// Strided batched least squares (gels_batch), written once over the element type and the memory
// model. Untransposed problems with n <= 32 and m >= n are solved by the sub-group kernels of
// kernels.hpp, the whole batch in one launch (or a few, so that no global size passes 2^31 - 1);
// every other problem goes through the single-matrix front one after another. Empty problems (m, n
// or nrhs equal to 0) finish at once.
//
// Problem i's 32-bit status from the kernels (0, or the 1-based index of the first zero diagonal
// entry of R) goes to integer i of the scratchpad; the dispatch waits for the launch and reports a
// non-zero status like the single routine's rank deficiency, inside one batch error. The kernels do
// not scale: the problems that the host routine would scale are solved by it instead, on host copies
// taken before the launch (host_solved).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

#include <sycl/sycl.hpp>

#include "gels.hpp"
#include <qorv/compact_ld.hpp>
#include "kernels.hpp"
#include <qorv/plan.hpp>
#include <qorv/plans/gels.hpp>

namespace tavrin::qorv::lapack::ucf {

namespace gels_detail {

constexpr std::int64_t kernel_max_n = 32;
// Problems per launch: at 32 work-items a problem the global size stays within 2^31 - 1.
constexpr std::int64_t launch_chunk = INT32_MAX / 32;

// The launcher's operands for problems first .. first + count - 1: USM pointers, or the caller's
// buffers from those problems on (a ranged accessor, as the caller's buffer may itself be a
// sub-buffer, of which no further sub-buffer can be made).
template <typename T, api M>
auto operand(const mem<T, M, 1>& v, std::int64_t first, std::int64_t count) {
  if constexpr (M == api::usm) {
    (void)count;
    return v.ptr() + first;
  } else {
    return internal::gels_buffer_part<T>{v.storage, v.offset + first, count};
  }
}

// The statuses of problems first .. first + count - 1: the scratchpad's first integers.
template <typename T, api M>
auto statuses(const mem<T, M, 1>& scratchpad, std::int64_t first, std::int64_t count) {
  if constexpr (M == api::usm) {
    (void)count;
    return reinterpret_cast<int*>(scratchpad.ptr()) + first;
  } else {
    const std::int64_t at = scratchpad.offset * static_cast<std::int64_t>(sizeof(T)) / 4 + first;
    return internal::gels_buffer_part<int>{scratchpad.storage, at, count};
  }
}

// The kernel of the problems' kind: small (m <= 16) or regular, one or several right-hand sides.
template <typename Size, typename A, typename Info>
sycl::event launch_kind(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t nrhs, const A& a,
                        std::int64_t lda, std::int64_t stride_a, const A& b, std::int64_t ldb, std::int64_t stride_b,
                        std::int64_t count, const Info& info, const std::vector<sycl::event>* deps) {
  using namespace internal;
  if (nrhs == 1)
    return gels_batch_strided_kernel<gels_problem<Size, single_rhs>>(queue, transpose::nontrans, m, n, nrhs, a, lda,
                                                                     stride_a, b, ldb, stride_b, count, info, deps);
  return gels_batch_strided_kernel<gels_problem<Size, multiple_rhs>>(queue, transpose::nontrans, m, n, nrhs, a, lda,
                                                                       stride_a, b, ldb, stride_b, count, info, deps);
}

// The kernel launches of the batch, `chunk` problems at most per launch, each launch after the
// previous one.
template <typename T, api M>
sycl::event launch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t nrhs, const mem<T, M, 1>& a,
                   std::int64_t stride_a, std::int64_t lda, const mem<T, M, 1>& b, std::int64_t ldb,
                   std::int64_t stride_b, std::int64_t batchsize, const mem<T, M, 1>& scratchpad,
                   const std::vector<sycl::event>& deps, std::int64_t chunk = launch_chunk) {
  std::vector<sycl::event> after = deps;
  sycl::event e;
  for (std::int64_t first = 0; first < batchsize; first += chunk) {
    const std::int64_t count = std::min(chunk, batchsize - first);
    const auto pa = operand<T, M>(a, first * stride_a, count * stride_a);
    const auto pb = operand<T, M>(b, first * stride_b, count * stride_b);
    const auto info = statuses<T, M>(scratchpad, first, count);
    e = m <= 16 ? launch_kind<internal::small_size>(queue, m, n, nrhs, pa, lda, stride_a, pb, ldb, stride_b, count,
                                                    info, &after)
                : launch_kind<internal::regular_size>(queue, m, n, nrhs, pa, lda, stride_a, pb, ldb, stride_b, count,
                                                      info, &after);
    after = {e};
  }
  return e;
}

// The statuses after the launch (those of `replaced` problems from `infos`): each non-zero one becomes
// that problem's rank-deficiency error.
template <typename T, api M>
void report_statuses(sycl::queue& queue, sycl::event done, std::int64_t batchsize, const mem<T, M, 1>& scratchpad,
                     const std::vector<std::int64_t>& replaced = {}, const std::vector<std::int64_t>& infos = {}) {
  std::vector<std::int32_t> status(static_cast<std::size_t>(batchsize));
  if constexpr (M == api::usm) {
    queue.memcpy(status.data(), scratchpad.ptr(), status.size() * sizeof(std::int32_t), done).wait();
  } else {
    auto bytes = detail::host_access<std::byte, sycl::access_mode::read>(
        scratchpad.storage, scratchpad.offset * static_cast<std::int64_t>(sizeof(T)),
        batchsize * static_cast<std::int64_t>(sizeof(std::int32_t)));
    std::memcpy(status.data(), &bytes[0], status.size() * sizeof(std::int32_t));
  }
  // The statuses of problems solved elsewhere are that road's info values.
  for (std::size_t p = 0; p < replaced.size(); ++p)
    status[static_cast<std::size_t>(replaced[p])] = static_cast<std::int32_t>(infos[p]);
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

// The kernels take n <= 32 untransposed problems with m >= n whose right-hand sides fit in the
// device's work-group local memory (as the plan found it); everything else goes problem by problem.
template <typename T>
bool kernel_road(const internal::gels_batch_plan& plan, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs) {
  if (n > kernel_max_n || m < n || n == 0 || trans != transpose::nontrans) return false;
  using namespace internal;
  const std::int64_t need =
      m <= 16 ? gels_batch_local_bytes<gels_problem<small_size, multiple_rhs>, T>(m, nrhs)
              : gels_batch_local_bytes<gels_problem<regular_size, multiple_rhs>, T>(m, nrhs);
  return need <= plan.local_bytes;
}

// The problems whose A or B lies where the host routine would scale them (a max-norm outside
// [smlnum, bignum], a zero A included, a NaN not), by index: the kernels do not scale. One flag a
// problem, computed in the statuses' place. Waits.
template <typename T, api M>
std::vector<std::int64_t> scaled_problems(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t nrhs, const mem<T, M, 1>& a,
                   std::int64_t stride_a, std::int64_t lda, const mem<T, M, 1>& b, std::int64_t ldb,
                   std::int64_t stride_b, std::int64_t batchsize, const mem<T, M, 1>& scratchpad,
                   const std::vector<sycl::event>& deps) {
  using R = real_t<T>;
  using gels_scaling::max_rule;
  const R low = gels_scaling::safe_range::small_number<R>(), high = gels_scaling::safe_range::big_number<R>();
  auto pa = operand_of(a);
  auto pb = operand_of(b);
  const std::int64_t a_at = pa.offset, b_at = pb.offset;
  auto flag_of = [=](const auto& src_a, const auto& src_b, std::int64_t i) {
    R an = 0, bn = 0;
    for (std::int64_t j = 0; j < n; ++j)
      for (std::int64_t r = 0; r < m; ++r)
        an = max_rule(an, static_cast<R>(std::abs(src_a[a_at + i * stride_a + r + j * lda])));
    for (std::int64_t j = 0; j < nrhs; ++j)
      for (std::int64_t r = 0; r < m; ++r)
        bn = max_rule(bn, static_cast<R>(std::abs(src_b[b_at + i * stride_b + r + j * ldb])));
    return an == R(0) || an < low || an > high || (bn > R(0) && bn < low) || bn > high ? 1 : 0;
  };
  std::vector<std::int32_t> flags(static_cast<std::size_t>(batchsize));
  if constexpr (M == api::usm) {
    auto* out = reinterpret_cast<std::int32_t*>(scratchpad.ptr());
    const T* src_a = pa.base;
    const T* src_b = pb.base;
    sycl::event e = queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.parallel_for(sycl::range<1>(static_cast<std::size_t>(batchsize)), [=](sycl::id<1> id) {
        const auto i = static_cast<std::int64_t>(id[0]);
        out[i] = flag_of(src_a, src_b, i);
      });
    });
    queue.memcpy(flags.data(), out, flags.size() * sizeof(std::int32_t), e).wait();
  } else {
    sycl::buffer<std::int32_t, 1> words = detail::whole<std::int32_t>(scratchpad.storage);
    const std::int64_t at = scratchpad.offset * static_cast<std::int64_t>(sizeof(T)) / 4;
    queue.submit([&](sycl::handler& h) {
      auto src_a = internal::step::read_handle(h, pa);
      auto src_b = internal::step::read_handle(h, pb);
      sycl::accessor<std::int32_t, 1, sycl::access_mode::write> out(words, h);
      h.parallel_for(sycl::range<1>(static_cast<std::size_t>(batchsize)), [=](sycl::id<1> id) {
        const auto i = static_cast<std::int64_t>(id[0]);
        out[at + i] = flag_of(src_a, src_b, i);
      });
    });
    sycl::host_accessor<std::int32_t, 1, sycl::access_mode::read> got(
        words, sycl::range<1>(flags.size()), sycl::id<1>(static_cast<std::size_t>(at)));
    for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = got[i];
  }
  std::vector<std::int64_t> ids;
  for (std::int64_t i = 0; i < batchsize; ++i)
    if (flags[static_cast<std::size_t>(i)] != 0) ids.push_back(i);
  return ids;
}

// Submits copy(j) for every column and waits for them all. A submission that throws first waits for the copies
// already under way: they read or write host memory that the caller frees as the exception leaves.
template <typename Copy>
void each_column(std::int64_t cols, const Copy& copy) {
  std::vector<sycl::event> columns;
  columns.reserve(static_cast<std::size_t>(cols));
  try {
    for (std::int64_t j = 0; j < cols; ++j) columns.push_back(copy(j));
  } catch (...) {
    sycl::event::wait(columns);
    throw;
  }
  sycl::event::wait(columns);
}

// A rows x cols matrix at element `first` of a view (leading dimension ld) and host memory (leading
// dimension hld): the matrix's elements alone travel, in one transfer where both sides are compact,
// else a column at a time; the elements between the view's columns are neither read nor written.
template <typename T, api M>
void to_host(sycl::queue& queue, const mem<T, M, 1>& v, std::int64_t first, std::int64_t rows, std::int64_t cols,
             std::int64_t ld, T* host, std::int64_t hld) {
  if (rows <= 0 || cols <= 0) return;
  const std::size_t bytes = static_cast<std::size_t>(rows) * sizeof(T);
  if constexpr (M == api::usm) {
    if (ld == rows && hld == rows) {
      queue.memcpy(host, v.ptr() + first, bytes * static_cast<std::size_t>(cols)).wait();
      return;
    }
    each_column(cols, [&](std::int64_t j) { return queue.memcpy(host + j * hld, v.ptr() + first + j * ld, bytes); });
  } else {
    auto acc = detail::host_access<T, sycl::access_mode::read>(v.storage, v.offset + first, utility::footprint(rows, cols, ld));
    for (std::int64_t j = 0; j < cols; ++j) std::copy(&acc[0] + j * ld, &acc[0] + j * ld + rows, host + j * hld);
  }
}
template <typename T, api M>
void from_host(sycl::queue& queue, const T* host, std::int64_t hld, const mem<T, M, 1>& v, std::int64_t first,
               std::int64_t rows, std::int64_t cols, std::int64_t ld) {
  if (rows <= 0 || cols <= 0) return;
  const std::size_t bytes = static_cast<std::size_t>(rows) * sizeof(T);
  if constexpr (M == api::usm) {
    if (ld == rows && hld == rows) {
      queue.memcpy(v.ptr() + first, host, bytes * static_cast<std::size_t>(cols)).wait();
      return;
    }
    each_column(cols, [&](std::int64_t j) { return queue.memcpy(v.ptr() + first + j * ld, host + j * hld, bytes); });
  } else {
    auto acc = detail::host_access<T, sycl::access_mode::read_write>(v.storage, v.offset + first,
                                                                     utility::footprint(rows, cols, ld));
    for (std::int64_t j = 0; j < cols; ++j) std::copy(host + j * hld, host + j * hld + rows, &acc[0] + j * ld);
  }
}

// The problems the host routine scales, solved by it as the kernel road's part of the batch: their
// A and B as the caller gave them (saved before the launch, which runs over them as over the others
// and whose results for them are replaced), each held as its own elements (the compact leading
// dimensions hla and hlb), then the host routine's results written back.
template <typename T, api M>
struct host_solved {
  std::vector<std::int64_t> ids;
  std::vector<std::vector<T>> a, b;
  std::int64_t hla, hlb;

  host_solved(sycl::queue& queue, std::vector<std::int64_t> which, std::int64_t m, std::int64_t n, std::int64_t nrhs,
              const mem<T, M, 1>& av, std::int64_t stride_a, std::int64_t lda, const mem<T, M, 1>& bv,
              std::int64_t ldb, std::int64_t stride_b)
      : ids(std::move(which)), hla(internal::compact_ld<T>(m, lda)), hlb(internal::compact_ld<T>(m, ldb)) {
    for (std::int64_t i : ids) {
      a.emplace_back(static_cast<std::size_t>(utility::footprint(m, n, hla)));
      b.emplace_back(static_cast<std::size_t>(utility::footprint(m, nrhs, hlb)));
      to_host<T, M>(queue, av, i * stride_a, m, n, lda, a.back().data(), hla);
      to_host<T, M>(queue, bv, i * stride_b, m, nrhs, ldb, b.back().data(), hlb);
    }
  }

  // Solves them after the launch has completed; the info value of each (0, or its rank deficiency).
  std::vector<std::int64_t> solve(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                                  const mem<T, M, 1>& av, std::int64_t stride_a, std::int64_t lda,
                                  const mem<T, M, 1>& bv, std::int64_t ldb, std::int64_t stride_b) {
    std::vector<std::int64_t> infos;
    T query{};
    sptr_host::gels<T>(transpose::nontrans, m, n, nrhs, nullptr, hla, nullptr, hlb, &query, -1);
    std::vector<T> work(static_cast<std::size_t>(std::max<std::int64_t>(1, static_cast<std::int64_t>(std::real(query)))));
    for (std::size_t p = 0; p < ids.size(); ++p) {
      infos.push_back(sptr_host::gels<T>(transpose::nontrans, m, n, nrhs, a[p].data(), hla, b[p].data(), hlb,
                                         work.data(), static_cast<std::int64_t>(work.size())));
      from_host<T, M>(queue, a[p].data(), hla, av, ids[p] * stride_a, m, n, lda);
      from_host<T, M>(queue, b[p].data(), hlb, bv, ids[p] * stride_b, m, nrhs, ldb);
    }
    return infos;
  }
};

}  // namespace gels_detail

// query: scratchpad_size := the need. Otherwise the batch, solved; the kernel road returns after
// its statuses have been read (so that a rank-deficient member is reported), the loop road after
// the last problem.
template <typename T, api M>
sycl::event gels_batch_strided_dispatch(const internal::gels_batch_plan& plan, sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                                        std::int64_t nrhs, mem<T, M, 1> a, std::int64_t lda, std::int64_t stride_a,
                                        mem<T, M, 1> b, std::int64_t ldb, std::int64_t stride_b, std::int64_t batchsize,
                                        mem<T, M, 1> scratchpad, std::int64_t& scratchpad_size, bool query,
                                        const std::vector<sycl::event>& deps) {
  if (!plan.device) throw unsupported_device("lapack", "gels_batch", queue.get_device());
  const bool kernel = gels_detail::kernel_road<T>(plan, trans, m, n, nrhs);
  const bool empty = m == 0 || n == 0 || nrhs == 0 || batchsize == 0;
  if (query) {
    // The statuses of the kernel road (which empty problems with n <= 32 are sized by as well), or
    // one problem's workspace on the per-problem road.
    if (kernel || (empty && n <= gels_detail::kernel_max_n)) {
      // A batch whose statuses' bytes pass 64 bits saturates, so that no scratchpad meets it.
      const std::int64_t bytes = utility::checked_product(4, batchsize);
      scratchpad_size = bytes == utility::impossible_size
                            ? bytes
                            : (bytes + static_cast<std::int64_t>(sizeof(T)) - 1) / static_cast<std::int64_t>(sizeof(T));
    } else {
      scratchpad_size = gels_scratchpad_size<T>(plan, queue, trans, m, n, nrhs, lda, ldb, param_check::query);
    }
    return sycl::event();
  }
  if (empty) {
    // An A with no rows or no columns has the zero solution: as the host routine does, the first max(m, n)
    // rows of every problem's B are set to 0.
    const std::int64_t rows = std::max(m, n);
    if (rows == 0 || nrhs == 0 || batchsize == 0) return utility::fold(queue, deps);
    const auto ob = operand_of(b);
    std::vector<sycl::event> zeros;
    for (std::int64_t i = 0; i < batchsize; ++i)
      zeros.push_back(internal::step::laset<T, std::int64_t, real_t<T>>(queue, 'A', rows, nrhs, T(0), T(0),
                                                                        ob + i * stride_b, ldb, deps));
    sycl::event::wait(zeros);
    return utility::fold(queue, zeros);
  }
  if (kernel) {
    gels_detail::host_solved<T, M> scaled(
        queue,
        gels_detail::scaled_problems<T, M>(queue, m, n, nrhs, a, stride_a, lda, b, ldb, stride_b, batchsize,
                                           scratchpad, deps),
        m, n, nrhs, a, stride_a, lda, b, ldb, stride_b);
    sycl::event e = gels_detail::launch<T, M>(queue, m, n, nrhs, a, stride_a, lda, b, ldb, stride_b, batchsize,
                                               scratchpad, deps);
    e.wait();
    const std::vector<std::int64_t> infos = scaled.solve(queue, m, n, nrhs, a, stride_a, lda, b, ldb, stride_b);
    gels_detail::report_statuses<T, M>(queue, e, batchsize, scratchpad, scaled.ids, infos);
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
          gels<T, M>(plan, queue, trans, m, n, nrhs, ai, lda, bi, ldb, scratchpad, scratchpad_size, deps);
      events[static_cast<std::size_t>(i)].wait();
    } catch (const lapack::exception&) {
      exs.push_back(std::current_exception());
      ids.push_back(i);
    }
  }
  if (!exs.empty()) utility::throw_batch_error("gels_batch", exs, ids);
  return utility::fold(queue, events);
}

// The scratchpad a batch needs on the plan's road (no checks).
template <typename T>
std::int64_t gels_batch_need(const internal::gels_batch_plan& plan, sycl::queue& queue, transpose trans, std::int64_t m,
                             std::int64_t n, std::int64_t nrhs, std::int64_t lda, std::int64_t stride_a,
                             std::int64_t ldb, std::int64_t stride_b, std::int64_t batchsize) {
  std::int64_t size = 0;
  gels_batch_strided_dispatch<T, api::usm>(plan, queue, trans, m, n, nrhs, {}, lda, stride_a, {}, ldb, stride_b,
                                           batchsize, {}, size, true, {});
  return size;
}

// The query on its caller's plan (the OpenMP entry builds one plan for its query and its call), and on a plan of
// its own.
template <typename T>
std::int64_t gels_batch_scratchpad_size(const internal::gels_batch_plan& plan, sycl::queue& queue, transpose trans,
                                        std::int64_t m, std::int64_t n, std::int64_t nrhs, std::int64_t lda,
                                        std::int64_t stride_a, std::int64_t ldb, std::int64_t stride_b,
                                        std::int64_t batchsize, param_check mode) {
  check_in_mode(mode, "gels_batch_scratchpad_size", "gels_batch", [&](const char* name, bool q) {
    if (!utility::known_transpose(trans)) utility::throw_invalid_argument(name, 2, "trans");
    if (m < 0) utility::throw_invalid_argument(name, 3, "m");
    if (n < 0) utility::throw_invalid_argument(name, 4, "n");
    if (nrhs < 0) utility::throw_invalid_argument(name, 5, "nrhs");
    if (lda < std::max<std::int64_t>(1, m)) utility::throw_invalid_argument(name, q ? 6 : 7, "lda");
    if (stride_a < utility::checked_product(lda, n)) utility::throw_invalid_argument(name, q ? 7 : 8, "stride_a");
    if (ldb < std::max<std::int64_t>({1, m, n})) utility::throw_invalid_argument(name, q ? 8 : 10, "ldb");
    if (stride_b < utility::checked_product(ldb, nrhs))
      utility::throw_invalid_argument(name, q ? 9 : 11, "stride_b");
    if (batchsize < 0) utility::throw_invalid_argument(name, q ? 10 : 12, "batchsize");
  });
  return gels_batch_need<T>(plan, queue, trans, m, n, nrhs, lda, stride_a, ldb, stride_b, batchsize);
}

template <typename T>
std::int64_t gels_batch_scratchpad_size(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                                        std::int64_t nrhs, std::int64_t lda, std::int64_t stride_a, std::int64_t ldb,
                                        std::int64_t stride_b, std::int64_t batchsize, param_check mode) {
  return gels_batch_scratchpad_size<T>(internal::gels_batch_plan(queue), queue, trans, m, n, nrhs, lda, stride_a, ldb,
                                       stride_b, batchsize, mode);
}

// The front of both memory models: device, checks (operands against their footprints), scratchpad,
// verbose timing and line, dispatch; on its caller's plan, or on a plan of its own (below).
template <typename T, api M>
sycl::event gels_batch_strided(const internal::gels_batch_plan& plan, sycl::queue& queue, transpose trans, std::int64_t m,
                               std::int64_t n, std::int64_t nrhs, mem<T, M, 1> a, std::int64_t lda,
                               std::int64_t stride_a, mem<T, M, 1> b, std::int64_t ldb, std::int64_t stride_b,
                               std::int64_t batchsize, mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                               const std::vector<sycl::event>& deps) {
  const char* name = "gels_batch";
  if (!plan.device) throw unsupported_device("lapack", name, queue.get_device());
  if (!utility::known_transpose(trans)) utility::throw_invalid_argument(name, 2, "trans");
  if (m < 0) utility::throw_invalid_argument(name, 3, "m");
  if (n < 0) utility::throw_invalid_argument(name, 4, "n");
  if (nrhs < 0) utility::throw_invalid_argument(name, 5, "nrhs");
  if (!has_storage(a)) utility::throw_invalid_argument(name, 6, "a");
  if (lda < std::max<std::int64_t>(1, m)) utility::throw_invalid_argument(name, 7, "lda");
  if (stride_a < utility::checked_product(lda, n)) utility::throw_invalid_argument(name, 8, "stride_a");
  if (!has_storage(b)) utility::throw_invalid_argument(name, 9, "b");
  if (ldb < std::max<std::int64_t>({1, m, n})) utility::throw_invalid_argument(name, 10, "ldb");
  if (stride_b < utility::checked_product(ldb, nrhs)) utility::throw_invalid_argument(name, 11, "stride_b");
  if (batchsize < 0) utility::throw_invalid_argument(name, 12, "batchsize");
  // The batch's extents must fit in 64 bits and in the operands.
  const std::int64_t a_len = utility::checked_product(stride_a, batchsize);
  const std::int64_t b_len = utility::checked_product(stride_b, batchsize);
  if (!utility::addressable<T>(a_len) || gels_detail::room(a) < a_len) utility::throw_invalid_argument(name, 6, "a");
  if (!utility::addressable<T>(b_len) || gels_detail::room(b) < b_len) utility::throw_invalid_argument(name, 9, "b");
  const std::int64_t need =
      gels_batch_need<T>(plan, queue, trans, m, n, nrhs, lda, stride_a, ldb, stride_b, batchsize);
  if (scratchpad_size != 0 && !has_storage(scratchpad)) utility::throw_invalid_argument(name, 13, "scratchpad");
  if (scratchpad_size < need) utility::throw_invalid_argument(name, 14, "scratchpad_size");
  if (gels_detail::room(scratchpad) < scratchpad_size) utility::throw_invalid_argument(name, 13, "scratchpad");

  auto run = [&] {
    return gels_batch_strided_dispatch<T, M>(plan, queue, trans, m, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batchsize,
                                             scratchpad, scratchpad_size, false, deps);
  };
  // A batch's steps may be partly submitted when a later one throws: the queue is drained before the caller sees
  // the exception and frees its operands.
  return internal::timed_usm_call(queue, deps, internal::verbose_wait::mode_2, "tavrin::qorv::lapack::gels_batch",
                                  [&] { return internal::drained_on_throw(queue, run); },
                                  "trans", trans, "m", m, "n", n, "nrhs", nrhs, "a", a, "lda", lda, "stride_a",
                                  stride_a, "b", b, "ldb", ldb, "stride_b", stride_b, "batchsize", batchsize,
                                  "scratchpad", scratchpad, "scratchpad_size", scratchpad_size);
}

template <typename T, api M>
sycl::event gels_batch_strided(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                               mem<T, M, 1> a, std::int64_t lda, std::int64_t stride_a, mem<T, M, 1> b,
                               std::int64_t ldb, std::int64_t stride_b, std::int64_t batchsize, mem<T, M, 1> scratchpad,
                               std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return gels_batch_strided<T, M>(internal::gels_batch_plan(queue), queue, trans, m, n, nrhs, a, lda, stride_a, b, ldb,
                                  stride_b, batchsize, scratchpad, scratchpad_size, deps);
}

namespace gels_detail {

// The public overloads' bodies: the caller's operands as views, handed to the front.
template <typename T>
sycl::event public_gels_batch(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                              T* a, std::int64_t lda, std::int64_t stride_a, T* b, std::int64_t ldb,
                              std::int64_t stride_b, std::int64_t batchsize, T* scratchpad,
                              std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  using detail::wrapping_product;
  const std::int64_t w = sizeof(T);
  return gels_batch_strided<T, api::usm>(
      queue, trans, m, n, nrhs, usm_vector(a, wrapping_product(wrapping_product(stride_a, batchsize), w)), lda,
      stride_a, usm_vector(b, wrapping_product(wrapping_product(stride_b, batchsize), w)), ldb, stride_b, batchsize,
      usm_vector(scratchpad, wrapping_product(scratchpad_size, w)), scratchpad_size, deps);
}
template <typename T>
void public_gels_batch(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                       sycl::buffer<T, 1>& a, std::int64_t lda, std::int64_t stride_a, sycl::buffer<T, 1>& b,
                       std::int64_t ldb, std::int64_t stride_b, std::int64_t batchsize, sycl::buffer<T, 1>& scratchpad,
                       std::int64_t scratchpad_size) {
  using V = mem<T, api::buffer, 1>;
  gels_batch_strided<T, api::buffer>(queue, trans, m, n, nrhs, V(a, static_cast<std::int64_t>(a.size()), 0), lda,
                                     stride_a, V(b, static_cast<std::int64_t>(b.size()), 0), ldb, stride_b, batchsize,
                                     V(scratchpad, static_cast<std::int64_t>(scratchpad.size()), 0), scratchpad_size,
                                     {});
}

}  // namespace gels_detail

}  // namespace tavrin::qorv::lapack::ucf

namespace tavrin::qorv::lapack {
template <typename T, void*>
std::int64_t gels_batch_scratchpad_size(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                                        std::int64_t nrhs, std::int64_t lda, std::int64_t stride_a, std::int64_t ldb,
                                        std::int64_t stride_b, std::int64_t batchsize) {
  return ucf::gels_batch_scratchpad_size<T>(queue, trans, m, n, nrhs, lda, stride_a, ldb, stride_b, batchsize,
                                            param_check::query);
}
}  // namespace tavrin::qorv::lapack

// The chunked kernel launches of one element type, instantiated with its gels_batch (the kernel tests
// call them with small chunks): `X` is `template` for the instantiation, `extern template` for others.
#define QORV_UCF_GELS_LAUNCH_MODEL(X, T, M)                                                                          \
  X sycl::event tavrin::qorv::lapack::ucf::gels_detail::launch<T, M>(                                                \
      sycl::queue&, std::int64_t, std::int64_t, std::int64_t, const tavrin::qorv::lapack::ucf::mem<T, M, 1>&,       \
      std::int64_t, std::int64_t, const tavrin::qorv::lapack::ucf::mem<T, M, 1>&, std::int64_t, std::int64_t,       \
      std::int64_t, const tavrin::qorv::lapack::ucf::mem<T, M, 1>&, const std::vector<sycl::event>&, std::int64_t);
#define QORV_UCF_GELS_LAUNCH(X, T)                                                                                   \
  QORV_UCF_GELS_LAUNCH_MODEL(X, T, tavrin::qorv::lapack::ucf::api::usm)                                              \
  QORV_UCF_GELS_LAUNCH_MODEL(X, T, tavrin::qorv::lapack::ucf::api::buffer)
#define QORV_UCF_GELS_LAUNCH_EXTERN(T, R, p) QORV_UCF_GELS_LAUNCH(extern template, T)
QORV_INSTANTIATE(QORV_UCF_GELS_LAUNCH_EXTERN)
#undef QORV_UCF_GELS_LAUNCH_EXTERN

// The public strided gels_batch query of one element type, and its kernel launches (its layers are
// instantiated by QORV_GELS; the public overloads are written out in the per-type files).
#define QORV_GELS_BATCH(T, R, p)                                                                                   \
  template std::int64_t tavrin::qorv::lapack::gels_batch_scratchpad_size<T, nullptr>(                              \
      sycl::queue&, tavrin::qorv::transpose, std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t, \
      std::int64_t, std::int64_t, std::int64_t);                                                                   \
  QORV_UCF_GELS_LAUNCH(template, T)
