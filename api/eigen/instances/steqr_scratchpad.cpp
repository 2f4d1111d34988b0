// The public steqr, scratchpad query, for the four types.
#include "../tridiagonal.hpp"

namespace tavrin::qorv::lapack {

// The same on both memory models and every device; ldz does not enter it.
template <typename T, void*>
std::int64_t steqr_scratchpad_size(sycl::queue& queue, compz compz, std::int64_t n, std::int64_t ldz) {
  return internal::eigen::steqr_scratch<T>(internal::eigen::to_char(compz), n).size;
}

}  // namespace tavrin::qorv::lapack

QORV_INSTANTIATE(QORV_STEQR_SCRATCHPAD)
