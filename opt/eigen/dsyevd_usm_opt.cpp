// The code-6 road of syevd on USM and its workspace queries.
#include "drivers.hpp"

namespace tavrin::qorv::lapack::internal::usm::opt {
template sycl::event syevd<double, long, double> QORV_SYEVD_USM_PARAMS(double, long, double);
template long syevd_query<0, double, long>(sycl::queue&, char, char, long, long);
template long syevd_query<1, double, long>(sycl::queue&, char, char, long, long);
}  // namespace tavrin::qorv::lapack::internal::usm::opt
