// The event joiner of the newer routines, shared by the whole library.
#include <qorv/events.hpp>

namespace tavrin::qorv::lapack::utility {

sycl::event fold(sycl::queue& queue, const std::vector<sycl::event>& deps) { return queue.single_task(deps, [] {}); }

}  // namespace tavrin::qorv::lapack::utility
