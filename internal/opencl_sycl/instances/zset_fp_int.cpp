// Exported launcher zset_fp, the scalar store, on buffers, double complex.
#include "../entries.hpp"

void tavrin::qorv::lapack::internal::zset_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                             std::complex<double> v_in, sycl::buffer<std::complex<double>, 1>& v_out,
                                             std::int64_t v_out_off) {
  launch::set_fp<std::complex<double>, false>(queue, deps, out, v_in, v_out, v_out_off);
}
