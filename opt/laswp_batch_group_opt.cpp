// The explicit-SIMD grouped row interchanges of the data-centre GPU (the per-group road of the grouped
// getrs_batch): one work-item per block of 4 columns of one matrix, each column with all its pivots
// before the next (include/qorv/row_chunks.hpp). incx = 0 moves nothing,
// as on the portable kernel.
#include <cstdint>
#include <vector>

#include <sycl/ext/dvec.hpp>
#include <sycl/sycl.hpp>

#include <qorv/plans/getrs_batch_group.hpp>
#include <qorv/row_chunks.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal {
namespace {

template <typename T>
sycl::event laswp_batch_group_dvec(sycl::queue& queue, std::int64_t n, T* const* a, std::int64_t lda, std::int64_t m,
                                   std::int64_t k1, std::int64_t k2, const std::int64_t* const* ipiv,
                                   std::int64_t incx, std::int64_t first, std::int64_t group_size,
                                   const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  constexpr I width = 4;
  const sycl::range<2> global{static_cast<std::size_t>((n + width - 1) / width), static_cast<std::size_t>(group_size)};
  const std::uint64_t rows = lu_scalar::pivot_rows(m);
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    sycl::ext::dvec::parallel_for(h, "laswp_batch_group_dvec", sycl::nd_range<2>(global, {1, 1}),
                                  [=](sycl::nd_item<2> it) {
                                    const I b = I(it.get_global_id(0)), j = I(it.get_global_id(1));
                                    T* const am = a[first + j];
                                    const I* const p = ipiv[first + j];
                                    for (I c = b * width; c < n && c < (b + 1) * width; ++c) {
                                      if (incx > 0)
                                        opt_rows::forward(am + c * lda, p, k1, k2, rows);
                                      else if (incx < 0)
                                        opt_rows::backward(am + c * lda, p, k1, k2, rows);
                                    }
                                  });
  });
}

#define QORV_LASWP_BATCH_GROUP_OPT_ROAD(T, R, p)                                  \
  const road_registration<laswp_batch_group_roads, T> p##laswp_batch_group_opt_road{ \
      {road::optimized, data_centre_arch, "laswp_batch_group_dvec", nullptr, {&laswp_batch_group_dvec<T>}}};
QORV_INSTANTIATE(QORV_LASWP_BATCH_GROUP_OPT_ROAD)
#undef QORV_LASWP_BATCH_GROUP_OPT_ROAD

}  // namespace
}  // namespace tavrin::qorv::lapack::internal
