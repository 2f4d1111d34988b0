// Joining a list of events into one event. Each joiner submits one command group that does
// nothing but depend on the list, so its event completes only after every event of the list; an
// empty list is submitted like any other. None of them looks at the queue's device. Also the wait
// that host code on the calling thread needs before it touches memory earlier work may write.
#pragma once

#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/export.hpp>

namespace tavrin::qorv::lapack {

namespace utility {
// Newer layer: an empty single task after the list (the queue's single_task shortcut).
QORV_EXPORT sycl::event fold(sycl::queue& queue, const std::vector<sycl::event>& deps);
}  // namespace utility

namespace internal {
namespace usm {
namespace {

// Internal USM layer: an empty device kernel after the list; the start and the end of kernel chains
// and the result of a call with nothing to do.
[[maybe_unused]] sycl::event coalesce(sycl::queue& queue, const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.single_task([] {});
  });
}

}  // namespace
}  // namespace usm

namespace {

// Front ends: an empty host task after the list.
[[maybe_unused]] sycl::event fold_events(sycl::queue& queue, const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.host_task([] {});
  });
}

// As above; a null list submits nothing and gives a (complete) default-constructed event.
[[maybe_unused]] sycl::event fold_events(sycl::queue& queue, const std::vector<sycl::event>* deps) {
  if (deps == nullptr) return sycl::event();
  return fold_events(queue, *deps);
}

}  // namespace

// Blocks the calling thread until deps have completed and, on an in-order queue, every command
// submitted to it before this call: that work precedes the call without an event, and host code
// run next on memory it may write must not start earlier. The in-order case waits for an empty
// host task submitted after deps; otherwise each event of deps is waited for.
inline void wait_for_earlier_work(sycl::queue& queue, const std::vector<sycl::event>& deps) {
  if (queue.is_in_order()) {
    queue
        .submit([&](sycl::handler& h) {
          h.depends_on(deps);
          h.host_task([] {});
        })
        .wait();
    return;
  }
  for (sycl::event e : deps) e.wait();
}

}  // namespace internal
}  // namespace tavrin::qorv::lapack
