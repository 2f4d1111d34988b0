// Grouped batched inverse in place: the four element types.
// Each entry builds the call's plan and hands it down.
#include "../getri_batch.hpp"

namespace tavrin::qorv::lapack::internal {

// Pairs each call with one plan and passes the matrix arguments through. The four overloads differ
// only in element type, so the types of a and work select among them. Group g holds group_sizes[g]
// matrices that share the order n[g] and the leading dimension lda[g], while a, ipiv and work are
// arrays of pointers. The inverse replaces the factors that a points to, which is why a is not
// const here although ipiv is. The explicit instantiations at the end emit the same template for
// callers that bring a plan of their own.
sycl::event getri_batch_sycl(sycl::queue& queue, const long* n, float** a, const long* lda, const long* const* ipiv,
                             float** work, long work_size, long group_count, const long* group_sizes, long* info,
                             const std::vector<sycl::event>& deps) {
  // The plan is a temporary bound to a const reference: it lives until getri_group returns and no
  // longer. Work that outlives the call, such as a submitted kernel, has to carry copies of what
  // it needs from the plan.
  return batch_inverse::getri_group<float>(batch_inverse_group_plan(queue, n, group_count), queue, n, a, lda, ipiv,
                                           work, group_count, group_sizes, info, deps);
}

sycl::event getri_batch_sycl(sycl::queue& queue, const long* n, double** a, const long* lda, const long* const* ipiv,
                             double** work, long work_size, long group_count, const long* group_sizes, long* info,
                             const std::vector<sycl::event>& deps) {
  // The plan is complete before getri_group is entered, so if its construction throws, nothing of
  // the inverse has been submitted.
  return batch_inverse::getri_group<double>(batch_inverse_group_plan(queue, n, group_count), queue, n, a, lda, ipiv,
                                            work, group_count, group_sizes, info, deps);
}

sycl::event getri_batch_sycl(sycl::queue& queue, const long* n, std::complex<float>** a, const long* lda,
                             const long* const* ipiv, std::complex<float>** work, long work_size, long group_count,
                             const long* group_sizes, long* info, const std::vector<sycl::event>& deps) {
  // n and group_count go both to the plan and to the inverse, and must be the same pair in both
  // places; group_sizes goes to the inverse alone.
  return batch_inverse::getri_group<std::complex<float>>(batch_inverse_group_plan(queue, n, group_count), queue, n, a,
                                                         lda, ipiv, work, group_count, group_sizes, info, deps);
}

sycl::event getri_batch_sycl(sycl::queue& queue, const long* n, std::complex<double>** a, const long* lda,
                             const long* const* ipiv, std::complex<double>** work, long work_size, long group_count,
                             const long* group_sizes, long* info, const std::vector<sycl::event>& deps) {
  return batch_inverse::getri_group<std::complex<double>>(batch_inverse_group_plan(queue, n, group_count), queue, n, a,
                                                          lda, ipiv, work, group_count, group_sizes, info, deps);
}

// Emits getri_group<float> in this object file, so that other sources can link to it. The
// parameter list has to match the template's exactly: after a signature change there, these
// instantiations stop compiling until they are changed too.
template sycl::event batch_inverse::getri_group<float>(const batch_inverse_group_plan& plan, sycl::queue& queue,
                                                       const long* n, float** a, const long* lda,
                                                       const long* const* ipiv, float** work, long group_count,
                                                       const long* group_sizes, long* info,
                                                       const std::vector<sycl::event>& deps);
template sycl::event batch_inverse::getri_group<double>(const batch_inverse_group_plan& plan, sycl::queue& queue,
                                                        const long* n, double** a, const long* lda,
                                                        const long* const* ipiv, double** work, long group_count,
                                                        const long* group_sizes, long* info,
                                                        const std::vector<sycl::event>& deps);
template sycl::event batch_inverse::getri_group<std::complex<float>>(
    const batch_inverse_group_plan& plan, sycl::queue& queue, const long* n, std::complex<float>** a, const long* lda,
    const long* const* ipiv, std::complex<float>** work, long group_count, const long* group_sizes, long* info,
    const std::vector<sycl::event>& deps);
template sycl::event batch_inverse::getri_group<std::complex<double>>(
    const batch_inverse_group_plan& plan, sycl::queue& queue, const long* n, std::complex<double>** a, const long* lda,
    const long* const* ipiv, std::complex<double>** work, long group_count, const long* group_sizes, long* info,
    const std::vector<sycl::event>& deps);

}  // namespace tavrin::qorv::lapack::internal
