// Grouped getrs_batch instances for complex_double: the front, the roads and kernels, the public overload and the query.
#include "../getrs_batch_group.hpp"

namespace tavrin::qorv::lapack {

sycl::event getrs_batch(sycl::queue& queue, const transpose* trans, const std::int64_t* n, const std::int64_t* nrhs,
                        const std::complex<double>* const* a_ptrs, const std::int64_t* lda,
                        const std::int64_t* const* ipiv_ptrs, std::complex<double>** b_ptrs, const std::int64_t* ldb,
                        std::int64_t group_count, const std::int64_t* group_sizes, std::complex<double>* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::public_getrs_batch<std::complex<double>>(queue, trans, n, nrhs, a_ptrs, lda, ipiv_ptrs, b_ptrs, ldb,
                                                       group_count, group_sizes, scratchpad, scratchpad_size, deps);
}

template std::int64_t getrs_batch_scratchpad_size<std::complex<double>, nullptr>(
    sycl::queue&, const transpose*, const std::int64_t*, const std::int64_t*, const std::int64_t*, const std::int64_t*,
    std::int64_t, const std::int64_t*);

// The portable grouped interchanges: the reference entry of the road table, for every architecture.
namespace {
const internal::road_registration<internal::laswp_batch_group_roads, std::complex<double>> zlaswp_batch_group_ref_road{
    {internal::road::reference, internal::any_arch, "laswp_batch_group_ref", nullptr,
     {&ucf::getrs_group::laswp_batch_group_ref<std::complex<double>>}}};
}  // namespace

}  // namespace tavrin::qorv::lapack
