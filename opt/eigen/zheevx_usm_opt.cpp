// The code-6 road of heevx on USM and its workspace queries.
#include "drivers.hpp"

namespace tavrin::qorv::lapack::internal::usm::opt {
template sycl::event heevx<std::complex<double>, long, double> QORV_HEEVX_USM_PARAMS(std::complex<double>, long, double);
template long heevx_query<0, std::complex<double>, long, double>(sycl::queue&, char, char, char, long, long, double, double, long,
                                              long, double, long);
template long heevx_query<1, std::complex<double>, long, double>(sycl::queue&, char, char, char, long, long, double, double, long,
                                              long, double, long);
}  // namespace tavrin::qorv::lapack::internal::usm::opt
