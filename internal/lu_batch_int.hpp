// Dispatchers of the batched LU factorizations, with and without partial pivoting. Each hands the
// whole batch to exactly one road, chosen by the device alone (never by sizes or counts):
// - a CPU device: one host task that calls the host LAPACK batch routine on the caller's memory (which
//   spreads the matrices over all cores);
// - USM forms on the data-centre GPU (architecture code 6): the optimized batched kernels;
// - every other device, and the buffer forms on every non-CPU device: the reference kernels.
// The architecture is asked on every USM call on a non-CPU device, never on a CPU device and never by
// the buffer forms. The dispatchers submit and return; they never wait.
//
// Per-type source files hold one explicit instantiation each, for example
//   QORV_INSTANTIATE_D(QORV_GETRF_BATCH_STRIDED_USM_INT)
#pragma once

#include <vector>

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/lu_batch.hpp>
#include <qorv/plan.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal {
namespace {

// The CPU road of a USM call: one host task after `deps`. The task holds copies of the scalars and
// pointers made at submission; what the pointers point to is read when it runs.
template <typename Call>
sycl::event host_batch_task(sycl::queue& queue, const std::vector<sycl::event>& deps, Call call) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.host_task(call);
  });
}

// After the host batch routine of the CPU road: an argument it refused for a whole batch or group is written
// as a negative status and no work is done; a missing status run (`info` null with matrices to factor) lets
// it return at once. Neither may end as a completed call, so the task throws the library's argument error
// (reported through the queue like any failure of the work). The front ends refuse such arguments first;
// this keeps the road itself from reporting success on them.
template <typename I>
void refuse_illegal_statuses(const char* routine, I info_position, const I* info, I count) {
  if (count > 0 && info == nullptr) utility::throw_invalid_argument(routine, info_position, "info");
  for (I k = 0; k < count; ++k)
    if (info[k] < 0) utility::throw_info(routine, info[k]);
}

// Matrices of group_count groups (none for an illegal layout, which the host routine leaves alone).
template <typename I>
I grouped_count(I group_count, const I* group_sizes) {
  I k = 0;
  for (I g = 0; g < group_count && group_sizes != nullptr; ++g) {
    if (group_sizes[g] < 0) return 0;
    k = utility::checked_sum(k, group_sizes[g]);
  }
  return k;
}

// Asks for the architecture of the queue's (non-CPU) device on every call; only the code of the
// data-centre GPU is told apart. Its answer leads to the optimized kernels only in a build that
// carries them (opt::batch_lu_built).
inline bool is_data_centre_gpu(sycl::queue& queue) { return device_arch(queue) == data_centre_arch; }

}  // namespace

namespace usm {

template <typename T, typename I, typename R>
sycl::event getrf_batch_group(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I** ipiv, I group_count,
                              const I* group_sizes, I* info, T* scratchpad, I scratchpad_size,
                              const std::vector<sycl::event>& deps) {
  if (queue.get_device().is_cpu())
    return host_batch_task(queue, deps, [=] {
      host::getrf_batch(m, n, host::host_ptr(static_cast<T* const*>(a)), lda, ipiv, &group_count, group_sizes, info, 0);
      refuse_illegal_statuses<I>("host::getrf_batch", 8, info, grouped_count(group_count, group_sizes));
    });
  const bool data_centre = is_data_centre_gpu(queue);
  if constexpr (opt::batch_lu_built) {
    if (data_centre)
      return opt::getrf_batch_group<T, I, R>(queue, m, n, a, lda, ipiv, group_count, group_sizes, info, deps);
  }
  return ref::getrf_batch_group<T, I, R>(queue, m, n, a, lda, ipiv, group_count, group_sizes, info, deps);
}

template <typename T, typename I, typename R>
sycl::event getrf_batch_strided(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I* ipiv, I stride_ipiv,
                                I batch_size, I* info, T* scratchpad, I scratchpad_size,
                                const std::vector<sycl::event>& deps) {
  if (queue.get_device().is_cpu())
    return host_batch_task(queue, deps, [=] {
      host::getrf_batch_strided(&m, &n, host::host_ptr(a), &lda, &stride_a, ipiv, &stride_ipiv, &batch_size, info, 0);
      refuse_illegal_statuses<I>("host::getrf_batch_strided", 9, info, batch_size);
    });
  const bool data_centre = is_data_centre_gpu(queue);
  if constexpr (opt::batch_lu_built) {
    if (data_centre)
      return opt::getrf_batch_strided<T, I, R>(queue, m, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, info,
                                               deps);
  }
  return ref::getrf_batch_strided<T, I, R>(queue, m, n, a, lda, stride_a, ipiv, stride_ipiv, batch_size, info, deps);
}

template <typename T, typename I, typename R>
sycl::event getrfnp_batch_group(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I group_count,
                                const I* group_sizes, I* info, T* scratchpad, I scratchpad_size,
                                const std::vector<sycl::event>& deps) {
  if (queue.get_device().is_cpu())
    return host_batch_task(queue, deps, [=] {
      host::getrfnp_batch(m, n, host::host_ptr(static_cast<T* const*>(a)), lda, &group_count, group_sizes, info, 0);
      refuse_illegal_statuses<I>("host::getrfnp_batch", 7, info, grouped_count(group_count, group_sizes));
    });
  const bool data_centre = is_data_centre_gpu(queue);
  if constexpr (opt::batch_lu_built) {
    if (data_centre)
      return opt::getrfnp_batch_group<T, I, R>(queue, m, n, a, lda, group_count, group_sizes, info, deps);
  }
  return ref::getrfnp_batch_group<T, I, R>(queue, m, n, a, lda, group_count, group_sizes, info, deps);
}

template <typename T, typename I, typename R>
sycl::event getrfnp_batch_strided(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I batch_size, I* info,
                                  T* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps) {
  if (queue.get_device().is_cpu())
    return host_batch_task(queue, deps, [=] {
      host::getrfnp_batch_strided(&m, &n, host::host_ptr(a), &lda, &stride_a, &batch_size, info, 0);
      refuse_illegal_statuses<I>("host::getrfnp_batch_strided", 7, info, batch_size);
    });
  const bool data_centre = is_data_centre_gpu(queue);
  if constexpr (opt::batch_lu_built) {
    if (data_centre) return opt::getrfnp_batch_strided<T, I, R>(queue, m, n, a, lda, stride_a, batch_size, info, deps);
  }
  return ref::getrfnp_batch_strided<T, I, R>(queue, m, n, a, lda, stride_a, batch_size, info, deps);
}

}  // namespace usm

namespace buf {

// The CPU road holds host-task accessors on the whole buffers until the host routine returns; the
// runtime orders it after earlier users of the buffers and later users after it.
template <typename T, typename I, typename R>
void getrf_batch_strided(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I stride_a,
                         sycl::buffer<I, 1>& ipiv, I ipiv_off, I stride_ipiv, I batch_size, sycl::buffer<I, 1>& info,
                         I info_off, T* host_workspace, I host_workspace_size) {
  if (!queue.get_device().is_cpu()) {
    ref::getrf_batch_strided<T, I, R>(queue, m, n, a, a_off, lda, stride_a, ipiv, ipiv_off, stride_ipiv, batch_size,
                                      info, info_off);
    return;
  }
  queue.submit([&](sycl::handler& h) {
    auto a_host = a.get_host_access(h, sycl::read_write);
    auto ipiv_host = ipiv.get_host_access(h, sycl::read_write);
    auto info_host = info.get_host_access(h, sycl::read_write);
    h.host_task([=] {
      host::getrf_batch_strided(&m, &n, host::host_ptr(a_host.get_pointer() + a_off), &lda, &stride_a,
                                ipiv_host.get_pointer() + ipiv_off, &stride_ipiv, &batch_size,
                                info_host.get_pointer() + info_off, 0);
      refuse_illegal_statuses<I>("host::getrf_batch_strided", 9, info_host.get_pointer() + info_off, batch_size);
    });
  });
}

template <typename T, typename I, typename R>
void getrfnp_batch_strided(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I stride_a,
                           I batch_size, sycl::buffer<I, 1>& info, I info_off, T* host_workspace,
                           I host_workspace_size) {
  if (!queue.get_device().is_cpu()) {
    ref::getrfnp_batch_strided<T, I, R>(queue, m, n, a, a_off, lda, stride_a, batch_size, info, info_off);
    return;
  }
  queue.submit([&](sycl::handler& h) {
    auto a_host = a.get_host_access(h, sycl::read_write);
    auto info_host = info.get_host_access(h, sycl::read_write);
    h.host_task([=] {
      host::getrfnp_batch_strided(&m, &n, host::host_ptr(a_host.get_pointer() + a_off), &lda, &stride_a, &batch_size,
                                  info_host.get_pointer() + info_off, 0);
      refuse_illegal_statuses<I>("host::getrfnp_batch_strided", 7, info_host.get_pointer() + info_off, batch_size);
    });
  });
}

}  // namespace buf
}  // namespace tavrin::qorv::lapack::internal

// Explicit instantiations of the dispatchers for element type T, real type R (p unused).
#define QORV_GETRF_BATCH_GROUP_USM_INT(T, R, p)                                                             \
  template sycl::event tavrin::qorv::lapack::internal::usm::getrf_batch_group<T, long, R>(                  \
      sycl::queue&, const long*, const long*, T**, const long*, long**, long, const long*, long*, T*, long, \
      const std::vector<sycl::event>&);
#define QORV_GETRF_BATCH_STRIDED_USM_INT(T, R, p)                                            \
  template sycl::event tavrin::qorv::lapack::internal::usm::getrf_batch_strided<T, long, R>( \
      sycl::queue&, long, long, T*, long, long, long*, long, long, long*, T*, long, const std::vector<sycl::event>&);
#define QORV_GETRF_BATCH_STRIDED_BUF_INT(T, R, p)                                                                \
  template void tavrin::qorv::lapack::internal::buf::getrf_batch_strided<T, long, R>(                            \
      sycl::queue&, long, long, sycl::buffer<T, 1>&, long, long, long, sycl::buffer<long, 1>&, long, long, long, \
      sycl::buffer<long, 1>&, long, T*, long);
#define QORV_GETRFNP_BATCH_GROUP_USM_INT(T, R, p)                                                   \
  template sycl::event tavrin::qorv::lapack::internal::usm::getrfnp_batch_group<T, long, R>(        \
      sycl::queue&, const long*, const long*, T**, const long*, long, const long*, long*, T*, long, \
      const std::vector<sycl::event>&);
#define QORV_GETRFNP_BATCH_STRIDED_USM_INT(T, R, p)                                            \
  template sycl::event tavrin::qorv::lapack::internal::usm::getrfnp_batch_strided<T, long, R>( \
      sycl::queue&, long, long, T*, long, long, long, long*, T*, long, const std::vector<sycl::event>&);
#define QORV_GETRFNP_BATCH_STRIDED_BUF_INT(T, R, p)                                     \
  template void tavrin::qorv::lapack::internal::buf::getrfnp_batch_strided<T, long, R>( \
      sycl::queue&, long, long, sycl::buffer<T, 1>&, long, long, long, long, sycl::buffer<long, 1>&, long, T*, long);
