// Public strided potrs_batch on buffers for the four element types.
#include <tavrin/qorv/lapack/potrs.hpp>

#include "../potrs_batch.hpp"

namespace tavrin::qorv::lapack {

// Gives the strided batch solve on SYCL buffers its non-template entry points, each handing its
// arguments to ucf::public_potrs_batch. The element type comes from the three buffers, and one
// stride per operand replaces the pointer lists of a grouped call. There are no dependency events
// and none is returned, as the runtime orders buffer work by the accesses it declares.
void potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<float>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<float>& b, std::int64_t ldb,
                 std::int64_t stride_b, std::int64_t batch_size, sycl::buffer<float>& scratchpad,
                 std::int64_t scratchpad_size) {
  // Buffers go by reference, so the template sees the caller's own objects and their dependency
  // tracking stays in force.
  ucf::public_potrs_batch(queue, upper_lower, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size, scratchpad,
                          scratchpad_size);
}

void potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<double>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<double>& b, std::int64_t ldb,
                 std::int64_t stride_b, std::int64_t batch_size, sycl::buffer<double>& scratchpad,
                 std::int64_t scratchpad_size) {
  // Strides count elements, not bytes: with stride_b = 12, system 2 of b begins at element 24. A
  // system spans at most ldb * nrhs elements, so ldb = 4 and nrhs = 2 stay apart from a stride of
  // 8 upwards.
  ucf::public_potrs_batch(queue, upper_lower, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size, scratchpad,
                          scratchpad_size);
}

void potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                 sycl::buffer<std::complex<float>>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::complex<float>>& b, std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                 sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size) {
  ucf::public_potrs_batch(queue, upper_lower, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size, scratchpad,
                          scratchpad_size);
}

void potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                 sycl::buffer<std::complex<double>>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::complex<double>>& b, std::int64_t ldb, std::int64_t stride_b,
                 std::int64_t batch_size, sycl::buffer<std::complex<double>>& scratchpad,
                 std::int64_t scratchpad_size) {
  // With nothing returned, a caller that needs the result can take a host accessor on b, which
  // waits for the work writing it.
  ucf::public_potrs_batch(queue, upper_lower, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size, scratchpad,
                          scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
