// The SYCL launchers of the carried OpenCL C kernels (<tavrin/qorv/lapack/internal_kernels.hpp>): one
// template per family over the element type and the memory model, with its checks, its variants and
// its variant pointer. Each per-type source defines its exported entry, written out with its public
// declaration, whose body calls the family for its element type and memory model (and so gives each
// its own pointer).
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/host_routine.hpp>
#include <qorv/staging.hpp>
#include <qorv/variants.hpp>
#include <qorv_core_blas.h>
#include <qorv_core_lapack.h>
#include <qorv_core_service.h>
#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack/internal_kernels.hpp>

#include <qorv/cl_sources.hpp>

namespace tavrin::qorv::lapack::internal::launch {

using i64 = std::int64_t;
using opencl::cl_source;
using opencl::fp_kernel;
using opencl::int_kernel;

// An array argument in either memory model: a buffer by reference, or a USM pointer.
template <typename U, bool Usm>
using array_t = std::conditional_t<Usm, U*, sycl::buffer<U, 1>&>;

// ---- Element types --------------------------------------------------------------------------------

template <typename T>
struct element;
template <>
struct element<float> {
  static constexpr char letter = 's';
  static constexpr const char* upper = "S";
  using host = float;
  static constexpr auto host_geqr2 = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_sgeqr2>::call;
  static constexpr auto host_larft = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_slarft>::call;
  static constexpr auto host_larfb = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_slarfb>::call;
  template <typename... A>
  static void trans(A&&... a) {
    internal::strans(std::forward<A>(a)...);
  }
  template <typename... A>
  static void lacpy_all(A&&... a) {
    internal::slacpy_all(std::forward<A>(a)...);
  }
  template <typename... A>
  static void laxpy(A&&... a) {
    internal::slaxpy(std::forward<A>(a)...);
  }
  template <typename... A>
  static void laxpy_trans(A&&... a) {
    internal::slaxpy_trans(std::forward<A>(a)...);
  }
  template <typename... A>
  static void trmm(A&&... a) {
    internal::strmm(std::forward<A>(a)...);
  }
  template <typename... A>
  static void gemm(A&&... a) {
    internal::qorv_blas_sgemm(std::forward<A>(a)...);
  }
  template <typename... A>
  static void dvec(A&&... a) {
    internal::slaswp_batch_strided_dvec(std::forward<A>(a)...);
  }
};
template <>
struct element<double> {
  static constexpr char letter = 'd';
  static constexpr const char* upper = "D";
  using host = double;
  static constexpr auto host_geqr2 = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_dgeqr2>::call;
  static constexpr auto host_larft = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_dlarft>::call;
  static constexpr auto host_larfb = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_dlarfb>::call;
  template <typename... A>
  static void trans(A&&... a) {
    internal::dtrans(std::forward<A>(a)...);
  }
  template <typename... A>
  static void lacpy_all(A&&... a) {
    internal::dlacpy_all(std::forward<A>(a)...);
  }
  template <typename... A>
  static void laxpy(A&&... a) {
    internal::dlaxpy(std::forward<A>(a)...);
  }
  template <typename... A>
  static void laxpy_trans(A&&... a) {
    internal::dlaxpy_trans(std::forward<A>(a)...);
  }
  template <typename... A>
  static void trmm(A&&... a) {
    internal::dtrmm(std::forward<A>(a)...);
  }
  template <typename... A>
  static void gemm(A&&... a) {
    internal::qorv_blas_dgemm(std::forward<A>(a)...);
  }
  template <typename... A>
  static void dvec(A&&... a) {
    internal::dlaswp_batch_strided_dvec(std::forward<A>(a)...);
  }
};
template <>
struct element<std::complex<float>> {
  static constexpr char letter = 'c';
  static constexpr const char* upper = "C";
  using host = QORV_Complex8;
  static constexpr auto host_geqr2 = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_cgeqr2>::call;
  static constexpr auto host_larft = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_clarft>::call;
  static constexpr auto host_larfb = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_clarfb>::call;
  template <typename... A>
  static void trans(A&&... a) {
    internal::ctrans(std::forward<A>(a)...);
  }
  template <typename... A>
  static void lacpy_all(A&&... a) {
    internal::clacpy_all(std::forward<A>(a)...);
  }
  template <typename... A>
  static void laxpy(A&&... a) {
    internal::claxpy(std::forward<A>(a)...);
  }
  template <typename... A>
  static void laxpy_trans(A&&... a) {
    internal::claxpy_trans(std::forward<A>(a)...);
  }
  template <typename... A>
  static void trmm(A&&... a) {
    internal::ctrmm(std::forward<A>(a)...);
  }
  template <typename... A>
  static void gemm(A&&... a) {
    internal::qorv_blas_cgemm(std::forward<A>(a)...);
  }
  template <typename... A>
  static void dvec(A&&... a) {
    internal::claswp_batch_strided_dvec(std::forward<A>(a)...);
  }
};
template <>
struct element<std::complex<double>> {
  static constexpr char letter = 'z';
  static constexpr const char* upper = "Z";
  using host = QORV_Complex16;
  static constexpr auto host_geqr2 = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_zgeqr2>::call;
  static constexpr auto host_larft = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_zlarft>::call;
  static constexpr auto host_larfb = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_zlarfb>::call;
  template <typename... A>
  static void trans(A&&... a) {
    internal::ztrans(std::forward<A>(a)...);
  }
  template <typename... A>
  static void lacpy_all(A&&... a) {
    internal::zlacpy_all(std::forward<A>(a)...);
  }
  template <typename... A>
  static void laxpy(A&&... a) {
    internal::zlaxpy(std::forward<A>(a)...);
  }
  template <typename... A>
  static void laxpy_trans(A&&... a) {
    internal::zlaxpy_trans(std::forward<A>(a)...);
  }
  template <typename... A>
  static void trmm(A&&... a) {
    internal::ztrmm(std::forward<A>(a)...);
  }
  template <typename... A>
  static void gemm(A&&... a) {
    internal::qorv_blas_zgemm(std::forward<A>(a)...);
  }
  template <typename... A>
  static void dvec(A&&... a) {
    internal::zlaswp_batch_strided_dvec(std::forward<A>(a)...);
  }
};

template <typename T>
constexpr i64 es = static_cast<i64>(sizeof(T));
template <typename T>
typename element<T>::host* host(void* piece) {
  return static_cast<typename element<T>::host*>(piece);
}
template <typename T>
std::string variable(const char* family) {
  return std::string("QORV_LAPACK_") + element<T>::upper + family + "_VARIANT";
}
template <typename T>
std::string routine(const char* family) {
  return std::string(1, element<T>::letter) + family;
}
template <typename T>
const cl_source& source_of(fp_kernel k) {
  return opencl::source(element<T>::letter, k);
}
inline char transpose_letter(QORV_TRANSPOSE t) { return t == QORV_TRANS ? 'T' : t == QORV_CONJTRANS ? 'C' : 'N'; }

// The number of 8-element tiles of x rounded up to a multiple of 8, in unsigned arithmetic: a negative x from
// -7 to -1 wraps to no tile, one below to a range no device launches.
inline std::size_t tiles(i64 x) {
  const std::size_t t = (static_cast<std::size_t>(x) + 7) / 8;
  return (t + 7) / 8 * 8;
}

// ---- Argument checks --------------------------------------------------------------------------------

// The checks of one call; a failure is an argument error naming the parameter by its position (the
// queue is parameter 1), before anything is submitted.
class checks {
 public:
  explicit checks(std::string function) : function_(std::move(function)) {}
  // A count that is an extent of the launch range as it stands (a batch, the entries of an integer kernel).
  // A negative one, taken unsigned, is an extent past the runtime's limit, and the refusal is the runtime's
  // (sycl::errc::nd_range), not an argument error: a caller's handler for the runtime's exceptions sees it.
  // Raised here, before anything is submitted. (A size the work-items only walk is no extent: a negative
  // one walks nothing.)
  checks& extent(i64 v, const char* name) {
    if (v < 0) no_launch_range(v, name);
    return *this;
  }
  // A size that enters a tile range rounded up (tiles): from -7 to -1 the range is empty and the launch goes
  // ahead as for 0; below, it is the runtime's refusal as for extent.
  checks& tile_extent(i64 v, const char* name) {
    if (v < 0 && tiles(v) != 0) no_launch_range(v, name);
    return *this;
  }
  checks& require(bool good, int position, const char* name) {
    if (!good) utility::throw_invalid_argument(function_, position, name);
    return *this;
  }
  checks& size(i64 v, int position, const char* name) { return require(v >= 0, position, name); }
  checks& ld(i64 ld, i64 rows, int position, const char* name) {
    return require(ld >= std::max<i64>(1, rows), position, name);
  }
  // An array at parameter `position` (its byte offset at position + 1) of which the call addresses
  // `elements` elements of U from the element the offset falls in. (A host variant copies from the
  // offset itself; its copies refuse a range past the end of a buffer on their own.)
  template <typename U>
  checks& array(sycl::buffer<U, 1>& b, i64 off, i64 elements, int position, const char* name) {
    require(off >= 0, position + 1, (std::string(name) + "_off").c_str());
    if (elements <= 0) return *this;
    const i64 end = utility::checked_sum(utility::checked_product(elements, es<U>), off - off % es<U>);
    return require(end != utility::impossible_size && static_cast<std::size_t>(end) <= b.byte_size(), position, name);
  }
  template <typename U>
  checks& array(const U* p, i64 off, i64 elements, int position, const char* name) {
    require(off >= 0, position + 1, (std::string(name) + "_off").c_str());
    if (elements <= 0) return *this;
    const i64 end = utility::checked_sum(utility::checked_product(elements, es<U>), off - off % es<U>);
    return require(end != utility::impossible_size && p != nullptr, position, name);
  }

 private:
  [[noreturn]] void no_launch_range(i64 v, const char* name) const {
    const std::string at = function_ + ": " + name + " = " + std::to_string(v);
    throw sycl::exception(sycl::make_error_code(sycl::errc::nd_range), at + ": a negative size has no launch range");
  }

  std::string function_;
};

// ---- Kernel launch ------------------------------------------------------------------------------------

// Kernel arguments besides 64-bit integers: a one-byte flag, a scalar of the element type, and an
// array with the access its kernel makes.
struct flag {
  char value;
};
template <typename T>
struct scalar {
  T value;
};
template <sycl::access_mode M, typename U>
struct buffer_arg {
  sycl::buffer<U, 1>* buffer;
};
template <sycl::access_mode M, typename U>
buffer_arg<M, U> access(sycl::buffer<U, 1>& b) {
  return {&b};
}
template <sycl::access_mode M, typename U>
U* access(U* p) {
  return p;
}

inline void bind(sycl::handler& h, int i, i64 v) { h.set_arg(i, v); }
inline void bind(sycl::handler& h, int i, flag f) { h.set_arg(i, f.value); }
template <typename T>
void bind(sycl::handler& h, int i, scalar<T> s) {
  h.set_arg(i, s.value);
}
// A buffer is bound whole: the kernel applies the offset that follows it.
template <sycl::access_mode M, typename U>
void bind(sycl::handler& h, int i, buffer_arg<M, U> a) {
  h.set_arg(i, sycl::accessor<U, 1, M, sycl::target::device>(*a.buffer, h));
}
template <typename U>
void bind(sycl::handler& h, int i, U* p) {
  h.set_arg(i, p);
}

// The kernel record of the GPU BLAS library's kernel service for one launch, given back however the
// launch ends. A kernel that cannot be had is a build error with the service's reason.
class kernel_record {
 public:
  kernel_record(sycl::queue& q, const cl_source& src) {
    record_ = gpu::get_OCL_kernel(&status_, &q, 5, src.text.c_str(), src.name.c_str(), src.options.c_str());
    if (record_ == nullptr || record_->kernel == nullptr) {
      std::string reason = src.name + ": the OpenCL kernel could not be built: " + qorv_serv_gpu_kernel_log();
      gpu::release_kernel(&status_, record_);
      throw sycl::exception(sycl::make_error_code(sycl::errc::build), reason);
    }
  }
  ~kernel_record() { gpu::release_kernel(&status_, record_); }
  kernel_record(const kernel_record&) = delete;
  kernel_record& operator=(const kernel_record&) = delete;
  const sycl::kernel& kernel() const { return *static_cast<const sycl::kernel*>(record_->kernel); }

 private:
  int status_ = 0;
  qorv_gpu_kernel_struct_t* record_ = nullptr;
};

// Submits the kernel over an nd-range of N dimensions given in the kernel's order (dimension 0 first):
// the SYCL range lists them the other way round. USM launches (deps not null) follow deps; buffer
// launches are ordered by their accessors. *out receives the event once the submission has succeeded.
template <int N, typename... A>
void _qorv_enqueue_kernel(sycl::queue& q, const sycl::kernel& k, const std::vector<sycl::event>* deps,
                          sycl::event* out, const std::size_t (&global)[N], const std::size_t (&local)[N],
                          const A&... args) {
  sycl::event e = q.submit([&](sycl::handler& h) {
    int index = 0;
    (bind(h, index++, args), ...);
    if (deps != nullptr && !deps->empty()) h.depends_on(*deps);
    if constexpr (N == 1)
      h.parallel_for(sycl::nd_range<1>(sycl::range<1>(global[0]), sycl::range<1>(local[0])), k);
    else
      h.parallel_for(sycl::nd_range<2>(sycl::range<2>(global[1], global[0]), sycl::range<2>(local[1], local[0])), k);
  });
  if (out != nullptr) *out = e;
}

// Fetches the kernel of src, submits it and gives the record back.
template <bool Usm, int N, typename... A>
void run(sycl::queue& q, const cl_source& src, const std::vector<sycl::event>& deps, sycl::event* out,
         const std::size_t (&global)[N], const std::size_t (&local)[N], const A&... args) {
  kernel_record record(q, src);
  _qorv_enqueue_kernel<N>(q, record.kernel(), Usm ? &deps : nullptr, out, global, local, args...);
}

// An empty command after deps (USM) whose event goes to *out.
template <bool Usm>
void marker(sycl::queue& q, const std::vector<sycl::event>& deps, sycl::event* out) {
  _qorv_enqueue_marker(q, Usm ? deps : std::vector<sycl::event>{}, out);
}

// ---- Host-copy frame -------------------------------------------------------------------------------------

// One operand of a host variant: how it lies at its byte offset and in its piece, whether it is read
// before the host routine runs and written back after it.
struct staged {
  staged_layout layout;
  bool read = false, write = false;
  std::function<void(sycl::queue&, const std::vector<sycl::event>&, sycl::event*, void*)> fetch;
  std::function<void(sycl::queue&, sycl::event*, const void*)> store;
};
template <typename U, typename Array>
staged stage_layout(Array& array, i64 off, const staged_layout& layout, bool read, bool write) {
  staged s;
  s.layout = layout;
  s.read = read;
  s.write = write;
  const auto offset = static_cast<std::size_t>(off);
  auto* a = &array;
  s.fetch = [a, offset, layout](sycl::queue& q, const std::vector<sycl::event>& deps, sycl::event* e, void* dest) {
    _qorv_read_matrix<U>(q, deps, e, *a, offset, layout, dest);
  };
  s.store = [a, offset, layout](sycl::queue& q, sycl::event* e, const void* src) {
    _qorv_write_matrix<U>(q, {}, e, *a, offset, layout, src);
  };
  return s;
}
// `bytes` bytes from the byte offset.
template <typename U, typename Array>
staged stage(Array& array, i64 off, std::size_t bytes, bool read, bool write) {
  return stage_layout<U>(array, off, byte_layout(bytes), read, write);
}
// A rows x cols matrix of T at leading dimension ld: its columns, held in the piece at staged_ld<T>(rows, ld).
template <typename T, typename Array>
staged stage_matrix(Array& array, i64 off, i64 rows, i64 cols, i64 ld, bool read, bool write) {
  return stage_layout<T>(array, off, matrix_layout<T>(rows, cols, ld), read, write);
}
// A host piece no operand fills (a workspace of the host routine).
inline staged scratch(std::size_t bytes) {
  staged s;
  s.layout = byte_layout(bytes);
  return s;
}

// The SYCL side of the host-copy frame (staged_on_host): a failure is an exception.
template <bool Usm>
struct sycl_way {
  sycl::queue& q;
  const std::vector<sycl::event>& deps;
  sycl::event* out;
  const std::string& function;
  std::vector<sycl::event> reads, writes;

  void no_block() { throw host_bad_alloc("lapack", function); }
  bool read(const staged& op, void* piece) {
    reads.emplace_back();
    op.fetch(q, deps, &reads.back(), piece);
    return true;
  }
  bool reads_done() {
    if constexpr (Usm) {
      // With nothing to read the host routine still follows the caller's events.
      sycl::event::wait_and_throw(reads.empty() ? deps : reads);
    }
    return true;
  }
  bool write(const staged& op, const void* piece) {
    writes.emplace_back();
    op.store(q, &writes.back(), piece);
    return true;
  }
  void writes_done() {
    if constexpr (Usm) {
      sycl::event::wait_and_throw(writes);
      if (out != nullptr) *out = sycl::event();
    } else {
      _qorv_enqueue_marker(q, writes, out);
    }
  }
  void settle() {
    for (auto* list : {&reads, &writes})
      for (sycl::event& e : *list) {
        try {
          e.wait();
        } catch (...) {
          // The exception that is leaving the call is the one the caller sees.
        }
      }
  }
};
// Stages the operands in one host block, a matrix's columns in its compact piece (after deps for
// USM; after the buffers' earlier writers otherwise), runs host on the pieces, writes the written
// operands back (a matrix's columns alone) and reports completion: USM an already complete event,
// buffers an empty command after the copies. Returns once the results are back. The block is
// released however the call ends.
template <bool Usm>
void on_host(sycl::queue& q, const std::vector<sycl::event>& deps, sycl::event* out, const std::string& function,
             const std::vector<staged>& ops, const std::function<void(void* const*)>& host) {
  sycl_way<Usm> way{q, deps, out, function, {}, {}};
  way.reads.reserve(ops.size());
  way.writes.reserve(ops.size());
  staged_on_host(ops, way, host);
}

// Bytes of a compact column-major rows x cols operand of T; 0 when it is empty.
template <typename T>
std::size_t bytes_of(i64 rows, i64 cols) {
  return static_cast<std::size_t>(utility::footprint(rows, cols, std::max<i64>(rows, 1))) * sizeof(T);
}

}  // namespace tavrin::qorv::lapack::internal::launch
