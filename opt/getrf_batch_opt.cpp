// The optimized batched LU of the data-centre GPU: which kernel factors which matrices, and the
// launchers of the explicit-SIMD kernels (opt/lu_batch_kernels.hpp). Every launch starts after the
// caller's deps; the grouped entries join their launches. Pointer arrays, pivots and info slots are
// touched only by the kernels; the per-group arrays are read on the host as the launches are made.
#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include <sycl/ext/dvec.hpp>
#include <sycl/sycl.hpp>

#include <qorv/events.hpp>
#include <qorv/lu_batch.hpp>
#include <qorv/types.hpp>

#include "lu_batch_kernels.hpp"

namespace tavrin::qorv::lapack::internal::usm::opt {
namespace {

namespace dvec = sycl::ext::dvec;
using I = std::int64_t;

template <typename T>
constexpr char letter() {
  return std::is_same_v<T, float> ? 's' : std::is_same_v<T, double> ? 'd' : std::is_same_v<T, std::complex<float>> ? 'c' : 'z';
}
// The recorded name of a kernel: the type letter, then the launcher's name.
template <typename T>
std::string kernel_name(const char* launcher) {
  return std::string(1, letter<T>()) + launcher;
}

// Where the matrices of one launch are: a strided run or the entries of pointer arrays.
template <typename T>
struct strided_at {
  T* a;
  I stride_a;
  I* ipiv;
  I stride_ipiv;
  T* matrix(I k) const { return a + k * stride_a; }
  I* pivots(I k) const { return ipiv == nullptr ? nullptr : ipiv + k * stride_ipiv; }
};
template <typename T>
struct listed_at {
  T** a;
  I** ipiv;
  T* matrix(I k) const { return a[k]; }
  I* pivots(I k) const { return ipiv == nullptr ? nullptr : ipiv[k]; }
};

// A large register file for the whole-matrix kernels above 32 columns.
dvec::kernel_properties registers(I n) { return {1, n > 32 ? 256 : 128}; }

// fixed<N>: one work-item per N x N matrix, work-groups of one; the kernel is named by its form and N.
template <bool Pivoting, int N, typename T, typename At>
sycl::event launch_fixed(sycl::queue& queue, bool grouped, I lda, At at, I count, I* info,
                         const std::vector<sycl::event>& deps) {
  const std::string launcher =
      std::string(grouped ? "getrf_batch_group_fixed_" : "getrf_batch_strided_fixed_") + std::to_string(N);
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    dvec::parallel_for(
        h, kernel_name<T>(launcher.c_str()).c_str(), sycl::nd_range<1>(std::size_t(count), 1),
        [=](sycl::nd_item<1> it) {
          const I k = I(it.get_global_id(0));
          kernels::fixed<Pivoting, T, N>(at.matrix(k), lda, at.pivots(k), info + k);
        },
        registers(N));
  });
}

// one_item: one work-item per matrix of any shape.
template <bool Pivoting, typename T, typename At>
sycl::event launch_one_item(sycl::queue& queue, const char* launcher, I m, I n, I lda, At at, I count, I* info,
                            const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    dvec::parallel_for(h, kernel_name<T>(launcher).c_str(), sycl::nd_range<1>(std::size_t(count), 1),
                       [=](sycl::nd_item<1> it) {
                         const I k = I(it.get_global_id(0));
                         kernels::one_item<Pivoting>(m, n, at.matrix(k), lda, at.pivots(k), info + k);
                       });
  });
}

// one_group: a work-group of 16 per matrix.
template <bool Pivoting, typename T, typename At>
sycl::event launch_one_group(sycl::queue& queue, const char* launcher, I m, I n, I lda, At at, I count, I* info,
                             const std::vector<sycl::event>& deps) {
  constexpr std::size_t w = kernels::group_width;
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    dvec::parallel_for(h, kernel_name<T>(launcher).c_str(), sycl::nd_range<1>(std::size_t(count) * w, w),
                       [=](sycl::nd_item<1> it) {
                         const I k = I(it.get_group(0));
                         kernels::one_group<Pivoting>(it, m, n, at.matrix(k), lda, at.pivots(k), info + k);
                       });
  });
}

// F*EU >= 2*s: few enough matrices that a work-group each keeps the device busy.
template <typename T>
bool few_for_device(const lu_batch_plan& plan, I s) {
  const I f = std::is_same_v<T, std::complex<double>> ? 4 : 8;
  return f * I(plan.data_centre.eu_count) >= 2 * s;
}

enum class kernel_kind { fixed_16, fixed_32, fixed_48, fixed_64, var_st, var_mt };

// The kernel of a pivoted batch of s matrices of m x n. The grouped form takes fixed 64 only on a Kuvo
// queue; the strided form sends n <= 32 to one work-item per matrix whatever the device's size.
template <typename T>
kernel_kind choose_pivoted(const lu_batch_plan& plan, I m, I n, I s, bool grouped) {
  if constexpr (is_complex_v<T>) {
    if (n <= 32) return kernel_kind::var_st;
    if (n > 96) return kernel_kind::var_mt;
    return few_for_device<T>(plan, s) ? kernel_kind::var_mt : kernel_kind::var_st;
  } else {
    const bool square = m == n;
    if (square && n == 16) return kernel_kind::fixed_16;
    if (square && n == 32) return kernel_kind::fixed_32;
    if (!grouped && n <= 32) return kernel_kind::var_st;
    if (n > 96) return kernel_kind::var_mt;
    if (n >= 33 && few_for_device<T>(plan, s)) return kernel_kind::var_mt;
    if (square && n == 48) return kernel_kind::fixed_48;
    if (square && n == 64 && (!grouped || plan.kuvo)) return kernel_kind::fixed_64;
    return kernel_kind::var_st;
  }
}

template <typename T, typename At>
sycl::event launch_pivoted(sycl::queue& queue, kernel_kind kind, bool grouped, I m, I n, I lda, At at, I count,
                           I* info, const std::vector<sycl::event>& deps) {
  if constexpr (!is_complex_v<T>) {
    switch (kind) {
      case kernel_kind::fixed_16: return launch_fixed<true, 16, T>(queue, grouped, lda, at, count, info, deps);
      case kernel_kind::fixed_32: return launch_fixed<true, 32, T>(queue, grouped, lda, at, count, info, deps);
      case kernel_kind::fixed_48: return launch_fixed<true, 48, T>(queue, grouped, lda, at, count, info, deps);
      case kernel_kind::fixed_64: return launch_fixed<true, 64, T>(queue, grouped, lda, at, count, info, deps);
      default:
        break;
    }
  }
  if (kind == kernel_kind::var_mt)
    return launch_one_group<true, T>(queue, grouped ? "getrf_batch_group_var_mt" : "getrf_batch_strided_var_mt", m, n,
                                     lda, at, count, info, deps);
  return launch_one_item<true, T>(queue, grouped ? "getrf_batch_group_var_st" : "getrf_batch_strided_var_st", m, n, lda,
                                  at, count, info, deps);
}

// Five groups or more: one launch of the one-work-group kernel over every matrix of every group. The
// kernel finds its matrix's group in a host USM table (the group's m, n and lda, then the group of
// every matrix), freed by a host task once the launch has run. A group with n = 0 still gets its
// work-groups, which write info 0.
template <typename T>
sycl::event multigroup(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I** ipiv, I group_count,
                       const I* group_sizes, I* info, const std::vector<sycl::event>& deps) {
  I total = 0;
  for (I g = 0; g < group_count; ++g) total += group_sizes[g];
  const std::size_t entries = std::size_t(3 * group_count + total);
  I* table = sycl::malloc_host<I>(entries, queue);
  if (table == nullptr) throw sycl::exception(sycl::make_error_code(sycl::errc::memory_allocation), "group table");
  I* group_of = table + 3 * group_count;
  for (I g = 0, k = 0; g < group_count; ++g) {
    table[3 * g] = m[g], table[3 * g + 1] = n[g], table[3 * g + 2] = lda[g];
    for (I j = 0; j < group_sizes[g]; ++j) group_of[k++] = g;
  }
  constexpr std::size_t w = kernels::group_width;
  sycl::event launched;
  try {
    launched = queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      dvec::parallel_for(h, kernel_name<T>("getrf_batch_multigroup_var_mt").c_str(),
                         sycl::nd_range<1>(std::size_t(total) * w, w), [=](sycl::nd_item<1> it) {
                           const I k = I(it.get_group(0));
                           const I* g = table + 3 * group_of[k];
                           kernels::one_group<true>(it, g[0], g[1], a[k], g[2], ipiv[k], info + k);
                         });
    });
  } catch (...) {
    sycl::free(table, queue);
    throw;
  }
  sycl::context context = queue.get_context();
  queue.submit([&](sycl::handler& h) {
    h.depends_on(launched);
    h.host_task([=] { sycl::free(table, context); });
  });
  return launched;
}

}  // namespace

template <typename T, typename I_, typename R>
sycl::event getrf_batch_group(const lu_batch_plan& plan, sycl::queue& queue, const I_* m, const I_* n, T** a,
                              const I_* lda, I_** ipiv, I_ group_count, const I_* group_sizes, I_* info,
                              const std::vector<sycl::event>& deps) {
  if (group_count < 0) throw std::bad_alloc();
  if (group_count >= 5) return multigroup(queue, m, n, a, lda, ipiv, group_count, group_sizes, info, deps);
  std::vector<sycl::event> events(static_cast<std::size_t>(group_count));
  I first = 0;
  for (I g = 0; g < group_count; ++g) {
    const kernel_kind kind = choose_pivoted<T>(plan, m[g], n[g], group_sizes[g], true);
    events[std::size_t(g)] = launch_pivoted<T>(queue, kind, true, m[g], n[g], lda[g], listed_at<T>{a + first, ipiv + first},
                                               group_sizes[g], info + first, deps);
    first += group_sizes[g];
  }
  return usm::coalesce(queue, events.empty() ? deps : events);
}

template <typename T, typename I_, typename R>
sycl::event getrf_batch_strided(const lu_batch_plan& plan, sycl::queue& queue, I_ m, I_ n, T* a, I_ lda, I_ stride_a,
                                I_* ipiv, I_ stride_ipiv, I_ batch_size, I_* info,
                                const std::vector<sycl::event>& deps) {
  const kernel_kind kind = choose_pivoted<T>(plan, m, n, batch_size, false);
  return launch_pivoted<T>(queue, kind, false, m, n, lda, strided_at<T>{a, stride_a, ipiv, stride_ipiv}, batch_size,
                           info, deps);
}

template <typename T, typename I_, typename R>
sycl::event getrfnp_batch_group(sycl::queue& queue, const I_* m, const I_* n, T** a, const I_* lda, I_ group_count,
                                const I_* group_sizes, I_* info, const std::vector<sycl::event>& deps) {
  if (group_count < 0) throw std::bad_alloc();
  std::vector<sycl::event> events(static_cast<std::size_t>(group_count));
  I first = 0;
  for (I g = 0; g < group_count; ++g) {
    const I s = group_sizes[g];
    const listed_at<T> at{a + first, nullptr};
    events[std::size_t(g)] =
        n[g] < 65 || s > 800
            ? launch_one_item<false, T>(queue, "getrfnp_batch_group_var_st", m[g], n[g], lda[g], at, s, info + first, deps)
            : launch_one_group<false, T>(queue, "getrfnp_batch_group_var_mt", m[g], n[g], lda[g], at, s, info + first,
                                         deps);
    first += s;
  }
  return usm::coalesce(queue, events.empty() ? deps : events);
}

#define QORV_OPT_BATCH_LU(T, R, p)                                                                                   \
  template sycl::event getrf_batch_group<T, long, R>(const lu_batch_plan& plan, sycl::queue& queue, const long* m,   \
                                                     const long* n, T** a, const long* lda, long** ipiv,             \
                                                     long group_count, const long* group_sizes, long* info,          \
                                                     const std::vector<sycl::event>& deps);                          \
  template sycl::event getrf_batch_strided<T, long, R>(const lu_batch_plan& plan, sycl::queue& queue, long m, long n, \
                                                       T* a, long lda, long stride_a, long* ipiv, long stride_ipiv,  \
                                                       long batch_size, long* info,                                  \
                                                       const std::vector<sycl::event>& deps);                        \
  template sycl::event getrfnp_batch_group<T, long, R>(sycl::queue& queue, const long* m, const long* n, T** a,      \
                                                       const long* lda, long group_count, const long* group_sizes,   \
                                                       long* info, const std::vector<sycl::event>& deps);
QORV_INSTANTIATE(QORV_OPT_BATCH_LU)
#undef QORV_OPT_BATCH_LU

}  // namespace tavrin::qorv::lapack::internal::usm::opt

// The explicit-SIMD batched LU of code 6 in the road tables, for every element type.
namespace tavrin::qorv::lapack::internal {
namespace {
#define QORV_OPT_GETRF_BATCH_GROUP_ROAD(T, R, p)                                     \
  const road_registration<getrf_batch_group_roads, T> p##getrf_batch_group_opt_road{ \
      {road::optimized, data_centre_arch, "getrf_batch_group_dvec", nullptr,          \
       {&usm::opt::getrf_batch_group<T, long, R>}}};
#define QORV_OPT_GETRF_BATCH_STRIDED_ROAD(T, R, p)                                       \
  const road_registration<getrf_batch_strided_roads, T> p##getrf_batch_strided_opt_road{ \
      {road::optimized, data_centre_arch, "getrf_batch_strided_dvec", nullptr,            \
       {&usm::opt::getrf_batch_strided<T, long, R>}}};
#define QORV_OPT_GETRFNP_BATCH_GROUP_ROAD(T, R, p)                                       \
  const road_registration<getrfnp_batch_group_roads, T> p##getrfnp_batch_group_opt_road{ \
      {road::optimized, data_centre_arch, "getrfnp_batch_group_dvec", nullptr,            \
       {&usm::opt::getrfnp_batch_group<T, long, R>}}};
QORV_INSTANTIATE(QORV_OPT_GETRF_BATCH_GROUP_ROAD)
QORV_INSTANTIATE(QORV_OPT_GETRF_BATCH_STRIDED_ROAD)
QORV_INSTANTIATE(QORV_OPT_GETRFNP_BATCH_GROUP_ROAD)
#undef QORV_OPT_GETRF_BATCH_GROUP_ROAD
#undef QORV_OPT_GETRF_BATCH_STRIDED_ROAD
#undef QORV_OPT_GETRFNP_BATCH_GROUP_ROAD
}  // namespace
}  // namespace tavrin::qorv::lapack::internal
