// The plans of the Cholesky factorization: what they ask of the device once (potrf_device),
// potrf_plan (one matrix), potrf_batch_plan (a batch of one order) and potrf_batch_group_plan (the
// groups of a grouped batch), with what they are made of: the triangle tags, the driver's block width
// by architecture code, and the leaf launchers of both triangles taken from the road table once
// (potrf_leaves, whose tag is potrf_leaf_roads). Built at the front and read by the dispatcher, the
// driver and every leaf launch.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/operand.hpp>
#include <qorv/plan.hpp>
#include <qorv/road_table.hpp>
#include <qorv/types.hpp>
#include <qorv/verbose.hpp>

namespace tavrin::qorv::gpu::internal {

struct upper {};
struct lower {};
template <typename K>
struct potrf_problem_kind {};

// Width of the driver's outer blocks for a matrix of order n on a device of architecture code
// arch: 1024 from code 4 on; below, 512 for the single-precision types and 128 / 256 / 512 for the
// double-precision ones (n <= 512, n <= 4096, larger).
template <typename T>
std::int64_t potrf_block_size(int arch, std::int64_t n) {
  if (arch >= 4) return 1024;
  if constexpr (std::is_same_v<lapack::real_t<T>, float>) return 512;
  if (n <= 512) return 128;
  return n <= 4096 ? 256 : 512;
}

// The sizes a leaf entry's predicate reads: the width of the diagonal block, 1 to 32.
struct potrf_leaf_sizes {
  std::int64_t w;
};

// The road tag of the Cholesky leaf for triangle Kind and the operand handles (S, SI): an entry's
// body is one launcher.
template <typename Kind, typename S, typename SI>
struct potrf_leaf_roads {
  static constexpr const char* routine = "potrf_leaf";
  using sizes = potrf_leaf_sizes;
  template <typename T>
  struct body {
    sycl::event (*launch)(sycl::queue& queue, lapack::internal::operand<S> a, std::int64_t j, std::int64_t lda,
                          lapack::internal::operand<SI> info, std::int64_t n, sycl::event& dep,
                          const std::vector<sycl::event>* deps);
  };
};

// The leaf launchers of both triangles for the operand handles (S, SI), one per block width 1 to 32,
// taken from the road table once for an architecture code: the plan holds them and every leaf launch
// of the driver reads them (leaf_arch is the code to look them up with).
template <typename T, typename S, typename SI>
struct potrf_leaves {
  using upper_roads = potrf_leaf_roads<potrf_problem_kind<upper>, S, SI>;
  using lower_roads = potrf_leaf_roads<potrf_problem_kind<lower>, S, SI>;
  static constexpr std::int64_t widest = 32;
  const lapack::internal::road_entry<upper_roads, T>* upper_at[widest + 1] = {};
  const lapack::internal::road_entry<lower_roads, T>* lower_at[widest + 1] = {};

  potrf_leaves() = default;
  explicit potrf_leaves(int arch) {
    for (std::int64_t w = 1; w <= widest; ++w) {
      upper_at[w] = lapack::internal::find_road<upper_roads, T>(arch, {w});
      lower_at[w] = lapack::internal::find_road<lower_roads, T>(arch, {w});
      if (upper_at[w] == nullptr || lower_at[w] == nullptr)
        throw std::logic_error("potrf: no leaf road is registered");
    }
  }
  // Whether the table holds entries for particular codes, so that the device's code chooses the leaves.
  static constexpr bool by_arch() {
    return lapack::internal::has_arch_roads<upper_roads, T>() || lapack::internal::has_arch_roads<lower_roads, T>();
  }
  // The code the leaves are looked up with on a device of running architecture code `running`.
  static int leaf_arch(int running) { return by_arch() ? running : lapack::internal::any_arch; }
  // The leaves of the queue's device (for a caller of the driver without a plan of its own), which asks
  // its running code only when the table has leaves by code.
  static potrf_leaves of(sycl::queue& queue) {
    return potrf_leaves(by_arch() ? running_arch(queue) : lapack::internal::any_arch);
  }
  // The entry for a w-wide block of triangle Kind.
  template <typename Kind>
  const auto& at(std::int64_t w) const {
    if constexpr (std::is_same_v<Kind, potrf_problem_kind<upper>>)
      return *upper_at[w];
    else
      return *lower_at[w];
  }
};

}  // namespace tavrin::qorv::gpu::internal

namespace tavrin::qorv::lapack::internal {

// What the Cholesky plans ask of a device, once for a call: the road by its kind (a GPU takes the
// blocked driver, any other device the host LAPACK on the caller's memory) and, on a GPU, its running
// architecture code and the leaf launchers of both memory models' handles that code takes. A batch asks
// it once and decides the plan of each of its orders from it. The device work is the info word, one
// element of T; there is no host copy, so no host length.
template <typename T>
struct potrf_device : device_kind_plan<1> {
  using usm_leaves = gpu::internal::potrf_leaves<T, T*, int*>;
  using buf_leaves = gpu::internal::potrf_leaves<T, sycl::buffer<T, 1>, sycl::buffer<int, 1>>;
  int arch = 0;  // the running architecture code, on a GPU
  usm_leaves usm_leaf;
  buf_leaves buf_leaf;

  explicit potrf_device(sycl::queue& queue) : device_kind_plan(queue) {
    if (way != road::reference) return;
    arch = gpu::internal::running_arch(queue);
    usm_leaf = usm_leaves(usm_leaves::leaf_arch(arch));
    buf_leaf = buf_leaves(buf_leaves::leaf_arch(arch));
  }
};

// The tag of the plan of a single potrf call.
struct potrf_single_call {};

// The plan of one Cholesky factorization of order n on the road of potrf_device: on a GPU the
// blocked driver's outer block width nb follows the running architecture code, and its leaves are the
// device's. Verbose mode can name the leaf the road table gives the first block (verbose_roads).
template <typename T>
struct potrf_plan : potrf_device<T> {
  std::int64_t nb = 0;
  // A single call of order up to host_order on a GPU factors on a host copy (host_copy): a matrix that
  // small is a few leaf launches in a row, whose hand-offs cost more than the host's whole factorization
  // and the two copies. The plans that factor one matrix of a larger problem (a batch's, the generalized
  // drivers') keep the device road.
  static constexpr std::int64_t host_order = 128;

  potrf_plan(sycl::queue& queue, std::int64_t n) : potrf_plan(potrf_device<T>(queue), queue, n) {}
  potrf_plan(sycl::queue& queue, std::int64_t n, potrf_single_call) : potrf_plan(queue, n) {
    if (this->way != road::reference || n > host_order) return;
    this->way = road::host_copy;
    this->device = runs_on_device(this->way);
    this->host_task = runs_in_host_task(this->way);
  }
  // The plan of order n on a device already asked (a batch's, for each order it factors one matrix
  // at a time); an order of 0 has nothing to size.
  potrf_plan(const potrf_device<T>& device, sycl::queue& queue, std::int64_t n) : potrf_device<T>(device) {
    if (this->way != road::reference || n == 0) return;
    nb = gpu::internal::potrf_block_size<T>(this->arch, n);
    // Verbose mode names the leaf of the first diagonal block (either triangle takes the same one).
    using first = gpu::internal::potrf_problem_kind<gpu::internal::upper>;
    if (verbose_roads()) {
      const std::int64_t w = std::min<std::int64_t>(n, 32);
      verbose_road(queue, this->arch, this->usm_leaf.template at<first>(w));
    }
  }
  // The leaves of the handles S.
  template <typename S>
  const auto& leaves() const {
    if constexpr (std::is_pointer_v<S>)
      return this->usm_leaf;
    else
      return this->buf_leaf;
  }
};

// The plan of a batch of Cholesky factorizations of one order n: a strided batch of `count`
// matrices, or one group of a grouped batch (USM). A device that is not a GPU takes the host LAPACK
// on all cores (host_task); a GPU the device kernels (reference). The batch runs in flight (every
// matrix at once, one status word each, one read-back) unless verbose mode wants its line per matrix
// or there is nothing to factor; on a GPU orders up to one_item_order are one launch with one
// work-item per matrix, larger orders the blocked driver per matrix with width nb.
// A buffer batch beyond one work-item's orders on a GPU would have every matrix's driver share the
// one buffer, which orders them one after another anyway: it is not in flight. A batch that is not
// in flight (and a group with a null matrix) runs the single-matrix front on each matrix in turn, on
// the plan `single`. The device work is one single-matrix scratchpad, reused by every matrix; no host
// length.
template <typename T>
struct potrf_batch_plan : device_kind_plan<potrf_plan<T>::scratchpad_size()> {
  static constexpr std::int64_t one_item_order = 64;
  bool in_flight = false;
  bool one_item = false;
  std::int64_t nb = 0;    // the in-flight driver's block width; it takes single's USM leaf launchers
  potrf_plan<T> single;  // each matrix's, one at a time

  potrf_batch_plan(sycl::queue& queue, std::int64_t n, std::int64_t count, memory model)
      : potrf_batch_plan(potrf_device<T>(queue), queue, n, count, model) {}
  // The plan of a batch of order n on a device already asked (a grouped batch's groups).
  potrf_batch_plan(const potrf_device<T>& device, sycl::queue& queue, std::int64_t n, std::int64_t count,
                   memory model)
      : device_kind_plan<potrf_plan<T>::scratchpad_size()>(device), single(device, queue, count > 0 ? n : 0) {
    const bool on_device = this->way == road::reference;
    one_item = on_device && n <= one_item_order;
    in_flight = verbose_mode() == 0 && n > 0 && count > 0 && (model == memory::usm || !on_device || one_item);
    if (in_flight && on_device && !one_item) nb = single.nb;
  }
};

// The plans of a grouped batch's groups (USM), built once for the call: the device is asked once and
// each group's plan decided from its order and size.
template <typename T>
struct potrf_batch_group_plan {
  std::vector<potrf_batch_plan<T>> groups;

  potrf_batch_group_plan(sycl::queue& queue, const std::int64_t* n, const std::int64_t* sizes,
                         std::int64_t group_count) {
    if (group_count <= 0) return;
    const potrf_device<T> device(queue);
    groups.reserve(static_cast<std::size_t>(group_count));
    for (std::int64_t g = 0; g < group_count; ++g) groups.emplace_back(device, queue, n[g], sizes[g], memory::usm);
  }
};

}  // namespace tavrin::qorv::lapack::internal

