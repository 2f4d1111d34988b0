// Verbose mode: the timing helpers every front end calls around its work, and the line it logs.
//
// The mode is *qorv_serv_verbose_mode(), read afresh at every decision: 0 silent, 1 one line per
// call, 2 one line per call with the elapsed time, for which the call waits for its inputs before
// the start stamp and for its result before the end stamp. A timed call keeps one double: the
// start helper stores minus the clock, the end helper adds the clock. The sibling library prints
// the line and keeps the nesting depth, which a start raises and its end lowers.
//
// A line is "<name>(key1=value1,key2=value2,...)". Values: integers in decimal, a char as its
// signed code, reals as "%f", pointers as verbose_string writes them, the option enumerations as
// words ("unknown" for a value without one), ucf views as their element address (USM) or
// "omitted" (buffers).
//
// Front ends construct a verbose_depth_guard before their start helper: whatever way the call is
// left (an exception between start and end included), the depth is back where it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <qorv/export.hpp>
#include <qorv/types.hpp>
#include <qorv_core_service.h>
#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack::internal {

// Raise and lower the sibling library's nesting depth, keeping count of the levels this thread
// holds open.
QORV_EXPORT void verbose_depth_raise();
QORV_EXPORT void verbose_depth_lower();

// Closes, on destruction, every level that this thread opened since the guard was made and has
// not closed.
class QORV_EXPORT verbose_depth_guard {
 public:
  verbose_depth_guard() noexcept;
  ~verbose_depth_guard();
  verbose_depth_guard(const verbose_depth_guard&) = delete;
  verbose_depth_guard& operator=(const verbose_depth_guard&) = delete;

 private:
  long mark_;
};

inline int verbose_mode() { return *qorv_serv_verbose_mode(); }

// Start of the newer layer: raises the depth, waits for every event of deps in every mode (the
// grouped batch front ends rely on that wait) and returns minus the clock.
QORV_EXPORT double verbose_start(const std::vector<sycl::event>& deps);

// End of a timed call: lowers the depth; in mode 2 waits for e and adds the clock to t. The pointer
// form takes a null e as an already complete event.
QORV_EXPORT void verbose_end(double& t, sycl::event e);
QORV_EXPORT void verbose_end(double& t, sycl::event* e);

// The text of a pointer argument: the standard stream's notation of a const void*.
QORV_EXPORT std::string verbose_string(const void* p);

inline const char* verbose_word(transpose v) {
  switch (v) {
    case transpose::nontrans: return "nontrans";
    case transpose::trans: return "trans";
    case transpose::conjtrans: return "conjtrans";
  }
  return "unknown";
}
inline const char* verbose_word(uplo v) {
  switch (v) {
    case uplo::upper: return "upper";
    case uplo::lower: return "lower";
  }
  return "unknown";
}
inline const char* verbose_word(diag v) {
  switch (v) {
    case diag::nonunit: return "nonunit";
    case diag::unit: return "unit";
  }
  return "unknown";
}
inline const char* verbose_word(side v) {
  switch (v) {
    case side::left: return "left";
    case side::right: return "right";
  }
  return "unknown";
}
inline const char* verbose_word(job v) { return v == job::vec ? "vectors" : "unknown"; }
inline const char* verbose_word(jobsvd v) {
  switch (v) {
    case jobsvd::novec: return "no vectors";
    case jobsvd::vectors: return "vectors";
    case jobsvd::vectorsina: return "vectors in a";
    default: return "unknown";
  }
}
inline const char* verbose_word(compz v) {
  switch (v) {
    case compz::vectors: return "vectors";
    case compz::initvectors: return "init vectors";
    default: return "unknown";
  }
}
inline const char* verbose_word(rangev v) {
  switch (v) {
    case rangev::values: return "values";
    case rangev::indices: return "indices";
    default: return "unknown";
  }
}
inline const char* verbose_word(generate) { return "unknown"; }

// Appends the text of one value.
template <typename V>
void verbose_append(std::ostream& os, const V& v) {
  if constexpr (std::is_same_v<V, char>) {
    os << static_cast<int>(static_cast<signed char>(v));
  } else if constexpr (std::is_enum_v<V>) {
    os << verbose_word(v);
  } else if constexpr (std::is_integral_v<V>) {
    os << std::to_string(v);
  } else if constexpr (std::is_floating_point_v<V>) {
    char text[512];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
    os << text;
  } else if constexpr (std::is_pointer_v<V> || std::is_array_v<V>) {
    os << verbose_string(static_cast<const void*>(v));
  } else {
    os << verbose_text(v);  // the ucf views, found with their namespace
  }
}

// Appends key=value pairs, "," after every pair but the last and ")" after the last.
template <typename K, typename V, typename... Rest>
void verbose_make_string(std::ostringstream& os, const K& key, const V& value, const Rest&... rest) {
  os << key << '=';
  verbose_append(os, value);
  if constexpr (sizeof...(Rest) == 0) {
    os << ')';
  } else {
    os << ',';
    verbose_make_string(os, rest...);
  }
}

// The name a front end logs for the routine `stem` of element type T: the public namespace and the
// precision letter before the stem, as "tavrin::qorv::lapack::dgetrf".
template <typename T>
std::string verbose_name(const char* stem) {
  return std::string("tavrin::qorv::lapack::") + precision_letter<T> + stem;
}

// Logs one line, "<name>(<pairs>)", with t unchanged; nothing in mode 0.
template <typename... Pairs>
void verbose_log(sycl::queue& q, double t, const char* name, const Pairs&... pairs) {
  if (verbose_mode() == 0) return;
  std::ostringstream os;
  os << name << '(';
  if constexpr (sizeof...(Pairs) == 0) {
    os << ')';
  } else {
    verbose_make_string(os, pairs...);
  }
  gpu::print_verbose_gpu_info(&q, os.str().c_str(), t);
}

namespace {

// Waits until every earlier command on b has completed, through an empty kernel that holds a
// read-write accessor on b, on a queue of its own. Returns false, having waited for nothing and made
// no queue, when the mode is not 2 or b is empty: the walk over the buffer list stops there (a call
// with the mode off then has nothing of it that can fail, after its work as before).
template <typename T>
bool verbose_buffer_sync(sycl::buffer<T, 1>& b) {
  if (verbose_mode() != 2 || b.size() == 0) return false;
  sycl::queue timing;
  timing.submit([&](sycl::handler& h) {
    sycl::accessor<T, 1, sycl::access_mode::read_write> acc(b, h);
    h.single_task([=] { (void)acc; });
  });
  timing.wait();
  return true;
}

}  // namespace
}  // namespace tavrin::qorv::lapack::internal

namespace tavrin::qorv::gpu {
namespace {

// Start of the older USM front ends: raises the depth in every mode; in mode 2 waits for deps, in
// order, and stores minus the clock in *t (otherwise *t is left as it was).
[[maybe_unused]] void verbose_usm_start(double* t, const std::vector<sycl::event>& deps) {
  lapack::internal::verbose_depth_raise();
  if (lapack::internal::verbose_mode() != 2) return;
  try {
    for (sycl::event e : deps) e.wait();
  } catch (...) {
    lapack::internal::verbose_depth_lower();
    throw;
  }
  *t = -qorv_serv_dsecnd();
}

// Start of the buffer front ends: synchronizes with each buffer in turn (mode 2 only); once the
// last one is synchronized, raises the depth and stores minus the clock in *t. A walk that stops
// early (another mode, or an empty buffer) changes neither the depth nor *t.
template <typename T, typename... Bufs>
void verbose_buffer_start(double* t, sycl::buffer<T, 1>& first, Bufs... rest) {
  if (!(lapack::internal::verbose_buffer_sync(first) && (lapack::internal::verbose_buffer_sync(rest) && ...))) return;
  lapack::internal::verbose_depth_raise();
  *t = -qorv_serv_dsecnd();
}

// The matching end: the same walk, then the depth lowered and the clock added to *t.
template <typename T, typename... Bufs>
void verbose_buffer_end(double* t, sycl::buffer<T, 1>& first, Bufs... rest) {
  if (!(lapack::internal::verbose_buffer_sync(first) && (lapack::internal::verbose_buffer_sync(rest) && ...))) return;
  lapack::internal::verbose_depth_lower();
  *t += qorv_serv_dsecnd();
}

}  // namespace
}  // namespace tavrin::qorv::gpu

namespace tavrin::qorv::lapack::internal {

// Buffer forms of start and end over the same buffer list; deps and e are not used. The start
// returns 0 when its walk stopped early, so a mode 1 line carries 0 seconds. (Static rather than
// in an unnamed namespace: they overload the shared verbose_start and verbose_end.)
template <typename T, typename... Bufs>
static double verbose_start(const std::vector<sycl::event>* deps, sycl::buffer<T, 1>& first, Bufs... rest) {
  double t = 0;
  gpu::verbose_buffer_start(&t, first, rest...);
  return t;
}

template <typename T, typename... Bufs>
static void verbose_end(double& t, sycl::event* e, sycl::buffer<T, 1>& first, Bufs... rest) {
  gpu::verbose_buffer_end(&t, first, rest...);
}

}  // namespace tavrin::qorv::lapack::internal
