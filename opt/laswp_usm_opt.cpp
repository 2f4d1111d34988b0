// The explicit-SIMD row interchanges of one matrix on the data-centre GPU: work-groups of 16
// work-items, each work-item one column (include/qorv/row_chunks.hpp).
#include <cstdint>
#include <string>
#include <vector>

#include <sycl/ext/dvec.hpp>
#include <sycl/sycl.hpp>

#include <qorv/laswp.hpp>
#include <qorv/types.hpp>

#include <qorv/row_chunks.hpp>

namespace tavrin::qorv::lapack::internal::usm::opt {

template <typename T, typename I, typename R>
sycl::event laswp(sycl::queue& queue, I n, T* a, I lda, I m, I k1, I k2, const I* ipiv, I incx,
                  const std::vector<sycl::event>& deps) {
  if (incx <= 0) return usm::ref::laswp<T, I, R>(queue, n, a, lda, m, k1, k2, ipiv, incx, deps);
  // A negative count stays huge, for the range check to refuse.
  const std::size_t width = 16, global = n < 0 ? std::size_t(n) : std::size_t((n + 15) / 16) * width;
  const std::uint64_t rows = lu_scalar::pivot_rows(m);
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    sycl::ext::dvec::parallel_for(h, "laswp_dvec", sycl::nd_range<1>(global, width), [=](sycl::nd_item<1> it) {
      const I j = I(it.get_global_id(0));
      if (j < n) opt_rows::forward(a + j * lda, static_cast<const std::int64_t*>(ipiv), k1, k2, rows);
    });
  });
}

#define QORV_LASWP_USM_OPT(T, R, p) template sycl::event laswp<T, long, R>(                            \
    sycl::queue& queue, long n, T* a, long lda, long m, long k1, long k2, const long* ipiv, long incx, \
    const std::vector<sycl::event>& deps);
QORV_INSTANTIATE(QORV_LASWP_USM_OPT)
#undef QORV_LASWP_USM_OPT

}  // namespace tavrin::qorv::lapack::internal::usm::opt

// The explicit-SIMD kernel in the road table of code 6, for the forward interchanges (incx 1).
namespace tavrin::qorv::lapack::internal {
namespace {
bool forward_by_one(const laswp_roads::sizes& s) { return s.incx == 1; }
#define QORV_LASWP_USM_OPT_ROAD(T, R, p)                                 \
  const road_registration<laswp_roads, T> p##laswp_opt_road{             \
      {road::optimized, data_centre_arch, "laswp_dvec", &forward_by_one, {&usm::opt::laswp<T, long, R>}}};
QORV_INSTANTIATE(QORV_LASWP_USM_OPT_ROAD)
#undef QORV_LASWP_USM_OPT_ROAD
}  // namespace
}  // namespace tavrin::qorv::lapack::internal
