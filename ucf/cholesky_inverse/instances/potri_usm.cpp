// Public USM potri for the four element types.
#include <tavrin/qorv/lapack/potri.hpp>

#include "../potri.hpp"

namespace tavrin::qorv::lapack {

// Inverts a matrix from its Cholesky factor in USM memory, overwriting the factor's triangle. The
// pointers become views, and the shared front runs the work after deps. The call blocks: the
// dispatcher reads the info word after the last kernel, so the result is in place on return. If a
// stage throws, the queue is drained first, so the caller may then free the matrix.
sycl::event potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, float* a, std::int64_t lda, float* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::potri<float>(queue, upper_lower, n, av, lda, sv, scratchpad_size, deps);
  });
}

sycl::event potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, double* a, std::int64_t lda, double* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    // A zero in the second diagonal element gives info 2 and an error naming element (2,2); on a
    // GPU both stages are already submitted by then.
    return ucf::potri<double>(queue, upper_lower, n, av, lda, sv, scratchpad_size, deps);
  });
}

sycl::event potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::potri<std::complex<float>>(queue, upper_lower, n, av, lda, sv, scratchpad_size, deps);
  });
}

sycl::event potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // With n = 3 and lda = 5 the matrix spans 3 + 2 * 5 = 13 elements.
  return ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::potri<std::complex<double>>(queue, upper_lower, n, av, lda, sv, scratchpad_size, deps);
  });
}

}  // namespace tavrin::qorv::lapack
