// Exported launcher set_integer, the store of one 64-bit integer, on buffers.
#include "../entries.hpp"

void tavrin::qorv::lapack::internal::set_integer(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                                 sycl::event* out, std::int64_t n_in,
                                                 sycl::buffer<std::int64_t, 1>& n_out, std::int64_t n_out_off) {
  only_kernel<&launch::set_integer_cl_kernel<false>>("QORV_LAPACK_SET_INTEGER_VARIANT", queue, deps, out, n_in, n_out,
                                                     n_out_off);
}
