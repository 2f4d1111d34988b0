// The shape that every host-only routine shares (sytrf, hetrf, gerqf, orgbr/ungbr, orgtr/ungtr,
// ormrq/unmrq, ormtr/unmtr): no device algorithm exists, so a CPU device runs the host LAPACK on the
// caller's memory and every other device is refused. Helpers of the routine bodies in
// matrix_vector.hpp and apply_q.hpp: option characters, overflow-checked footprints, the device test,
// the host workspace answer, the argument checks common to all of them, and the one way the host
// routine reaches the operands.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/host_only.hpp>
#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/host_only.hpp>
#include <qorv/operand_regions.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack::ucf::host_only {

// ---- Option characters. A value outside the enumeration reaches the host routine as the empty
// string, so that the host routine itself reports that argument.

// The letter of a two-valued option: `zero` for its value 0, `one` for 1.
template <typename E>
const char* option_char(E e, const char* zero, const char* one) {
  const auto v = static_cast<std::uint8_t>(e);
  return v == 0 ? zero : v == 1 ? one : "";
}
inline const char* uplo_char(uplo u) { return option_char(u, "U", "L"); }
inline const char* side_char(side s) { return option_char(s, "L", "R"); }
inline const char* vect_char(generate g) { return option_char(g, "Q", "P"); }

// conjtrans is "T" for the real types; trans is passed as "T" for the complex types too, which
// their host routines refuse (they take "N" and "C").
template <typename T>
const char* trans_char(transpose t) {
  switch (static_cast<std::uint8_t>(t)) {
    case 0:
      return "N";
    case 1:
      return "T";
    case 3:
      return is_complex_v<T> ? "C" : "T";
    default:
      return "";
  }
}

// ---- Footprints.

// Whether a rows x cols operand with leading dimension ld can be addressed in bytes of T: a leading
// dimension whose footprint overflows describes no allocation and would make the host routine's own
// indexing overflow.
template <typename T>
bool fits(std::int64_t rows, std::int64_t cols, std::int64_t ld) {
  return utility::addressable<T>(utility::footprint(rows, cols, ld));
}

// ---- Views of the public overloads, offset 0, the caller's pointer as base and data.

// Matrices as every ucf front builds them; vectors counted in elements (wrapped_bytes: the front
// refuses counts whose byte size overflows before a size matters).
using ucf::usm_matrix;
template <typename T>
mem<T, api::usm, 1> usm_vector(T* p, std::int64_t count) {
  return ucf::usm_vector(p, wrapped_bytes(count, sizeof(T)));
}

template <typename T, typename E>
mem<T, api::buffer, 1> buffer_vector(sycl::buffer<E, 1>& b, std::int64_t count) {
  mem<T, api::buffer, 1> v(b, 0, 0);
  v.size = wrapped_bytes(count, sizeof(T));
  return v;
}

// ---- The road.

// Every host-only routine and its scratchpad query refuse a device that is not a CPU, as the plan of
// the call (built once by the front or the query) says, before the host routine is reached.
inline void require_cpu(const internal::host_only_plan& plan, sycl::queue& queue, const char* function) {
  if (!plan.host_task) throw unsupported_device("lapack", function, queue.get_device());
}

// The host routine's workspace answer (the real part of work[0]) as an element count, truncated
// toward zero (one that no length holds is the largest, host::truncated_length) and never below 1:
// some host libraries answer 0 for empty problems and then refuse lwork = 0, so a caller that passes
// the queried size must always be accepted.
template <typename T>
std::int64_t workspace_answer(const T& w) {
  return std::max<std::int64_t>(1, internal::host::truncated_length(std::real(w)));
}

// Runs the routine's workspace query: host(work, -1, info) with one local element of work.
template <typename T, typename Host>
std::int64_t query_workspace(const char* host_name, Host&& host) {
  T w{};
  std::int64_t info = 0;
  host(&w, std::int64_t{-1}, info);
  if (info < 0) utility::throw_info(host_name, info);
  return workspace_answer(w);
}

// ---- Argument checks in the shape the fronts share.

// A matrix operand: null at `position`, its leading dimension at position + 1.
template <typename T, api M>
void check_matrix(const char* function, int position, const char* name, const char* ld_name, const mem<T, M, 2>& view,
                  std::int64_t ld, std::int64_t ld_min, std::int64_t rows, std::int64_t cols) {
  if (!has_storage(view)) utility::throw_invalid_argument(function, position, name);
  if (ld < ld_min || !fits<std::remove_const_t<T>>(rows, cols, ld))
    utility::throw_invalid_argument(function, position + 1, ld_name);
}

// The scratchpad at `position`, its size at position + 1: a size must come with memory, reach the
// required size and be representable in bytes.
template <typename T, api M>
void check_scratchpad(const char* function, int position, const mem<T, M, 1>& scratchpad, std::int64_t scratchpad_size,
                      std::int64_t required) {
  if (scratchpad_size != 0 && !has_storage(scratchpad))
    utility::throw_invalid_argument(function, position, "scratchpad");
  if (scratchpad_size < required || !fits<T>(scratchpad_size, 1, 1))
    utility::throw_invalid_argument(function, position + 1, "scratchpad_size");
}

// One operand of the host routine: its handle and the elements the routine reaches from its offset,
// read only, read and written, or only written (Mode).
template <sycl::access_mode Mode, typename S>
struct routine_operand {
  internal::operand<S> x;
  std::int64_t count;
};

// A matrix of E: read only when E is const, else read and written; its footprint.
template <typename E, typename S>
routine_operand<std::is_const_v<E> ? sycl::access_mode::read : sycl::access_mode::read_write, S> matrix_operand(
    internal::operand<S> x, std::int64_t rows, std::int64_t cols, std::int64_t ld) {
  return {x, utility::footprint(rows, cols, ld)};
}
// A vector of E (pivots, tau, work): read only when E is const, else only written; count elements.
template <typename E, typename S>
routine_operand<std::is_const_v<E> ? sycl::access_mode::read : sycl::access_mode::write, S> vector_operand(
    internal::operand<S> x, std::int64_t count) {
  return {x, std::max<std::int64_t>(count, 0)};
}

namespace detail {

// The element address a USM operand gives the host routine (null stays null).
template <typename S>
auto address(const internal::operand<S>& x) {
  return x.base == nullptr ? nullptr : x.base + x.offset;
}

template <sycl::access_mode Mode, typename S>
auto host_access_of(const routine_operand<Mode, S>& op) {
  return internal::host_region<Mode>(op.x, op.count);
}
template <sycl::access_mode Mode, typename S>
auto task_access_of(sycl::handler& h, const routine_operand<Mode, S>& op) {
  return internal::region<Mode, sycl::target::host_task>(h, op.x, op.count);
}

}  // namespace detail

// Runs body(element addresses of the operands...) on the host over the caller's memory, after deps.
// - synchronous: on the calling thread (USM after waiting for each event of deps, and on an in-order
//   queue for the work submitted to it before; buffers through blocking host accessors over each
//   operand's elements, taken in the order of the operands); what body throws leaves the call, and
//   the event returned is complete.
// - otherwise: in one host task that depends on deps (and, on buffers, on earlier work through its
//   accessors, which the runtime refuses when a region exceeds its buffer, before anything is
//   submitted). What body throws goes to the queue's asynchronous handler: the USM form returns the
//   task's event at once; the buffer form waits for it with wait_and_throw, so a failed computation
//   never returns as a success.
template <internal::memory Model, typename Body, typename... Ops>
sycl::event run_on_host(sycl::queue& queue, bool synchronous, const std::vector<sycl::event>& deps, Body body,
                        const Ops&... ops) {
  if constexpr (Model == internal::memory::usm) {
    const auto ptrs = std::make_tuple(detail::address(ops.x)...);
    if (synchronous) {
      internal::wait_for_earlier_work(queue, deps);
      std::apply(body, ptrs);
      return {};
    }
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.host_task([=] { std::apply(body, ptrs); });
    });
  } else {
    if (synchronous) {
      for (sycl::event e : deps) e.wait();
      // Braced initialization takes the accessors in order.
      std::tuple<decltype(detail::host_access_of(ops))...> accs{detail::host_access_of(ops)...};
      std::apply([&](const auto&... acc) { body(acc.begin()...); }, accs);
      return {};
    }
    sycl::event e = queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      std::tuple<decltype(detail::task_access_of(h, ops))...> accs{detail::task_access_of(h, ops)...};
      h.host_task([=] { std::apply([&](const auto&... acc) { body(acc.begin()...); }, accs); });
    });
    e.wait_and_throw();
    return e;
  }
}

}  // namespace tavrin::qorv::lapack::ucf::host_only
