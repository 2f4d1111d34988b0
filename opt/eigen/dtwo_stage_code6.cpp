// The two-stage syevd and syevx of architecture code 6, entered in the road table when the library is loaded.
#include "drivers.hpp"

namespace tavrin::qorv::lapack::internal::usm::opt {
namespace {
const bool dtwo_stage_code6 =
    stage::register_two_stage<double>("syevd_usm_opt", &stage::syevd, "syevx_usm_opt", &stage::syevx);
}  // namespace
}  // namespace tavrin::qorv::lapack::internal::usm::opt
