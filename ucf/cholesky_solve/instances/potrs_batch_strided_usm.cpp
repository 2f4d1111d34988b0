// Public strided potrs_batch on USM for the four element types.
#include <tavrin/qorv/lapack/potrs.hpp>

#include "../potrs_batch.hpp"

namespace tavrin::qorv::lapack {

// Provides the strided batch solve on USM pointers, with all systems of one call sharing
// upper_lower, n, nrhs and the leading dimensions. Each overload passes its arguments on to
// ucf::public_potrs_batch and returns the resulting event. USM has no dependency tracking of its
// own, so deps and that event are what order the solve against other work.
sycl::event potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const float* a,
                        std::int64_t lda, std::int64_t stride_a, float* b, std::int64_t ldb, std::int64_t stride_b,
                        std::int64_t batch_size, float* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  // System i starts at a + i * stride_a and b + i * stride_b, in elements. With stride_a = 16, the
  // factor of system 3 starts 48 elements into a.
  return ucf::public_potrs_batch(queue, upper_lower, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size,
                                 scratchpad, scratchpad_size, deps);
}

sycl::event potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const double* a,
                        std::int64_t lda, std::int64_t stride_a, double* b, std::int64_t ldb, std::int64_t stride_b,
                        std::int64_t batch_size, double* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  // deps must name the work that still writes a or b, such as the factorization that produces a;
  // dropping it here would let the solve read a half-written factor.
  return ucf::public_potrs_batch(queue, upper_lower, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size,
                                 scratchpad, scratchpad_size, deps);
}

sycl::event potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                        const std::complex<float>* a, std::int64_t lda, std::int64_t stride_a, std::complex<float>* b,
                        std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                        std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return ucf::public_potrs_batch(queue, upper_lower, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size,
                                 scratchpad, scratchpad_size, deps);
}

sycl::event potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                        const std::complex<double>* a, std::int64_t lda, std::int64_t stride_a, std::complex<double>* b,
                        std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                        std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  // The memory behind a, b and scratchpad has to stay allocated until the returned event
  // completes, because a USM pointer does not keep its allocation alive.
  return ucf::public_potrs_batch(queue, upper_lower, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size,
                                 scratchpad, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
