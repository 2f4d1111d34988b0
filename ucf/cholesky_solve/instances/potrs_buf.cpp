// Public buffer potrs for the four element types, and the buffer single solve that the batches share.
#include <tavrin/qorv/lapack/potrs.hpp>

#include "../potrs.hpp"

namespace tavrin::qorv::lapack {

namespace ucf {
// Emits the buffer form of the single-solve front and wraps it in public overloads. The empty
// first argument turns the extern declaration of potrs.hpp into a definition. R and p go unused
// and only match the three arguments of the instantiation list.
#define QORV_UCF_POTRS_BUF(T, R, p) QORV_UCF_POTRS_INSTANCES(, T, api::buffer)
// This must stand inside ucf: there the unqualified potrs in the macro names the front template,
// not the public overloads. Without it, the extern declarations would leave users of the front
// with unresolved symbols.
QORV_INSTANTIATE(QORV_UCF_POTRS_BUF)
#undef QORV_UCF_POTRS_BUF
}  // namespace ucf

void potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<float>& a,
           std::int64_t lda, sycl::buffer<float>& b, std::int64_t ldb, sycl::buffer<float>& scratchpad,
           std::int64_t scratchpad_size) {
  // public_potrs views a as const elements, so the factor is only read although the parameter is a
  // plain buffer.
  ucf::public_potrs(queue, upper_lower, n, nrhs, a, lda, b, ldb, scratchpad, scratchpad_size);
}

void potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<double>& a,
           std::int64_t lda, sycl::buffer<double>& b, std::int64_t ldb, sycl::buffer<double>& scratchpad,
           std::int64_t scratchpad_size) {
  ucf::public_potrs(queue, upper_lower, n, nrhs, a, lda, b, ldb, scratchpad, scratchpad_size);
}

void potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
           sycl::buffer<std::complex<float>>& a, std::int64_t lda, sycl::buffer<std::complex<float>>& b,
           std::int64_t ldb, sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size) {
  ucf::public_potrs(queue, upper_lower, n, nrhs, a, lda, b, ldb, scratchpad, scratchpad_size);
}

void potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
           sycl::buffer<std::complex<double>>& a, std::int64_t lda, sycl::buffer<std::complex<double>>& b,
           std::int64_t ldb, sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size) {
  // Off the GPU this returns after the host task has finished, and an error of the host LAPACK is
  // thrown from here.
  ucf::public_potrs(queue, upper_lower, n, nrhs, a, lda, b, ldb, scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
