// Exported launcher ilp64_to_lp64, the narrowing of 64-bit to 32-bit integers, on USM.
#include "../entries.hpp"

void tavrin::qorv::lapack::internal::ilp64_to_lp64(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                                   sycl::event* out, std::int64_t n, std::int64_t* ilp64,
                                                   std::int64_t ilp64_off, int* lp64, std::int64_t lp64_off) {
  only_kernel<&launch::ilp64_to_lp64_cl_kernel<true>>("QORV_LAPACK_ILP64_TO_LP64_VARIANT", queue, deps, out, n, ilp64,
                                                      ilp64_off, lp64, lp64_off);
}
