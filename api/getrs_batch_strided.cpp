// Instantiations of the strided getrs_batch (USM and buffers) for the four element types.
#include "lu_batch_front/lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

#define QORV_X(T, R, p) template sycl::event getrs_batch<T>(sycl::queue&, transpose, I, I, const T*, I, I, const I*, I, T*, I, I, I, T*, I, const std::vector<sycl::event>&); template void getrs_batch<T>(sycl::queue&, transpose, I, I, sycl::buffer<T, 1>&, I, I, sycl::buffer<I, 1>&, I, sycl::buffer<T, 1>&, I, I, I, sycl::buffer<T, 1>&, I);
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
