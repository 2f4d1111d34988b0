// The strided batched row interchanges of the data-centre GPU in the road table: the SYCL kernel of
// four columns per work-item (the exported <p>laswp_batch_strided_dvec, internal/opencl_sycl/), the
// default of the USM launcher laswp_batch_strided on that device.
#include <complex>

#include <qorv/plans/laswp_batch.hpp>
#include <qorv/road_table.hpp>
#include <tavrin/qorv/lapack/internal_kernels.hpp>

namespace tavrin::qorv::lapack::internal {
namespace {
#define QORV_LASWP_BATCH_DVEC_ROAD(T, p)                                           \
  const road_registration<laswp_batch_strided_roads, T> p##laswp_batch_dvec_road{  \
      {road::optimized, data_centre_arch, "laswp_batch_strided_dvec", nullptr, {&p##laswp_batch_strided_dvec}}};
QORV_LASWP_BATCH_DVEC_ROAD(float, s)
QORV_LASWP_BATCH_DVEC_ROAD(double, d)
QORV_LASWP_BATCH_DVEC_ROAD(std::complex<float>, c)
QORV_LASWP_BATCH_DVEC_ROAD(std::complex<double>, z)
#undef QORV_LASWP_BATCH_DVEC_ROAD
}  // namespace
}  // namespace tavrin::qorv::lapack::internal
