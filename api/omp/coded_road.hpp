// The road of the OpenMP C entries that answer in info with a code rather than LAPACK's info alone:
// the batched inverses and solves (a code reaches every matrix's info entry) and the least-squares,
// QR and Cholesky entries (a code reaches info[0]). Like omp_road it resolves the interop object,
// runs the body, logs and completes; besides, a shared-virtual-memory interop is told so in info,
// a code always follows the call's own writes to info, and a code's fill never launches a kernel
// over more work-items than a range may hold.
#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/checks.hpp>
#include <qorv/cl_loader.h>
#include <qorv/events.hpp>
#include <qorv/kernels.hpp>
#include <qorv/omp_bridge.hpp>
#include <qorv/omp_loader.h>
#include <qorv/types.hpp>
#include <tavrin/qorv/exceptions.hpp>

#include "backend.hpp"

namespace tavrin::qorv::lapack::internal::omp {

// Codes the LP64 batched bodies write themselves when their 64-bit copies cannot be had.
enum : int { LP64_ERROR_HOST_ALLOCATION = 1000, LP64_ERROR_DEVICE_ALLOCATION = 1002 };

// Where a call's code goes and what it must follow.
template <typename I>
struct codes {
  I* info = nullptr;
  // The entries a code reaches; a negative count (a refused batch size or group sum) still reaches
  // info[0], an empty batch none.
  std::int64_t count = 1;
  // The call's last command that writes the caller's info, which a code is ordered after.
  sycl::event last_write;
  // Set by a body that ends without a line (an allocation failure of an LP64 batch).
  bool quiet = false;
};

// Runs launch(first, n) over [0, count) in pieces a kernel range holds; the join of the pieces, or
// of deps when count < 1.
template <typename Launch>
sycl::event in_pieces(sycl::queue& queue, std::int64_t count, const std::vector<sycl::event>& deps, Launch&& launch) {
  constexpr std::int64_t piece = std::int64_t(1) << 30;
  if (count <= 0) return usm::coalesce(queue, deps);
  if (count <= piece) return launch(std::int64_t(0), count);
  std::vector<sycl::event> parts;
  for (std::int64_t first = 0; first < count; first += piece) parts.push_back(launch(first, std::min(piece, count - first)));
  return usm::coalesce(queue, parts);
}

// x[i] = value for i < count, after deps.
template <typename V>
sycl::event fill(sycl::queue& queue, V* x, std::int64_t count, V value, const std::vector<sycl::event>& deps) {
  return in_pieces(queue, count, deps, [&](std::int64_t first, std::int64_t n) {
    V* p = x + first;
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.parallel_for(sycl::range<1>(static_cast<std::size_t>(n)), [=](sycl::id<1> i) { p[i] = value; });
    });
  });
}

// dst[i] = src[i] converted, for i < count, after deps.
template <typename S, typename D>
sycl::event convert(sycl::queue& queue, const S* src, D* dst, std::int64_t count, const std::vector<sycl::event>& deps) {
  return in_pieces(queue, count, deps, [&](std::int64_t first, std::int64_t n) {
    const S* s = src + first;
    D* d = dst + first;
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.parallel_for(sycl::range<1>(static_cast<std::size_t>(n)), [=](sycl::id<1> i) { d[i] = static_cast<D>(s[i]); });
    });
  });
}

// Writes the code into the entries c reaches, after the call's own writes, and waits.
template <typename I>
void deliver(sycl::queue& queue, const codes<I>& c, int code) noexcept {
  if (c.info == nullptr || c.count == 0) return;
  try {
    fill<I>(queue, c.info, c.count < 0 ? 1 : c.count, static_cast<I>(code), {c.last_write}).wait();
  } catch (...) {
  }
}

// The code of a shared-virtual-memory interop: the OpenCL plug-in hands out SVM pointers of the
// interop's context, which the library's USM kernels do not address, so OpenCL writes it, on the
// interop's own command queue.
template <typename I>
void deliver_svm(void* interop, const codes<I>& c, int code) noexcept {
  if (c.info == nullptr || c.count == 0) return;
  const std::int64_t count = c.count < 0 ? 1 : c.count;
  void* queue = nullptr;
  if (!utility::addressable<I>(count) || qorv_cl_load_lib() != 0 ||
      qorv_tgt_get_interop_property(interop, property_queue, &queue) != 0 || queue == nullptr)
    return;
  const I value = static_cast<I>(code);
  qorv_clEnqueueSVMMemFill(static_cast<cl_command_queue>(queue), c.info, &value, sizeof value,
                           static_cast<std::size_t>(count) * sizeof value, 0, nullptr, nullptr);
  qorv_clFinish(static_cast<cl_command_queue>(queue));
}

// The verbose text of a call: name(key=value,...), integers in decimal, characters by their code,
// pointers as a stream writes them, enumerations spelled.
class text {
 public:
  explicit text(std::string name) : text_(std::move(name)) { text_ += '('; }
  text& operator()(const char* key, long v) { return put(key, std::to_string(v)); }
  text& operator()(const char* key, int v) { return put(key, std::to_string(v)); }
  text& operator()(const char* key, char v) { return put(key, std::to_string(int(static_cast<signed char>(v)))); }
  text& operator()(const char* key, const void* p) {
    std::ostringstream s;
    s << p;
    return put(key, s.str());
  }
  text& operator()(const char* key, const char* spelled) { return put(key, spelled); }
  text& operator()(const char* key, transpose t) {
    return put(key, t == transpose::nontrans ? "nontrans" : t == transpose::trans ? "trans"
                                                   : t == transpose::conjtrans     ? "conjtrans"
                                                                                   : "unknown");
  }
  text& operator()(const char* key, uplo u) {
    return put(key, u == uplo::upper ? "upper" : u == uplo::lower ? "lower" : "unknown");
  }
  text& operator()(const char* key, diag d) {
    return put(key, d == diag::nonunit ? "nonunit" : d == diag::unit ? "unit" : "unknown");
  }
  std::string str() const { return text_ + ')'; }
  operator std::string() const { return str(); }

 private:
  text& put(const char* key, const std::string& v) {
    if (text_.back() != '(') text_ += ',';
    text_ += key;
    text_ += '=';
    text_ += v;
    return *this;
  }
  std::string text_;
};

// The road. body(queue) checks the arguments (a lapack::invalid_argument whose position counts a
// queue first), zeroes info, runs the routine and returns its final event; lines() gives the
// call's verbose lines once the body has returned. No exception leaves the road; the callback,
// once read, is called exactly once on every path, after any code is in info.
template <typename I, typename Body, typename Lines>
void coded_road(void* interop, codes<I>& c, Body&& body, Lines&& lines) noexcept {
  interop_state s;
  if (resolve(interop, s) != 0) {
    call_back(s, interop);
    return;
  }
  if (opencl_svm(s)) {
    deliver_svm(interop, c, INTEROP_ERROR_OPENCL_SVM);
    call_back(s, interop);
    return;
  }
  sycl::queue& queue = *s.queue;
  gpu::verbose_depth_inc();
  const double start = qorv_serv_dsecnd();
  sycl::event final;
  try {
    final = body(queue);
  } catch (...) {
    const int code = exception_code();
    gpu::verbose_depth_dec();
    deliver(queue, c, code);
    call_back(s, interop);
    return;
  }
  gpu::verbose_depth_dec();
  try {
    const int mode = *qorv_serv_verbose_mode();
    if (mode != 0 && !c.quiet) {
      double seconds = -start;
      if (mode == 2) {
        sycl::event(final).wait();
        seconds = qorv_serv_dsecnd() - start;
      }
      for (const std::string& line : std::vector<std::string>(lines()))
        gpu::print_verbose_gpu_info(&queue, line.c_str(), seconds);
    }
  } catch (...) {
    // A line that cannot be built or printed is lost; the call itself has succeeded.
  }
  try {
    complete(s, interop, final);
  } catch (...) {
    deliver(queue, c, exception_code());
  }
}

}  // namespace tavrin::qorv::lapack::internal::omp
