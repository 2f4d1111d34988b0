// Exported launcher dset_fp, the scalar store, on buffers, double precision.
#include "../entries.hpp"

void tavrin::qorv::lapack::internal::dset_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                             double v_in, sycl::buffer<double, 1>& v_out, std::int64_t v_out_off) {
  launch::set_fp<double, false>(queue, deps, out, v_in, v_out, v_out_off);
}
