// Instantiations of the strided USM getrf_batch for the four element types.
#include "lu_batch_front/lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

#define QORV_X(T, R, p) template sycl::event getrf_batch<T>(sycl::queue&, I, I, T*, I, I, I*, I, I, T*, I, const std::vector<sycl::event>&);
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
