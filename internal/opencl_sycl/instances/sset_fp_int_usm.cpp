// Exported launcher sset_fp, the scalar store, on USM, single precision.
#include "../entries.hpp"

void tavrin::qorv::lapack::internal::sset_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                             float v_in, float* v_out, std::int64_t v_out_off) {
  launch::set_fp<float, true>(queue, deps, out, v_in, v_out, v_out_off);
}
