// What the batch loops over single-matrix routines share: overflow-safe stride arithmetic, the
// extent test of a strided buffer operand, one problem run inside the failure record, the loops
// over a strided or a grouped batch, and the verbose frame around them.
#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/frame.hpp>
#include <qorv/ucf.hpp>

#include "batch_failures.hpp"

namespace tavrin::qorv::lapack::ucf::detail {

// The transpose a single routine of T is handed: the real types take conjtrans as trans.
template <typename T>
transpose handed_trans(transpose tr) {
  return !is_complex_v<T> && tr == transpose::conjtrans ? transpose::trans : tr;
}

// stride < a * b for a, b >= 0, without overflow: a product past the 64-bit range exceeds any stride.
inline bool below_product(std::int64_t stride, std::int64_t a, std::int64_t b) {
  return stride < utility::checked_product(a, b);
}

// Whether the routine's a and b hold memory; the queries have no such operands and pass null.
struct operands_present {
  bool a, b;
};

// a + b for the size words of views built from unchecked arguments: wraps instead of overflowing.
inline std::int64_t wrapping_sum(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

// Bytes of the pointer arrays of a grouped batch (8 per problem of all groups), the size word of
// their views: 0 without groups or without the sizes (the loop reports the latter); unchecked
// sizes wrap.
inline std::int64_t pointer_array_bytes(std::int64_t group_count, const std::int64_t* group_sizes) {
  std::int64_t total = 0;
  if (group_sizes != nullptr)
    for (std::int64_t g = 0; g < group_count; ++g) total = wrapping_sum(total, group_sizes[g]);
  return wrapping_product(8, total);
}

// Elements a rows x cols matrix with leading dimension ld reaches from its first element (saturating, so a
// footprint past 64 bits never fits).
using utility::footprint;

// Whether offset + (count - 1) * stride + last stays within 64 bits and at most `length`: the end
// of the last of count operands of `last` elements each. Checked arguments keep every factor
// non-negative, so the only hazard is overflow, which counts as too long.
inline bool reaches_within(std::int64_t offset, std::int64_t stride, std::int64_t count, std::int64_t last,
                           std::int64_t length) {
  if (count == 0 || last == 0) return true;
  const std::int64_t end = utility::checked_sum(offset, utility::batch_footprint(last, stride, count));
  return end != utility::impossible_size && end <= length;
}

// Whether the strided operands of a batch stay addressable: for USM only the offsets i * stride,
// whose byte addresses must stay within 64 bits too (nothing tells the extent of an allocation),
// for a buffer view also its element count.
template <typename T, api M>
bool strided_fits(const mem<T, M, 1>& view, std::int64_t stride, std::int64_t count, std::int64_t last) {
  if constexpr (M == api::usm) {
    return reaches_within(0, stride, count, last, INT64_MAX / static_cast<std::int64_t>(sizeof(T)));
  } else {
    const auto bytes = static_cast<std::int64_t>(view.storage->size());
    return reaches_within(view.offset, stride, count, last, bytes / static_cast<std::int64_t>(sizeof(T)));
  }
}

// Runs problem `id` and waits for its event. A library error of the call or of the wait is recorded
// under `id` and the batch goes on; the slot then keeps what it held.
template <typename Submit>
void run_problem(detail::failures& failures, std::int64_t id, sycl::event& slot, Submit&& submit) {
  failures.attempt(id, [&] {
    slot = std::forward<Submit>(submit)();
    slot.wait();
  });
}

// The problems of a strided batch, in order, after deps (which the caller's verbose start has
// waited for; a batch too large for the host's bookkeeping ends in host_bad_alloc under `name`, before
// the first problem): `submit(i)` submits problem i and returns its event, waited for before the next.
// Recorded failures become one batch_error named `name`; otherwise the join of the problems.
template <typename Submit>
sycl::event for_each_strided(sycl::queue& queue, std::int64_t batch_size, const char* name, Submit&& submit) {
  std::vector<sycl::event> events = utility::host_slots<sycl::event>(name, batch_size);
  detail::failures failures;
  for (std::int64_t i = 0; i < batch_size; ++i) run_problem(failures, i, events[i], [&] { return submit(i); });
  failures.throw_if_any(name);
  return utility::fold(queue, events);
}

// begin() of one group: its host copy of a device pointer array that no host memory holds ends in
// host_bad_alloc under `name`, as the group's other bookkeeping does.
template <typename Begin>
auto prepare_group(const char* name, Begin&& begin) {
  try {
    return begin();
  } catch (const std::bad_alloc&) {
    throw host_bad_alloc("lapack", name);
  } catch (const std::length_error&) {
    throw host_bad_alloc("lapack", name);
  }
}

// The problems of a grouped batch, group after group, after deps (which the caller's verbose start
// has waited for; a group too large for the host's bookkeeping ends in host_bad_alloc under `name`).
// `begin(g, first, size)` prepares group g, whose problems are numbered from
// `first` across the batch, and returns the group's submitter: `submit(j, deps)` submits its problem
// j with the group's one dependency and returns the event, waited for before the next problem.
// Each group's events are joined and waited for. Recorded failures become one batch_error named
// `name` after the last group; otherwise the last join is returned (the join of deps without groups).
template <typename Begin>
sycl::event for_each_problem(sycl::queue& queue, const char* name, const std::vector<sycl::event>& deps,
                             std::int64_t group_count, const std::int64_t* group_sizes, Begin&& begin) {
  detail::failures failures;
  sycl::event running = utility::fold(queue, deps);
  std::int64_t first = 0;
  for (std::int64_t g = 0; g < group_count; ++g) {
    const std::int64_t size = group_sizes[g];
    const std::vector<sycl::event> group_deps{running};
    auto submit = prepare_group(name, [&] { return begin(g, first, size); });
    std::vector<sycl::event> events = utility::host_slots<sycl::event>(name, size);
    for (std::int64_t j = 0; j < size; ++j)
      run_problem(failures, first + j, events[j], [&] { return submit(j, group_deps); });
    running = utility::fold(queue, events);
    running.wait();
    first += size;
  }
  failures.throw_if_any(name);
  return running;
}

// What the frame of a batch front needs: the caller's queue and deps, the routine's name (argument
// errors, the batch_error, host_bad_alloc) and the name its verbose line starts with.
struct batch_call {
  sycl::queue& queue;
  const std::vector<sycl::event>& deps;
  const char* name;
  const char* line;
};

// The frame of every batch front: depth raised for the call and lowered on every exit, the verbose
// start waiting for deps in every mode (no pointer array is read before them), `run`, then the end
// and the line with `pairs`. An exception of `run`, the batch_error included, leaves without a line.
template <typename Run, typename... Pairs>
sycl::event timed_batch(const batch_call& call, Run&& run, const Pairs&... pairs) {
  return internal::timed_usm_call(call.queue, call.deps, internal::verbose_wait::always, call.line, run, pairs...);
}

// A strided batch inside the frame (for_each_strided).
template <typename Submit, typename... Pairs>
sycl::event timed_strided(const batch_call& call, std::int64_t batch_size, Submit&& submit, const Pairs&... pairs) {
  return timed_batch(
      call, [&] { return for_each_strided(call.queue, batch_size, call.name, submit); }, pairs...);
}

// A grouped batch inside the frame (for_each_problem).
template <typename Begin, typename... Pairs>
sycl::event timed_grouped(const batch_call& call, std::int64_t group_count, const std::int64_t* group_sizes,
                          Begin&& begin, const Pairs&... pairs) {
  return timed_batch(
      call, [&] { return for_each_problem(call.queue, call.name, call.deps, group_count, group_sizes, begin); },
      pairs...);
}

// The pointers of one group, readable on the host: the slice of `count` entries from `first`.
template <typename P, typename Q, sptr::is_usm U>
struct group_pointers {
  std::vector<Q> store;
  sptr::span<P, sptr::is_usm::no, 1> host;
  group_pointers(sycl::queue& queue, sptr::span<P, U, 1> all, std::int64_t first, std::int64_t count)
      : host(utility::make_host_accessible(queue, sptr::span<P, U, 1>{all.ptr, all.offset + first, all.size}, store,
                                           count)) {}
  P operator[](std::int64_t j) const { return host.addr()[j]; }
};

}  // namespace tavrin::qorv::lapack::ucf::detail
