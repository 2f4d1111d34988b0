// The public gesvd, buffer form, for the four types.
#include "../gesvd.hpp"

namespace tavrin::qorv::lapack {

// Exposes the singular value decomposition on SYCL buffers as four non-template overloads, each
// handing its arguments on in the same order to one internal::svd_front template. Non-const buffer
// references bind only to the exact element type, so a, s, u, vt and scratchpad together fix the
// overload, and a mix of float and double does not compile. No event comes back; SYCL orders later
// work on these buffers through their accessors.
void gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n, sycl::buffer<float, 1>& a,
           std::int64_t lda, sycl::buffer<float, 1>& s, sycl::buffer<float, 1>& u, std::int64_t ldu,
           sycl::buffer<float, 1>& vt, std::int64_t ldvt, sycl::buffer<float, 1>& scratchpad,
           std::int64_t scratchpad_size) {
  internal::svd_front::gesvd<float>(queue, jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, scratchpad, scratchpad_size);
}

// jobu and jobvt have the same enum type and stand side by side, so a swap would compile silently;
// keep jobu, which goes with u, ahead of jobvt, which goes with vt.
void gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n, sycl::buffer<double, 1>& a,
           std::int64_t lda, sycl::buffer<double, 1>& s, sycl::buffer<double, 1>& u, std::int64_t ldu,
           sycl::buffer<double, 1>& vt, std::int64_t ldvt, sycl::buffer<double, 1>& scratchpad,
           std::int64_t scratchpad_size) {
  internal::svd_front::gesvd<double>(queue, jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, scratchpad,
                                     scratchpad_size);
}

// Singular values are real even for a complex matrix, so s holds float while u, vt and scratchpad
// follow the element type of a.
void gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n,
           sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda, sycl::buffer<float, 1>& s,
           sycl::buffer<std::complex<float>, 1>& u, std::int64_t ldu, sycl::buffer<std::complex<float>, 1>& vt,
           std::int64_t ldvt, sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::svd_front::gesvd<std::complex<float>>(queue, jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, scratchpad,
                                                  scratchpad_size);
}

void gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n,
           sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda, sycl::buffer<double, 1>& s,
           sycl::buffer<std::complex<double>, 1>& u, std::int64_t ldu, sycl::buffer<std::complex<double>, 1>& vt,
           std::int64_t ldvt, sycl::buffer<std::complex<double>, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::svd_front::gesvd<std::complex<double>>(queue, jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, scratchpad,
                                                   scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
