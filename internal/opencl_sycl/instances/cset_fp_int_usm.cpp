// Exported launcher cset_fp, the scalar store, on USM, single complex.
#include "../entries.hpp"

void tavrin::qorv::lapack::internal::cset_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                             std::complex<float> v_in, std::complex<float>* v_out,
                                             std::int64_t v_out_off) {
  launch::set_fp<std::complex<float>, true>(queue, deps, out, v_in, v_out, v_out_off);
}
