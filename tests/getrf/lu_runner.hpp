// Runs one LU factorization (pivoted or not) through the internal dispatchers on USM or on buffers,
// with every operand, scratchpad and host workspace sized exactly as documented and surrounded by
// guards, and returns what the call left behind.
#pragma once

#include "lu_support.hpp"

#include <qorv/getrf.hpp>

namespace lu_test {

namespace internal = tavrin::qorv::lapack::internal;

// The road a dispatcher takes for this call.
enum class road { cpu_task, host_copy, blocked, optimized };
inline road road_of(sycl::queue& q, bool pivoted, long m, long n) {
  // The USM plan (its road does not depend on lda or the element type); the buffer form takes a
  // host task where it takes the host copy.
  const long lda = std::max(1L, m);
  const internal::road r = pivoted ? internal::getrf_plan<double>(q, m, n, lda, internal::memory::usm).way
                                   : internal::getrfnp_plan<double>(q, m, n, lda, internal::memory::usm).way;
  return r == internal::road::host_task   ? road::cpu_task
         : r == internal::road::host_copy ? road::host_copy
         : r == internal::road::optimized ? road::optimized
                                          : road::blocked;
}

// Work areas each road needs, in elements of T.
template <typename T>
struct work_sizes {
  long scratch = 0, host = 0;
  work_sizes(road r, bool pivoted, long m, long n, long lda) {
    const long k = std::min(m, n);
    if (r == road::optimized) {
      // Two staging halves on each side (one for a single panel), the wide layout of the optimized road.
      scratch = internal::getrf_wide_halves<T>(m, n) * internal::getrf_wide_half<T>(m, n);
      host = std::max(scratch, internal::getrf_panel_host_size<T>(m, n));
    } else if (r == road::blocked) {
      if (pivoted) {
        scratch = m * std::min(internal::getrf_block_size<T>(n), k);
        host = internal::getrf_reference_host_size<T>(m, n);
      } else {
        const long w = std::min(internal::getrfnp_block_size(k), k);
        scratch = host = w * w;
      }
    } else if (r == road::host_copy) {
      host = pivoted ? internal::getrf_host_copy_size<T>(m, n, lda) : internal::getrfnp_host_copy_size<T>(m, n, lda);
    }
  }
};

template <typename T>
struct lu_outcome : lu_result<T> {
  std::vector<T> scratch;    // the scratchpad's work area after the call
  std::vector<T> host_work;  // the host workspace after the call (USM)
};

// Factors a0 (m x n, leading dimension lda) on q; every guard is checked before returning.
template <typename T>
lu_outcome<T> run_lu(sycl::queue& q, memory_model mm, bool pivoted, long m, long n, long lda,
                     const std::vector<T>& a0) {
  using R = real_t<T>;
  const long k = std::max(0L, std::min(m, n));
  const road r = road_of(q, pivoted, m, n);
  const work_sizes<T> sizes(r, pivoted, m, n, lda);
  lu_outcome<T> out;
  if (mm == memory_model::usm) {
    // The matrix in its minimal footprint: its last column ends at row m.
    const long footprint = n > 0 ? lda * (n - 1) + m : 0;
    guarded_usm<T> a(q, footprint, sycl::usm::alloc::device, guard_value<T>());
    guarded_usm<long> ipiv(q, k, sycl::usm::alloc::device, guard_index);
    guarded_usm<long> info(q, 1, sycl::usm::alloc::device, guard_index);
    guarded_usm<T> scratch(q, sizes.scratch, sycl::usm::alloc::device, guard_value<T>());
    guarded_usm<T> host(q, sizes.host, sycl::usm::alloc::host, host_fill<T>());
    a.write(std::vector<T>(a0.begin(), a0.begin() + footprint));
    // A CPU device needs no work areas at all.
    T* scratch_ptr = r == road::cpu_task ? nullptr : scratch.data();
    T* host_ptr = r == road::cpu_task ? nullptr : host.data();
    sycl::event e =
        pivoted ? internal::usm::getrf<T, long, R>(q, m, n, a.data(), lda, ipiv.data(), scratch_ptr, sizes.scratch,
                                                   info.data(), host_ptr, sizes.host, {})
                : internal::usm::getrfnp<T, long, R>(q, m, n, a.data(), lda, scratch_ptr, sizes.scratch, info.data(),
                                                     host_ptr, sizes.host, {});
    e.wait_and_throw();
    out.a = a.read();
    out.a.insert(out.a.end(), a0.begin() + footprint, a0.end());
    out.ipiv = ipiv.read();
    out.info = info.read()[0];
    out.scratch = scratch.read();
    out.host_work = host.read();
    changed_outside(a0, out.a, 0, m, n, lda);
    EXPECT_EQ(a.guards_changed(guard_value<T>()), 0) << "around a";
    EXPECT_EQ(ipiv.guards_changed(guard_index), 0) << "around ipiv";
    EXPECT_EQ(info.guards_changed(guard_index), 0) << "around info";
    EXPECT_EQ(scratch.guards_changed(guard_value<T>()), 0) << "around the scratchpad";
    EXPECT_EQ(host.guards_changed(host_fill<T>()), 0) << "around the host workspace";
    // Rows m .. lda-1 belong to the caller: the host copy neither fetches nor returns them.
    if (r == road::host_copy) {
      for (long j = 0; j < n; ++j)
        for (long i = m; i < lda; ++i) {
          EXPECT_TRUE(same_bits(out.host_work[i + j * lda], host_fill<T>())) << "row " << i << " of column " << j;
        }
    }
    if (!pivoted) {
      EXPECT_TRUE(std::all_of(out.ipiv.begin(), out.ipiv.end(), [](long v) { return v == guard_index; }));
    }
    return out;
  }

  // Buffers at element offsets; the info slot is a 64-bit view of the scratchpad, behind its work
  // area, as the public front end lays it out.
  const long a_off = 5, ipiv_off = 3, scratch_off = 4;
  std::vector<T> a_storage(a_off + lda * n + guard, guard_value<T>());
  std::copy(a0.begin(), a0.end(), a_storage.begin() + a_off);
  std::vector<long> ipiv_storage(ipiv_off + k + guard, guard_index);
  const long slot = internal::int64_region<T>(scratch_off + sizes.scratch);
  long scratch_count = slot + internal::int64_elements<T>(1) + guard;
  scratch_count += (8 - scratch_count * static_cast<long>(sizeof(T)) % 8) % 8 / static_cast<long>(sizeof(T));
  std::vector<T> scratch_storage(scratch_count, guard_value<T>());
  const long info_off = slot * static_cast<long>(sizeof(T)) / 8;
  const std::vector<T> scratch_before = scratch_storage;
  {
    sycl::buffer<T, 1> a(a_storage.data(), sycl::range<1>(a_storage.size()));
    sycl::buffer<long, 1> ipiv(ipiv_storage.data(), sycl::range<1>(ipiv_storage.size()));
    sycl::buffer<T, 1> scratch(scratch_storage.data(), sycl::range<1>(scratch_storage.size()));
    sycl::buffer<long, 1> info =
        scratch.template reinterpret<long, 1>(sycl::range<1>(scratch_storage.size() * sizeof(T) / 8));
    if (pivoted)
      internal::buf::getrf<T, long, R>(q, m, n, a, a_off, lda, ipiv, ipiv_off, scratch, scratch_off, sizes.scratch,
                                       info, info_off, nullptr, 0);
    else
      internal::buf::getrfnp<T, long, R>(q, m, n, a, a_off, lda, scratch, scratch_off, sizes.scratch, info, info_off,
                                         nullptr, 0);
  }  // the buffers write back on destruction, after the work
  out.a.assign(a_storage.begin() + a_off, a_storage.begin() + a_off + lda * n);
  out.ipiv.assign(ipiv_storage.begin() + ipiv_off, ipiv_storage.begin() + ipiv_off + k);
  std::memcpy(&out.info, reinterpret_cast<const char*>(scratch_storage.data()) + 8 * info_off, 8);
  out.scratch.assign(scratch_storage.begin() + scratch_off, scratch_storage.begin() + scratch_off + sizes.scratch);
  changed_outside(a0, out.a, 0, m, n, lda);
  for (long x = 0; x < static_cast<long>(a_storage.size()); ++x) {
    if (x < a_off || x >= a_off + lda * n) {
      EXPECT_TRUE(same_bits(a_storage[x], guard_value<T>())) << "a element " << x;
    }
  }
  for (long x = 0; x < static_cast<long>(ipiv_storage.size()); ++x) {
    if (x < ipiv_off || x >= ipiv_off + k || !pivoted) {
      EXPECT_EQ(ipiv_storage[x], guard_index) << "ipiv element " << x;
    }
  }
  // Outside the work area only the info slot may change.
  const long slot_end = slot + internal::int64_elements<T>(1);
  for (long x = 0; x < scratch_count; ++x) {
    const bool work = x >= scratch_off && x < scratch_off + sizes.scratch;
    const bool info_slot = x >= slot && x < slot_end;
    if (!work && !info_slot) {
      EXPECT_TRUE(same_bits(scratch_storage[x], scratch_before[x])) << "scratchpad element " << x;
    }
  }
  return out;
}

}  // namespace lu_test
