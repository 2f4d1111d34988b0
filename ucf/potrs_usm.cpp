// Public USM potrs for the four element types, and the USM single solve that the batches share.
#include <tavrin/qorv/lapack/potrs.hpp>

#include "cholesky_solve/potrs.hpp"

namespace tavrin::qorv::lapack {

namespace ucf {
// The first argument is deliberately empty, which the preprocessor allows; the comma must stay, or
// T would move into its place.
#define QORV_UCF_POTRS_USM(T, R, p) QORV_UCF_POTRS_INSTANCES(, T, api::usm)
QORV_INSTANTIATE(QORV_UCF_POTRS_USM)
#undef QORV_UCF_POTRS_USM
}  // namespace ucf

namespace {

template <typename T>
sycl::event potrs_usm(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const T* a,
                      std::int64_t lda, T* b, std::int64_t ldb, T* scratchpad, std::int64_t scratchpad_size,
                      const std::vector<sycl::event>& deps) {
  // The factor is n by n, while the right-hand sides below are n by nrhs with their own leading
  // dimension ldb.
  const auto av = ucf::usm_matrix(a, n, n, lda);
  const auto bv = ucf::usm_matrix(b, n, nrhs, ldb);
  // Matrix views take dimensions in elements, but this vector view takes bytes, hence the scaling
  // by sizeof(T).
  const auto sv = ucf::usm_vector(scratchpad, ucf::detail::wrapping_product(scratchpad_size, sizeof(T)));
  // Two arguments follow the scratchpad size: the caller's events go in the first, and the last
  // stays empty for this single solve. Swapping them would pass the dependencies in the wrong
  // parameter.
  return ucf::potrs<T, ucf::api::usm>(queue, upper_lower, n, nrhs, av, lda, bv, ldb, sv, scratchpad_size, deps, {});
}

}  // namespace

#define QORV_POTRS_USM(T, R, p)                                                                                    \
  sycl::event potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const T* a,           \
                    std::int64_t lda, T* b, std::int64_t ldb, T* scratchpad, std::int64_t scratchpad_size,         \
                    const std::vector<sycl::event>& deps) {                                                        \
    return potrs_usm(queue, upper_lower, n, nrhs, a, lda, b, ldb, scratchpad, scratchpad_size, deps);              \
  }
QORV_INSTANTIATE(QORV_POTRS_USM)
#undef QORV_POTRS_USM

}  // namespace tavrin::qorv::lapack
