// Grouped batched inverse out of place: the four element types.
// Each entry builds the call's plan and hands it down.
#include "../getri_batch.hpp"

namespace tavrin::qorv::lapack::internal {

// Reads the factors through a and writes each inverse to the matrix that ainv points to, with a
// leading dimension of its own in ldainv, so the factors are kept. All arrays indexed by group
// advance together: with group_sizes {2, 3}, pointers 0 and 1 use n[0], lda[0] and ldainv[0], and
// pointers 2 to 4 use index 1. Each overload adds only the plan, and the instantiations below
// serve callers that already have one.
sycl::event getri_oop_batch_sycl(sycl::queue& queue, const long* n, const float* const* a, const long* lda,
                                 const long* const* ipiv, float** ainv, const long* ldainv, long group_count,
                                 const long* group_sizes, long* info, const std::vector<sycl::event>& deps) {
  // As the plan is a temporary, it is destroyed at the end of this statement, while the returned
  // event may still be pending; nothing submitted may keep a reference to it.
  return batch_inverse::getri_oop_group<float>(batch_inverse_group_plan(queue, n, group_count), queue, n, a, lda, ipiv,
                                               ainv, ldainv, group_count, group_sizes, info, deps);
}

sycl::event getri_oop_batch_sycl(sycl::queue& queue, const long* n, const double* const* a, const long* lda,
                                 const long* const* ipiv, double** ainv, const long* ldainv, long group_count,
                                 const long* group_sizes, long* info, const std::vector<sycl::event>& deps) {
  // deps is handed down as it came, and the event of getri_oop_group is returned unchanged: no
  // waiting happens at this level.
  return batch_inverse::getri_oop_group<double>(batch_inverse_group_plan(queue, n, group_count), queue, n, a, lda, ipiv,
                                                ainv, ldainv, group_count, group_sizes, info, deps);
}

// The const on both pointer levels lets a caller pass a plain std::complex<float>** as a. C++
// allows that conversion only because the inner pointer is const as well; ainv stays non-const
// since its matrices are written.
sycl::event getri_oop_batch_sycl(sycl::queue& queue, const long* n, const std::complex<float>* const* a,
                                 const long* lda, const long* const* ipiv, std::complex<float>** ainv,
                                 const long* ldainv, long group_count, const long* group_sizes, long* info,
                                 const std::vector<sycl::event>& deps) {
  // This is the same specialisation that is instantiated explicitly below, so this entry and a
  // plan-taking caller run the same code and differ only in who builds the plan.
  return batch_inverse::getri_oop_group<std::complex<float>>(batch_inverse_group_plan(queue, n, group_count), queue, n,
                                                             a, lda, ipiv, ainv, ldainv, group_count, group_sizes, info,
                                                             deps);
}

sycl::event getri_oop_batch_sycl(sycl::queue& queue, const long* n, const std::complex<double>* const* a,
                                 const long* lda, const long* const* ipiv, std::complex<double>** ainv,
                                 const long* ldainv, long group_count, const long* group_sizes, long* info,
                                 const std::vector<sycl::event>& deps) {
  return batch_inverse::getri_oop_group<std::complex<double>>(batch_inverse_group_plan(queue, n, group_count), queue, n,
                                                              a, lda, ipiv, ainv, ldainv, group_count, group_sizes,
                                                              info, deps);
}

// The plan-taking form of the OpenMP entries.
template sycl::event batch_inverse::getri_oop_group<float>(const batch_inverse_group_plan& plan, sycl::queue& queue,
                                                           const long* n, const float* const* a, const long* lda,
                                                           const long* const* ipiv, float** ainv, const long* ldainv,
                                                           long group_count, const long* group_sizes, long* info,
                                                           const std::vector<sycl::event>& deps);
// The instances follow the element types of the entries above; a new element type needs both an
// entry and an instantiation if it is to be reachable in both ways.
template sycl::event batch_inverse::getri_oop_group<double>(const batch_inverse_group_plan& plan, sycl::queue& queue,
                                                            const long* n, const double* const* a, const long* lda,
                                                            const long* const* ipiv, double** ainv, const long* ldainv,
                                                            long group_count, const long* group_sizes, long* info,
                                                            const std::vector<sycl::event>& deps);
template sycl::event batch_inverse::getri_oop_group<std::complex<float>>(
    const batch_inverse_group_plan& plan, sycl::queue& queue, const long* n, const std::complex<float>* const* a,
    const long* lda, const long* const* ipiv, std::complex<float>** ainv, const long* ldainv, long group_count,
    const long* group_sizes, long* info, const std::vector<sycl::event>& deps);
// The name can be qualified with batch_inverse here because the enclosing namespace, internal,
// contains it; an explicit instantiation is not allowed from an unrelated namespace.
template sycl::event batch_inverse::getri_oop_group<std::complex<double>>(
    const batch_inverse_group_plan& plan, sycl::queue& queue, const long* n, const std::complex<double>* const* a,
    const long* lda, const long* const* ipiv, std::complex<double>** ainv, const long* ldainv, long group_count,
    const long* group_sizes, long* info, const std::vector<sycl::event>& deps);

}  // namespace tavrin::qorv::lapack::internal
