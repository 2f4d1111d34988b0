// Instantiations of the grouped and strided potrf_batch_scratchpad_size for the four element types.
#include "../scratchpad.hpp"

namespace tavrin::qorv::lapack {

// Emits the explicit instantiations of both size queries, grouped and strided, for each element
// type that QORV_INSTANTIATE hands to the macro, so that other translation units can link to them.
// The second template argument is fixed to void, and R and p are not used.
#define QORV_X(T, R, p)                                                                                        \
  template std::int64_t potrf_batch_scratchpad_size<T, void>(sycl::queue&, const uplo*, const std::int64_t*,  \
                                                             const std::int64_t*, std::int64_t,              \
                                                             const std::int64_t*);                           \
  template std::int64_t potrf_batch_scratchpad_size<T, void>(sycl::queue&, uplo, std::int64_t, std::int64_t, \
                                                             std::int64_t, std::int64_t);
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
