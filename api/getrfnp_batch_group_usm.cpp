// Instantiations of the grouped USM getrfnp_batch for the four element types.
#include "lu_batch_front/lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

#define QORV_X(T, R, p) template sycl::event getrfnp_batch<T>(sycl::queue&, const I*, const I*, T**, const I*, I, const I*, T*, I, const std::vector<sycl::event>&);
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
