// Public USM potrs for the four element types, and the USM single solve that the batches share.
#include <tavrin/qorv/lapack/potrs.hpp>

#include "../potrs.hpp"

namespace tavrin::qorv::lapack {

namespace ucf {
// Emits the USM form of the single-solve front, the definition behind the extern declarations in
// potrs.hpp, and wraps it in public overloads. They reach the front through public_potrs, which
// builds the operand views and the plan.
#define QORV_UCF_POTRS_USM(T, R, p) QORV_UCF_POTRS_INSTANCES(, T, api::usm)
QORV_INSTANTIATE(QORV_UCF_POTRS_USM)
#undef QORV_UCF_POTRS_USM
}  // namespace ucf

// a, b and scratchpad must agree on the element type, as public_potrs deduces T from all three.
sycl::event potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const float* a,
                  std::int64_t lda, float* b, std::int64_t ldb, float* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return ucf::public_potrs(queue, upper_lower, n, nrhs, a, lda, b, ldb, scratchpad, scratchpad_size, deps);
}

sycl::event potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const double* a,
                  std::int64_t lda, double* b, std::int64_t ldb, double* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // scratchpad_size counts elements; public_potrs multiplies it by sizeof(T), so 10 doubles make
  // an 80-byte view.
  return ucf::public_potrs(queue, upper_lower, n, nrhs, a, lda, b, ldb, scratchpad, scratchpad_size, deps);
}

sycl::event potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const std::complex<float>* a,
                  std::int64_t lda, std::complex<float>* b, std::int64_t ldb, std::complex<float>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // For complex elements the adjoint solve conjugates as well as transposes, whereas real types
  // use the plain transpose.
  return ucf::public_potrs(queue, upper_lower, n, nrhs, a, lda, b, ldb, scratchpad, scratchpad_size, deps);
}

sycl::event potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                  const std::complex<double>* a, std::int64_t lda, std::complex<double>* b, std::int64_t ldb,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // The event is that of the last step submitted. With n or nrhs zero nothing is solved and the
  // event only stands for deps.
  return ucf::public_potrs(queue, upper_lower, n, nrhs, a, lda, b, ldb, scratchpad, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
