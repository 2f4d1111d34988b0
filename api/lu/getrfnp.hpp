// getrfnp front end, both memory models, and its scratchpad rule. Interface layer: the unpivoted
// twin of getrf; the device work area is one nb x nb block (n > 512) followed by the info slot.
#pragma once

#include <cstdint>
#include <vector>

#include "getrf.hpp"

namespace tavrin::qorv::lapack::internal {

namespace usm {
// Answers the scratchpad query of getrfnp and runs the factorization for USM pointers and for
// buffers. Query and front build the same getrfnp_plan from the queue, m, n, lda and the memory
// model, so a scratchpad of the answered size passes the front's size check. Each front checks its
// arguments, takes the work length and info slot from the plan, and tests for a zero pivot inside
// the timed call.
template <typename T, typename I, typename R>
I getrfnp_scratchpad_size(sycl::queue& queue, I m, I n, I lda) {
  return getrfnp_plan<T>(queue, m, n, lda, memory::usm).scratchpad_size();
}
}  // namespace usm

namespace buf {
template <typename T, typename I, typename R>
I getrfnp_scratchpad_size(sycl::queue& queue, I m, I n, I lda) {
  return getrfnp_plan<T>(queue, m, n, lda, memory::buf).scratchpad_size();
}
}  // namespace buf

template <typename T>
sycl::event getrfnp_usm_front(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda,
                              T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  using R = real_t<T>;
  lu_check("getrfnp", m, n, lda);
  // Built after lu_check, so the plan is made only from a shape that has passed.
  const getrfnp_plan<T> plan(queue, m, n, lda, memory::usm);
  const I work = plan.work, slot = plan.slot, host_len = plan.host_len;
  if (scratchpad_size < plan.scratchpad_size()) utility::throw_invalid_argument("getrfnp", 6, "");
  lu_operands_check<T, T*>("getrfnp", m, n, lda, a, 0, nullptr, nullptr, 6, scratchpad, plan.scratchpad_size());
  if (n <= getrfnp_host_limit) check_host_extent<T>("getrfnp", lda, n);
  pinned_block<T> host(queue, host_len, "getrfnp");
  // slot counts elements of T, because the addition comes before the cast: slot 10 with float is
  // byte 40.
  I* info_slot = reinterpret_cast<I*>(scratchpad + slot);

  sycl::event e = timed_usm_drained<T>(
      queue, deps, "getrfnp",
      [&] {
        sycl::event f =
            usm::getrfnp<T, I, R>(queue, m, n, a, lda, scratchpad, work, info_slot, host.get(), host_len, deps);
        // Needs f, the factorization's event, since the info slot has its final value only once
        // that work is done.
        return throw_on_zero_pivot(queue, host, info_slot, f, "getrfnp");
      },
      "m", m, "n", n, "lda", lda);
  // Reached only when the timed call returned; an exception from it, a zero pivot included, skips
  // this line.
  host.release();
  return e;
}

template <typename T>
void getrfnp_buf_front(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,
                       sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {
  using I = std::int64_t;
  using R = real_t<T>;
  lu_check("getrfnp", m, n, lda);
  const getrfnp_plan<T> plan(queue, m, n, lda, memory::buf);
  const I work = plan.work, slot = plan.slot;
  // Compares the size the caller states; the next check takes the buffer itself and the plan's
  // minimum.
  if (scratchpad_size < plan.scratchpad_size()) utility::throw_invalid_argument("getrfnp", 6, "");
  lu_operands_check<T, sycl::buffer<T, 1>>("getrfnp", m, n, lda, a, 0, nullptr, nullptr, 6, scratchpad,
                                           plan.scratchpad_size());
  sycl::buffer<T, 1> work_view = scratchpad.template reinterpret<T, 1>(sycl::range<1>(scratchpad_size));
  buffer_info_slot info = info_slot_in(scratchpad, scratchpad_size, slot);

  timed_buffer<T>(
      queue, std::tie(a), "getrfnp",
      [&] {
        // The buffer road has no pinned host block, hence the null pointer and zero length at the
        // end.
        buf::getrfnp<T, I, R>(queue, m, n, a, 0, lda, work_view, 0, work, info.view, info.at, nullptr, 0);
        throw_on_zero_pivot(queue, info, "getrfnp");
      },
      "m", m, "n", n, "lda", lda);
}

}  // namespace tavrin::qorv::lapack::internal
