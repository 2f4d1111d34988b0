// Exported launcher lp64_to_ilp64, the widening of 32-bit to 64-bit integers, on buffers.
#include "../entries.hpp"

// Launches one fixed conversion kernel through only_kernel, reading from an int buffer and writing
// to a std::int64_t buffer.
void tavrin::qorv::lapack::internal::lp64_to_ilp64(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                                   sycl::event* out, std::int64_t n, sycl::buffer<int, 1>& lp64,
                                                   std::int64_t lp64_off, sycl::buffer<std::int64_t, 1>& ilp64,
                                                   std::int64_t ilp64_off) {
  // The kernel is a template argument, so it is bound at compile time. Widening keeps every value,
  // so no range check is needed.
  only_kernel<&launch::lp64_to_ilp64_cl_kernel<false>>("QORV_LAPACK_LP64_TO_ILP64_VARIANT", queue, deps, out, n, lp64,
                                                       lp64_off, ilp64, ilp64_off);
}
