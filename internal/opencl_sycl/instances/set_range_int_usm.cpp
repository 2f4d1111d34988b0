// Exported launcher set_range, the arithmetic progression of 64-bit integers, on USM.
#include "../entries.hpp"

// Launches a single fixed kernel through only_kernel to fill pointer-based integer storage from a
// start and a step.
void tavrin::qorv::lapack::internal::set_range(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                               sycl::event* out, std::int64_t n, std::int64_t* irange,
                                               std::int64_t irange_off, std::int64_t istart, std::int64_t istep) {
  // istart and istep follow the output offset, and all three are std::int64_t, so their order
  // matters.
  only_kernel<&launch::set_range_cl_kernel<true>>("QORV_LAPACK_SET_RANGE_VARIANT", queue, deps, out, n, irange,
                                                  irange_off, istart, istep);
}
