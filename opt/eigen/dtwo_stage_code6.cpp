// The two-stage syevd and syevx of architecture code 6, entered in the road table when the library is loaded.
#include "drivers.hpp"

namespace tavrin::qorv::lapack::internal::usm::opt {
namespace {
const road_registration<eigen_dc_roads, double> dsyevd_code6{
    stage::two_stage_dc<double>("syevd_usm_opt", &stage::syevd)};
const road_registration<eigen_expert_roads, double> dsyevx_code6{
    stage::two_stage_expert<double>("syevx_usm_opt", &stage::syevx)};
}  // namespace
}  // namespace tavrin::qorv::lapack::internal::usm::opt
