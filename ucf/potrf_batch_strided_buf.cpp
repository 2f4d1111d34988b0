// Instantiations of the strided buffer potrf_batch for the four element types.
#include "cholesky_batch/strided.hpp"

namespace tavrin::qorv::lapack {

#define QORV_X(T, R, p)                                                                                      \
  template void potrf_batch<T>(sycl::queue&, uplo, std::int64_t, sycl::buffer<T, 1>&, std::int64_t,       \
                               std::int64_t, std::int64_t, sycl::buffer<T, 1>&, std::int64_t);
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
