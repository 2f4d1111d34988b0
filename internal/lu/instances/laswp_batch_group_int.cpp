// laswp_batch_sycl over grouped batches for the four element types, each overload written out, its body
// one call of the reference template.
#include "../laswp_batch_group.hpp"

namespace tavrin::qorv::lapack::internal {

// Architecture code 6 has an explicit-SIMD form for calls whose groups all interchange forward,
// which this library does not carry yet: every call takes the reference kernels.
sycl::event laswp_batch_sycl(sycl::queue& queue, const long* n, float* const* a, const long* lda, const long* k1,
                             const long* k2, const long* const* ipiv, const long* incx, long group_count,
                             const long* group_sizes, long* info, const std::vector<sycl::event>& deps) {
  return ref::laswp_batch_sycl<float>(queue, n, a, lda, lda, k1, k2, ipiv, incx, group_count, group_sizes, deps);
}

sycl::event laswp_batch_sycl(sycl::queue& queue, const long* n, double* const* a, const long* lda, const long* k1,
                             const long* k2, const long* const* ipiv, const long* incx, long group_count,
                             const long* group_sizes, long* info, const std::vector<sycl::event>& deps) {
  return ref::laswp_batch_sycl<double>(queue, n, a, lda, lda, k1, k2, ipiv, incx, group_count, group_sizes, deps);
}

sycl::event laswp_batch_sycl(sycl::queue& queue, const long* n, std::complex<float>* const* a, const long* lda,
                             const long* k1, const long* k2, const long* const* ipiv, const long* incx,
                             long group_count, const long* group_sizes, long* info,
                             const std::vector<sycl::event>& deps) {
  return ref::laswp_batch_sycl<std::complex<float>>(queue, n, a, lda, lda, k1, k2, ipiv, incx, group_count,
                                                    group_sizes, deps);
}

sycl::event laswp_batch_sycl(sycl::queue& queue, const long* n, std::complex<double>* const* a, const long* lda,
                             const long* k1, const long* k2, const long* const* ipiv, const long* incx,
                             long group_count, const long* group_sizes, long* info,
                             const std::vector<sycl::event>& deps) {
  return ref::laswp_batch_sycl<std::complex<double>>(queue, n, a, lda, lda, k1, k2, ipiv, incx, group_count,
                                                     group_sizes, deps);
}

// The kernels with the rows a pivot may name given apart from lda (include/qorv/laswp.hpp).
#define QORV_LASWP_BATCH_GROUP(T, R, p)                                                                             \
  template sycl::event ref::laswp_batch_sycl<T>(sycl::queue& queue, const long* n, T* const* a, const long* lda,   \
                                                const long* m, const long* k1, const long* k2,                     \
                                                const long* const* ipiv, const long* incx, long group_count,       \
                                                const long* group_sizes, const std::vector<sycl::event>& deps);
QORV_INSTANTIATE(QORV_LASWP_BATCH_GROUP)
#undef QORV_LASWP_BATCH_GROUP

}  // namespace tavrin::qorv::lapack::internal
