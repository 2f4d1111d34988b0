// Exported launcher dset_fp, the scalar store, on USM, double precision.
#include "../entries.hpp"

void tavrin::qorv::lapack::internal::dset_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                             double v_in, double* v_out, std::int64_t v_out_off) {
  launch::set_fp<double, true>(queue, deps, out, v_in, v_out, v_out_off);
}
