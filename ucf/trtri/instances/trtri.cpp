// The triangular inverse trtri for the four element types: the public USM and buffer functions and
// the scratchpad query, and the front, dispatchers and query of the ucf layer behind them.
#include <tavrin/qorv/lapack/trtri.hpp>

#include "../front.hpp"

namespace tavrin::qorv::lapack {

namespace ucf {
// The macro names the templates unqualified, so it has to expand inside namespace ucf. The public
// overloads below link against these instances, in which the front exists for both memory models.
QORV_INSTANTIATE(QORV_UCF_TRTRI)
}  // namespace ucf

// The query answers 1 for every valid input, n = 0 included: one element of even the smallest
// type, float, has the four bytes of the info word. Query mode makes a bad lda argument 5 instead
// of 6, as there is no matrix argument before it.
template <typename T, void*>
std::int64_t trtri_scratchpad_size(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, std::int64_t lda) {
  return ucf::trtri_scratchpad_size<T>(queue, uplo, diag, n, lda, param_check::query);
}

// The work is complete on return, so the event is default-constructed and carries nothing to wait
// for. A singular matrix is reported by an exception, not through the event.
sycl::event trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, float* a, std::int64_t lda,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    // Only the element type is spelled out; the memory model is deduced from av and sv, which must
    // therefore agree on it.
    return ucf::trtri<float>(queue, uplo, diag, n, av, lda, sv, scratchpad_size, deps);
  });
}
// Without a dependency list or a returned event, an empty list goes to the front and its event is
// dropped; errors still reach the caller as exceptions.
void trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size) {
  ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::trtri<float>(queue, uplo, diag, n, av, lda, sv, scratchpad_size, {});
  });
}

sycl::event trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, double* a, std::int64_t lda,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::trtri<double>(queue, uplo, diag, n, av, lda, sv, scratchpad_size, deps);
  });
}
void trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size) {
  ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::trtri<double>(queue, uplo, diag, n, av, lda, sv, scratchpad_size, {});
  });
}

// A complex diagonal element counts as zero only when both parts are zero: 0+1i is inverted to
// 0-1i.
sycl::event trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::trtri<std::complex<float>>(queue, uplo, diag, n, av, lda, sv, scratchpad_size, deps);
  });
}
void trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, sycl::buffer<std::complex<float>>& a,
           std::int64_t lda, sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size) {
  ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::trtri<std::complex<float>>(queue, uplo, diag, n, av, lda, sv, scratchpad_size, {});
  });
}

// When the singular exception arrives, the matrix may already be partly overwritten. On a GPU with
// n = 64 and a zero only at A(33,33), the first block of 32 is still inverted and 33 is reported.
sycl::event trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::trtri<std::complex<double>>(queue, uplo, diag, n, av, lda, sv, scratchpad_size, deps);
  });
}
void trtri(sycl::queue& queue, uplo uplo, diag diag, std::int64_t n, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size) {
  ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::trtri<std::complex<double>>(queue, uplo, diag, n, av, lda, sv, scratchpad_size, {});
  });
}

#define QORV_TRTRI_QUERY(T, R, p) \
  template std::int64_t trtri_scratchpad_size<T, nullptr>(sycl::queue&, uplo, diag, std::int64_t, std::int64_t);
// The nullptr argument is part of the instance's identity, so callers must use the same value to
// link.
QORV_INSTANTIATE(QORV_TRTRI_QUERY)
#undef QORV_TRTRI_QUERY

}  // namespace tavrin::qorv::lapack
