// The two-stage heevd and heevx of architecture code 6, entered in the road table when the library is loaded.
#include "drivers.hpp"

namespace tavrin::qorv::lapack::internal::usm::opt {
namespace {
const road_registration<eigen_dc_roads, stage::cplx> zheevd_code6{
    stage::two_stage_dc<stage::cplx>("heevd_usm_opt", &stage::heevd)};
const road_registration<eigen_expert_roads, stage::cplx> zheevx_code6{
    stage::two_stage_expert<stage::cplx>("heevx_usm_opt", &stage::heevx)};
}  // namespace
}  // namespace tavrin::qorv::lapack::internal::usm::opt
