// geinv_batch instances for complex_double: the front, the dispatch, the public overload and the query.
#include "../geinv_batch.hpp"

namespace tavrin::qorv::lapack {

// Passes the double-complex group batch straight on to the shared template body, so no argument is
// checked or changed here and the event returned is the one that body gives back.
sycl::event geinv_batch(sycl::queue& queue, const std::int64_t* n, std::complex<double>** a_ptrs,
                        const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes,
                        std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return ucf::geinv_detail::public_geinv_batch<std::complex<double>>(queue, n, a_ptrs, lda, group_count, group_sizes,
                                                                     scratchpad, scratchpad_size, deps);
}

// Emits the query's code in this translation unit, for callers that see only the template's
// declaration to link against. The parameter types must match that declaration exactly, or the
// instantiation does not compile.
template std::int64_t geinv_batch_scratchpad_size<std::complex<double>, nullptr>(sycl::queue&, const std::int64_t*,
                                                                                 const std::int64_t*, std::int64_t,
                                                                                 const std::int64_t*);

}  // namespace tavrin::qorv::lapack
