// Instantiations of the strided buffer getrf_batch for the four element types.
#include "lu_batch_front/lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

#define QORV_X(T, R, p) template void getrf_batch<T>(sycl::queue&, I, I, sycl::buffer<T, 1>&, I, I, sycl::buffer<I, 1>&, I, I, sycl::buffer<T, 1>&, I);
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
