// Exported launcher cset_fp, the scalar store, on buffers, single complex.
#include "../entries.hpp"

void tavrin::qorv::lapack::internal::cset_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                             std::complex<float> v_in, sycl::buffer<std::complex<float>, 1>& v_out,
                                             std::int64_t v_out_off) {
  launch::set_fp<std::complex<float>, false>(queue, deps, out, v_in, v_out, v_out_off);
}
