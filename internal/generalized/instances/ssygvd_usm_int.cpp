// The float USM generalized divide-and-conquer driver (sygvd).
#include "../bodies.hpp"

namespace tavrin::qorv::lapack::internal {
QORV_INSTANTIATE_S(QORV_GENERALIZED_USM_sygvd)
}  // namespace tavrin::qorv::lapack::internal
