// Q generation and Q application of std::complex<float>: the public unmqr and ungqr overloads and their
// queries, and every layer they reach.
#include "../front.hpp"

// Builds Q generation and Q application for single-precision complex numbers. The macro line
// instantiates the layers for this element type; the functions after it are thin non-template
// overloads, one for USM pointers and one for buffers per operation, that pass their arguments
// unchanged to public_apply or public_generate. The two scratchpad queries are templates, so they
// are instantiated explicitly at the end.
QORV_INSTANTIATE_C(QORV_ORTHOGONAL)

namespace tavrin::qorv::lapack {

// The side decides the order of Q: m for left, n for right, and a holds k reflector columns of
// that length. With m = 100, n = 20 and k = 10, a is 100 x 10 on the left but 20 x 10 on the
// right, while c is 100 x 20 either way.
sycl::event unmqr(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const std::complex<float>* a, std::int64_t lda, const std::complex<float>* tau,
                  std::complex<float>* c, std::int64_t ldc, std::complex<float>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::orth::public_apply<std::complex<float>>(queue, s, trans, m, n, k, a, lda, tau, c, ldc, scratchpad,
                                                      scratchpad_size, deps);
}

void unmqr(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<std::complex<float>>& a, std::int64_t lda, sycl::buffer<std::complex<float>>& tau,
           sycl::buffer<std::complex<float>>& c, std::int64_t ldc, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size) {
  ucf::orth::public_apply<std::complex<float>>(queue, s, trans, m, n, k, a, lda, tau, c, ldc, scratchpad,
                                               scratchpad_size);
}

sycl::event ungqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, std::complex<float>* a,
                  std::int64_t lda, const std::complex<float>* tau, std::complex<float>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::orth::public_generate<std::complex<float>>(queue, m, n, k, a, lda, tau, scratchpad, scratchpad_size,
                                                         deps);
}

void ungqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<std::complex<float>>& a,
           std::int64_t lda, sycl::buffer<std::complex<float>>& tau, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size) {
  ucf::orth::public_generate<std::complex<float>>(queue, m, n, k, a, lda, tau, scratchpad, scratchpad_size);
}

template std::int64_t unmqr_scratchpad_size<std::complex<float>>(sycl::queue&, side, transpose, std::int64_t,
                                                                 std::int64_t, std::int64_t, std::int64_t,
                                                                 std::int64_t);
// The nullptr fills a second, non-type template parameter, which belongs to the specialization's
// identity, so it has to be spelled as the template declares it.
template std::int64_t ungqr_scratchpad_size<std::complex<float>, nullptr>(sycl::queue&, std::int64_t, std::int64_t,
                                                                          std::int64_t, std::int64_t);

}  // namespace tavrin::qorv::lapack
