// The public sygvx, buffer form, for float and double.
#include "../generalized.hpp"

namespace tavrin::qorv::lapack {

// Solves for selected eigenvalues of a real symmetric pair a and b through
// expert_generalized_buffer. Nothing is returned, so the count in m and the results in w and z are
// read through the buffers, where a host accessor waits for pending writes. As in LAPACK, the
// first m entries of w are the ones that count.
void sygvx(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
           sycl::buffer<float, 1>& a, std::int64_t lda, sycl::buffer<float, 1>& b, std::int64_t ldb, float vl, float vu,
           std::int64_t il, std::int64_t iu, float abstol, sycl::buffer<std::int64_t, 1>& m, sycl::buffer<float, 1>& w,
           sycl::buffer<float, 1>& z, std::int64_t ldz, sycl::buffer<float, 1>& scratchpad,
           std::int64_t scratchpad_size) {
  internal::eigen::expert_generalized_buffer<float>(queue, itype, jobz, range, upper_lower, n, a, lda, b, ldb, vl, vu,
                                                    il, iu, abstol, m, w, z, ldz, scratchpad, scratchpad_size);
}

void sygvx(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
           sycl::buffer<double, 1>& a, std::int64_t lda, sycl::buffer<double, 1>& b, std::int64_t ldb, double vl,
           double vu, std::int64_t il, std::int64_t iu, double abstol, sycl::buffer<std::int64_t, 1>& m,
           sycl::buffer<double, 1>& w, sycl::buffer<double, 1>& z, std::int64_t ldz,
           sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size) {
  // Selection by value leaves out vl and includes vu: for eigenvalues 1, 2 and 3, vl = 1 and vu =
  // 3 find 2 and 3, so m becomes 2.
  internal::eigen::expert_generalized_buffer<double>(queue, itype, jobz, range, upper_lower, n, a, lda, b, ldb, vl, vu,
                                                     il, iu, abstol, m, w, z, ldz, scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
