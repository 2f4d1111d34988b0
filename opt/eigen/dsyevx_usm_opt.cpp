// The code-6 road of syevx on USM and its workspace queries.
#include "drivers.hpp"

namespace tavrin::qorv::lapack::internal::usm::opt {
template sycl::event syevx<double, long, double> QORV_SYEVX_USM_PARAMS(double, long, double);
template long syevx_query<0, double, long, double>(sycl::queue&, char, char, char, long, long, double, double, long,
                                              long, double, long);
template long syevx_query<1, double, long, double>(sycl::queue&, char, char, char, long, long, double, double, long,
                                              long, double, long);
}  // namespace tavrin::qorv::lapack::internal::usm::opt
