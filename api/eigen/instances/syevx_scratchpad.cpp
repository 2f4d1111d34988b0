// The public syevx, scratchpad query, for float and double.
#include "../expert.hpp"

namespace tavrin::qorv::lapack {

// Answers how large a scratchpad syevx needs by describing the problem to expert_scratchpad_size,
// with the enums turned into characters.
template <typename T, void*>
std::int64_t syevx_scratchpad_size(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                                   std::int64_t lda, typename eigen_detail::real_of<T>::type vl,
                                   typename eigen_detail::real_of<T>::type vu, std::int64_t il, std::int64_t iu,
                                   typename eigen_detail::real_of<T>::type abstol, std::int64_t ldz) {
  // The braced list is matched by position, so reordering it would mix up vl with vu or il with
  // iu.
  return internal::eigen::expert_scratchpad_size<T>(
      queue, {internal::eigen::to_char(jobz), internal::eigen::to_char(range), internal::eigen::to_char(upper_lower), n,
              lda, vl, vu, il, iu, abstol, ldz});
}

}  // namespace tavrin::qorv::lapack

// Explicit instantiation needs the template body above it.
QORV_INSTANTIATE_REAL(QORV_SYEVX_SCRATCHPAD)
