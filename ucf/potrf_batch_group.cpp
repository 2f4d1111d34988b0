// Instantiations of the grouped USM potrf_batch for the four element types.
#include "cholesky_batch/group.hpp"

namespace tavrin::qorv::lapack {

#define QORV_X(T, R, p)                                                                                          \
  template sycl::event potrf_batch<T>(sycl::queue&, const uplo*, const std::int64_t*, T**, const std::int64_t*, \
                                      std::int64_t, const std::int64_t*, T*, std::int64_t,                      \
                                      const std::vector<sycl::event>&);
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
