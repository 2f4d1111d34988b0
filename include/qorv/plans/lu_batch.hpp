// The plan of the batched LU factorizations (lu_batch_plan) and their road tables: the batched
// kernels' launchers a plan takes for the device's architecture code. The dispatchers
// (internal/lu/getrf_batch.hpp) read it.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/data_centre.hpp>
#include <qorv/road_table.hpp>

namespace tavrin::qorv::lapack::internal {

struct lu_batch_plan;

// The road tables of the batched LU kernels on USM, one per routine and form: the reference launcher
// for every device and the optimized one of architecture code 6. The kernels take no sizes into the
// choice (the optimized launchers choose their kernels themselves, by the plan: the pivoted ones by
// the device it names, the strided unpivoted one hands its data-centre plan to the kernel generator).
struct getrf_batch_group_roads {
  static constexpr const char* routine = "getrf_batch_group";
  struct sizes {};
  template <typename T>
  struct body {
    sycl::event (*usm)(const lu_batch_plan& plan, sycl::queue& queue, const long* m, const long* n, T** a,
                       const long* lda, long** ipiv, long group_count, const long* group_sizes, long* info,
                       const std::vector<sycl::event>& deps);
  };
};
struct getrf_batch_strided_roads {
  static constexpr const char* routine = "getrf_batch_strided";
  struct sizes {};
  template <typename T>
  struct body {
    sycl::event (*usm)(const lu_batch_plan& plan, sycl::queue& queue, long m, long n, T* a, long lda, long stride_a,
                       long* ipiv, long stride_ipiv, long batch_size, long* info,
                       const std::vector<sycl::event>& deps);
  };
};
struct getrfnp_batch_group_roads {
  static constexpr const char* routine = "getrfnp_batch_group";
  struct sizes {};
  template <typename T>
  struct body {
    sycl::event (*usm)(sycl::queue& queue, const long* m, const long* n, T** a, const long* lda, long group_count,
                       const long* group_sizes, long* info, const std::vector<sycl::event>& deps);
  };
};
struct getrfnp_batch_strided_roads {
  static constexpr const char* routine = "getrfnp_batch_strided";
  struct sizes {};
  template <typename T>
  struct body {
    sycl::event (*usm)(const lu_batch_plan& plan, sycl::queue& queue, long m, long n, T* a, long lda, long stride_a,
                       long batch_size, long* info, const std::vector<sycl::event>& deps);
  };
};

// A launcher that reads nothing of the plan (the reference kernels) as an entry of a table whose bodies
// are handed it.
template <auto Launcher>
struct plan_unread;
template <typename... A, sycl::event (*Launcher)(A...)>
struct plan_unread<Launcher> {
  static sycl::event usm(const lu_batch_plan&, A... a) { return Launcher(a...); }
};

// The plan of a batched LU call (getrf_batch, getrfnp_batch; strided or grouped): the road, chosen
// by the device alone, never by sizes or counts. A CPU device takes the host LAPACK batch routine in
// one host task; a USM call on any other device asks for the architecture (on every call) and takes
// the kernels the routine's road table holds for that code (code 6: the optimized kernels); the
// buffer forms never ask and take the reference kernels. On the optimized road it carries what the
// optimized launchers choose by: the data-centre plan (the device's execution units, by which the
// pivoted kernels and the generated unpivoted ones are shaped) and whether the queue is on the Kuvo
// back end (the grouped form's 64-wide kernel runs there only). The device work is the scratchpad's
// run of info slots, sized by the front end; there is no host length.
struct lu_batch_plan {
  road way = road::reference;
  int arch = any_arch;
  data_centre_plan data_centre = data_centre_plan::none();
  bool kuvo = false;

  lu_batch_plan(sycl::queue& queue, memory model) {
    if (queue.get_device().is_cpu()) {
      way = road::host_task;
    } else if (model == memory::usm) {
      arch = device_arch(queue);
      if (arch == data_centre_arch) {
        way = road::optimized;
        data_centre = data_centre_plan(queue, arch);
        kuvo = queue.get_backend() == sycl::backend::ext_kuvo;
      }
    }
  }

  // The launcher of routine Tag for T on this call's device: the table's entry for its code, else the
  // reference one (fallback when the table holds neither).
  template <typename Tag, typename T>
  auto launcher(sycl::queue& queue, decltype(typename Tag::template body<T>{}.usm) fallback) const {
    const auto* entry = find_road<Tag, T>(arch, {});
    if (entry == nullptr) return fallback;
    verbose_road(queue, arch, *entry);
    return entry->body.usm;
  }
};

}  // namespace tavrin::qorv::lapack::internal
