// Public USM getrfnp for the four element types.
#include "../getrf.hpp"

namespace tavrin::qorv::lapack {

// The four overloads differ only in element type and end in the same front template, whose event
// they return. The factorization overwrites a in place and keeps no row interchanges, so a solve
// on its result has to be one that expects none, such as getrsnp_batch.
sycl::event getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, float* a, std::int64_t lda, float* scratchpad,
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // The nullptr fills the pivot slot and goes with the false; changing one without the other would
  // make the two disagree.
  return internal::lu_usm_front<false, float>(queue, m, n, a, lda, nullptr, scratchpad, scratchpad_size, deps);
}

sycl::event getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, double* a, std::int64_t lda, double* scratchpad,
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::lu_usm_front<false, double>(queue, m, n, a, lda, nullptr, scratchpad, scratchpad_size, deps);
}

sycl::event getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                    std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                    const std::vector<sycl::event>& deps) {
  // The complex type is named in full; scratchpad holds elements of that type too, not of its real
  // part.
  return internal::lu_usm_front<false, std::complex<float>>(queue, m, n, a, lda, nullptr, scratchpad, scratchpad_size,
                                                            deps);
}

sycl::event getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                    std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                    const std::vector<sycl::event>& deps) {
  return internal::lu_usm_front<false, std::complex<double>>(queue, m, n, a, lda, nullptr, scratchpad, scratchpad_size,
                                                             deps);
}

}  // namespace tavrin::qorv::lapack
