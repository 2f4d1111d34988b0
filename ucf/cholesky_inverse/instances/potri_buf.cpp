// Public buffer potri for the four element types: views of the caller's buffers (nothing is
// copied), then the front with no events; the runtime orders the work on the buffers.
#include <tavrin/qorv/lapack/potri.hpp>

#include "../potri.hpp"

namespace tavrin::qorv::lapack {

// Turns a Cholesky factor held in a buffer into the matching triangle of the inverse matrix, in
// place. Each overload has its buffers wrapped as views and passes them to the shared front, which
// checks the arguments and picks the GPU stages or the host LAPACK. The front's event is dropped,
// yet a zero diagonal element of the factor still reaches the caller as an exception, because the
// info word is read before the front returns.
void potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size) {
  ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::potri<float>(queue, upper_lower, n, av, lda, sv, scratchpad_size, {});
  });
}

void potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size) {
  ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    // The memory model is not named here: it is deduced from the views, which selects the buffer
    // dispatcher at compile time.
    return ucf::potri<double>(queue, upper_lower, n, av, lda, sv, scratchpad_size, {});
  });
}

void potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
           sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size) {
  ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::potri<std::complex<float>>(queue, upper_lower, n, av, lda, sv, scratchpad_size, {});
  });
}

void potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size) {
  ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::potri<std::complex<double>>(queue, upper_lower, n, av, lda, sv, scratchpad_size, {});
  });
}

}  // namespace tavrin::qorv::lapack
