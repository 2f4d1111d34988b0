// Exported launcher zset_fp, the scalar store, on USM, double complex.
#include "../entries.hpp"

void tavrin::qorv::lapack::internal::zset_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                             std::complex<double> v_in, std::complex<double>* v_out,
                                             std::int64_t v_out_off) {
  launch::set_fp<std::complex<double>, true>(queue, deps, out, v_in, v_out, v_out_off);
}
