// laset_batch_sycl over grouped batches for the four element types, each overload written out, its body
// one call of the template.
#include "../laset_batch_group.hpp"

namespace tavrin::qorv::lapack::internal {

// The element type of a picks the overload, and alpha and beta must already be arrays of that same
// type. The const in float* const* protects the table of matrix pointers, not the matrices, which
// are written. By the usual grouped layout, group_count = 2 with group_sizes {3, 5} means 8
// pointers in a, while m, n and lda hold 2 entries.
sycl::event laset_batch_sycl(sycl::queue& queue, const char* uplo, const long* m, const long* n, const float* alpha,
                             const float* beta, float* const* a, const long* lda, long group_count,
                             const long* group_sizes, long* info, const std::vector<sycl::event>& deps) {
  // The plan is a temporary that lives until this return statement ends, so work still running
  // behind the returned event must not refer to it. It is built from the shapes and the group
  // count without group_sizes, so it cannot depend on how many matrices a group holds.
  return lu::laset_batch_sycl_impl<float>(laset_batch_plan(queue, m, n, group_count), queue, uplo, m, n, alpha, beta, a, lda, group_count, group_sizes, info, deps);
}

sycl::event laset_batch_sycl(sycl::queue& queue, const char* uplo, const long* m, const long* n, const double* alpha,
                             const double* beta, double* const* a, const long* lda, long group_count,
                             const long* group_sizes, long* info, const std::vector<sycl::event>& deps) {
  return lu::laset_batch_sycl_impl<double>(laset_batch_plan(queue, m, n, group_count), queue, uplo, m, n, alpha, beta, a, lda, group_count, group_sizes, info, deps);
}

// A const float* does not convert to a const std::complex<float>*, so real constants must be
// widened into a complex array by the caller.
sycl::event laset_batch_sycl(sycl::queue& queue, const char* uplo, const long* m, const long* n,
                             const std::complex<float>* alpha, const std::complex<float>* beta,
                             std::complex<float>* const* a, const long* lda, long group_count, const long* group_sizes,
                             long* info, const std::vector<sycl::event>& deps) {
  return lu::laset_batch_sycl_impl<std::complex<float>>(laset_batch_plan(queue, m, n, group_count), queue, uplo, m, n, alpha, beta, a, lda, group_count, group_sizes,
                                                    info, deps);
}

sycl::event laset_batch_sycl(sycl::queue& queue, const char* uplo, const long* m, const long* n,
                             const std::complex<double>* alpha, const std::complex<double>* beta,
                             std::complex<double>* const* a, const long* lda, long group_count, const long* group_sizes,
                             long* info, const std::vector<sycl::event>& deps) {
  return lu::laset_batch_sycl_impl<std::complex<double>>(laset_batch_plan(queue, m, n, group_count), queue, uplo, m, n, alpha, beta, a, lda, group_count, group_sizes,
                                                     info, deps);
}

// The planned form, which the grouped batched inverse calls on its front's plan.
#define QORV_LASET_BATCH_GROUP_PLANNED(T, R, p)                                                                 \
  template sycl::event lu::laset_batch_sycl_impl<T>(const laset_batch_plan& plan, sycl::queue& queue,             \
                                                    const char* uplo, const long* m, const long* n, const T* alpha, \
                                                    const T* beta, T* const* a, const long* lda, long group_count,  \
                                                    const long* group_sizes, long* info,                          \
                                                    const std::vector<sycl::event>& deps);
// Explicit instantiation emits the template for callers in other translation units that see only
// its declaration. The macro body uses T alone, but R and p must stay because QORV_INSTANTIATE
// passes three arguments.
QORV_INSTANTIATE(QORV_LASET_BATCH_GROUP_PLANNED)
#undef QORV_LASET_BATCH_GROUP_PLANNED

}  // namespace tavrin::qorv::lapack::internal
