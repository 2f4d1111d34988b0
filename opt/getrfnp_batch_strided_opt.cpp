// The strided unpivoted batched LU of the data-centre GPU: one launch of a kernel generated for the
// batch's shape, one work-group per matrix along z; the reference kernel when no kernel can be had.
#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/emitter/solver_generator.hpp>
#include <qorv/lu_batch.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal::usm::opt {

// The road table's entry, on the call's plan: its data-centre plan goes to the generator.
template <typename T, typename I, typename R>
sycl::event getrfnp_batch_strided(const lu_batch_plan& plan, sycl::queue& queue, I m, I n, T* a, I lda, I stride_a,
                                  I batch_size, I* info, const std::vector<sycl::event>& deps) {
  constexpr std::uint32_t type = std::is_same_v<T, std::complex<float>> ? 0
                                 : std::is_same_v<T, double>              ? 1
                                 : std::is_same_v<T, float>               ? 2
                                                                          : 3;
  const solver_kernel_input input{0, type, m, n, lda, stride_a, batch_size};
  solver_kernel_param param{};
  solver_param_defaults(param);
  sycl::kernel* kernel = solver_get_kernel(plan.data_centre, queue, input, param);
  if (kernel == nullptr) return ref::getrfnp_batch_strided<T, I, R>(queue, m, n, a, lda, stride_a, batch_size, info, deps);
  const std::size_t wgx = std::size_t(std::int64_t(std::int32_t(param.word[solver_kernel_param::wgx])));
  const std::size_t wgy = std::size_t(std::int64_t(std::int32_t(param.word[solver_kernel_param::wgy])));
  return queue.submit([&](sycl::handler& h) {
    h.set_args(std::int64_t(m), std::int64_t(n), a, std::int64_t(lda), std::int64_t(stride_a), std::int64_t(batch_size),
               info);
    h.depends_on(deps);
    h.parallel_for(sycl::nd_range<3>({std::size_t(batch_size), wgy, wgx}, {1, wgy, wgx}), *kernel);
  });
}
#define QORV_OPT_GETRFNP_STRIDED(T, R, p)                                                                      \
  template sycl::event getrfnp_batch_strided<T, long, R>(const lu_batch_plan& plan, sycl::queue& queue, long m, \
                                                         long n, T* a, long lda, long stride_a, long batch_size,  \
                                                         long* info, const std::vector<sycl::event>& deps);
QORV_INSTANTIATE(QORV_OPT_GETRFNP_STRIDED)
#undef QORV_OPT_GETRFNP_STRIDED

}  // namespace tavrin::qorv::lapack::internal::usm::opt

// The generated kernel's launch in the road table of code 6 (it falls back to the reference kernel
// itself when the generator has no kernel for the batch).
namespace tavrin::qorv::lapack::internal {
namespace {
#define QORV_OPT_GETRFNP_STRIDED_ROAD(T, R, p)                                                   \
  const road_registration<getrfnp_batch_strided_roads, T> p##getrfnp_batch_strided_opt_road{      \
      {road::optimized, data_centre_arch, "getrfnp_batch_strided_solver", nullptr,                 \
       {&usm::opt::getrfnp_batch_strided<T, long, R>}}};
QORV_INSTANTIATE(QORV_OPT_GETRFNP_STRIDED_ROAD)
#undef QORV_OPT_GETRFNP_STRIDED_ROAD
}  // namespace
}  // namespace tavrin::qorv::lapack::internal
