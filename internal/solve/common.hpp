// Small helpers shared by the solve and inverse bodies.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/events.hpp>
#include <qorv/kernels.hpp>

namespace tavrin::qorv::lapack::internal::solve {

// 'N' or 'n': the option character that names no transposition (or a non-unit diagonal).
inline bool is_n(char c) { return ((static_cast<unsigned char>(c) - 'N') & 0xDF) == 0; }

// A read-only host-task accessor on a buffer that the caller passed as constant: a handle of the same
// storage (nothing is copied) requests it, and the accessor keeps the storage alive.
template <typename T>
auto host_task_read(sycl::handler& h, const sycl::buffer<T, 1>& b) {
  sycl::buffer<T, 1> view = same_buffer(b);
  return view.template get_access<sycl::access_mode::read, sycl::target::host_task>(h);
}

// The last step of a host-copy road: the host's n x cols result (leading dimension ld) and its info
// value go back to the caller's memory. The host has finished with both, so nothing is waited for.
template <typename T, typename I>
sycl::event return_host_result(sycl::queue& queue, I n, I cols, const T* result, I ld, T* out, const I* w_info,
                               I* info) {
  const sycl::event ex = usm::copy(queue, n, cols, result, ld, out, ld, {});
  const sycl::event ei = usm::copy(queue, w_info, info, I(1), {});
  return usm::coalesce(queue, {ex, ei});
}

// The host roads report the first exactly zero diagonal element of a non-unit triangle; the device
// roads must give the same status for the same input. *info = that 1-based index, or 0 (always 0 for
// a unit diagonal). One work-item scans the n diagonal elements: the scan is O(n) against the
// O(n^2 nrhs) solve it guards.
template <typename T, typename I>
sycl::event first_zero_diagonal(sycl::queue& queue, char diag, I n, const T* a, I lda, I* info,
                                const std::vector<sycl::event>& deps) {
  const bool non_unit = is_n(diag);
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.single_task([=] {
      I found = 0;
      for (I i = 0; non_unit && i < n && found == 0; ++i)
        if (a[i + i * lda] == T(0)) found = i + 1;
      info[0] = found;
    });
  });
}

// The same on buffers: info[info_offset] for the triangle at a_offset of a.
template <typename T, typename I>
void first_zero_diagonal(sycl::queue& queue, char diag, I n, const sycl::buffer<T, 1>& a, I a_offset, I lda,
                         sycl::buffer<I, 1>& info, I info_offset) {
  const bool non_unit = is_n(diag);
  sycl::buffer<T, 1> source = same_buffer(a);
  queue.submit([&](sycl::handler& h) {
    sycl::accessor<T, 1, sycl::access_mode::read> acc_a(source, h);
    auto acc_i = get_accessor(h, info);
    h.single_task([=] {
      I found = 0;
      for (I i = 0; non_unit && i < n && found == 0; ++i)
        if (acc_a[a_offset + i + i * lda] == T(0)) found = i + 1;
      acc_i[info_offset] = found;
    });
  });
}

}  // namespace tavrin::qorv::lapack::internal::solve
