// The two-stage heevd and heevx of architecture code 6, entered in the road table when the library is loaded.
#include "drivers.hpp"

namespace tavrin::qorv::lapack::internal::usm::opt {
namespace {
const bool ztwo_stage_code6 =
    stage::register_two_stage<stage::cplx>("heevd_usm_opt", &stage::heevd, "heevx_usm_opt", &stage::heevx);
}  // namespace
}  // namespace tavrin::qorv::lapack::internal::usm::opt
