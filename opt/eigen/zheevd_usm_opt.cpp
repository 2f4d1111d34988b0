// The code-6 road of heevd on USM and its workspace queries.
#include "drivers.hpp"

namespace tavrin::qorv::lapack::internal::usm::opt {
template sycl::event heevd<std::complex<double>, long, double> QORV_HEEVD_USM_PARAMS(std::complex<double>, long, double);
template long heevd_query<0, std::complex<double>, long>(sycl::queue&, char, char, long, long);
template long heevd_query<1, std::complex<double>, long>(sycl::queue&, char, char, long, long);
}  // namespace tavrin::qorv::lapack::internal::usm::opt
