// The table of roads: for each routine, element type and architecture code, the bodies a plan may
// choose. The reference roads are entered for every architecture (any_arch); an optimized body, or
// one that launches generated code, is entered for the one code it is written for, with the sizes it
// takes, from its own source file (opt/). The plan code looks bodies up here and never names them;
// the dispatcher calls the body the plan holds.
//
// A routine's road tag (beside its plan or the layers it serves: laswp's in qorv/laswp.hpp, the
// eigen-solvers' in qorv/eigen.hpp) says what an entry of that routine is made of:
//
//   struct getrf_roads {
//     static constexpr const char* routine = "getrf";   // for verbose mode and messages
//     struct sizes { std::int64_t m, n, lda; };        // what a predicate may look at
//     template <typename T>
//     struct body {                                    // the body: one or more function pointers
//       sycl::event (*usm)(sycl::queue&, std::int64_t m, ..., const std::vector<sycl::event>& deps);
//     };
//   };
//
// Registering an optimized getrf<double> for architecture code 6 and m, n >= 512, in its own file
// under opt/ (a .cpp: every source of the library's folders is linked into the shared library, so
// the registration runs when the library is loaded, before any call):
//
//   namespace {
//   bool large(const getrf_roads::sizes& s) { return s.m >= 512 && s.n >= 512; }
//   const road_registration<getrf_roads, double> dgetrf_code6{
//       {road::optimized, data_centre_arch, "getrf_usm_opt", &large, {&getrf_usm_opt<double>}}};
//   }  // namespace
//
// The registration object is named in an anonymous namespace: name it uniquely within its folder,
// since the sources of a folder are compiled together in unity groups.
//
// A body may carry more than the function it runs: what the plan needs to size the call on that
// road (a scratchpad or host-block size function, block widths) belongs in body<T> too, so that the
// plan reads it from the entry it took.
//
// Reaching it: the routine's plan asks find_road<getrf_roads, T>(arch, sizes) once and keeps the
// entry it returns (its `way` becomes the plan's road); the dispatcher, on road::optimized, calls
// plan.entry->body.usm(...). find_road prefers the entries of the architecture code itself, in
// order of priority (then name), the first whose predicate accepts the sizes; then the any_arch
// entries the same way; null when no entry accepts.
//
// Entries are added only while the library (or a test program) is loaded, by static registration
// objects, and registering allocates nothing: each object is a node of its table, linked in lookup
// order as it is constructed, so that loading the library cannot fail for want of memory (an
// exception from a static initializer of a shared library ends the process). Afterwards the table
// is only read, from any thread.
#pragma once

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

#include <qorv_core_service.h>
#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/types.hpp>
#include <qorv/verbose.hpp>

namespace tavrin::qorv::lapack::internal {

// The architecture code of an entry that serves every device: the reference roads.
constexpr int any_arch = -1;

// One entry of routine R's table for element type T.
template <typename R, typename T>
struct road_entry {
  using sizes = typename R::sizes;

  road way;           // road::reference (any_arch) or road::optimized (generated bodies too)
  int arch;           // the architecture code the body is written for, or any_arch
  const char* name;   // what verbose mode prints, as "potrf_sycl_kernel"
  bool (*accepts)(const sizes&);  // the sizes the body takes; null: every size
  typename R::template body<T> body;
  int priority = 0;   // among the entries of one code, higher is tried first

  bool takes(const sizes& s) const { return accepts == nullptr || accepts(s); }
};

template <typename R, typename T>
class road_registration;

namespace roads_detail {

// The first registration of routine R's table for T. Constant-initialized: null before any static
// initializer runs, whatever order the loader runs them in.
template <typename R, typename T>
struct table {
  static inline const road_registration<R, T>* first = nullptr;
};

// The order of lookup: code, then priority (higher first), then name; independent of link order.
template <typename R, typename T>
bool before(const road_entry<R, T>& x, const road_entry<R, T>& y) {
  if (x.arch != y.arch) return x.arch < y.arch;
  if (x.priority != y.priority) return x.priority > y.priority;
  return std::strcmp(x.name, y.name) < 0;
}

}  // namespace roads_detail

// A static object whose construction enters one entry: how a source file registers its bodies
// (at namespace scope, or as a function's local static in a function that initializes a static).
// The object is the table's node and must live as long as the table is read, that is for the
// process: a static object and nothing else. Its destructor is trivial, so that no exit handler is
// registered for it either.
template <typename R, typename T>
class road_registration {
 public:
  explicit road_registration(const road_entry<R, T>& e) noexcept : entry_(e) {
    static_assert(std::is_trivially_destructible_v<road_registration>, "a registration must need no exit handler");
    const road_registration** at = &roads_detail::table<R, T>::first;
    while (*at != nullptr && !roads_detail::before(entry_, (*at)->entry_)) at = &(*at)->next_;
    next_ = *at;
    *at = this;
  }
  road_registration(const road_registration&) = delete;
  road_registration& operator=(const road_registration&) = delete;

  const road_entry<R, T>& entry() const { return entry_; }
  const road_registration* next() const { return next_; }

 private:
  // Copying the entry allocates nothing: it is function pointers, names and numbers.
  static_assert(std::is_trivially_copyable_v<road_entry<R, T>>, "a road entry must copy without allocating");

  const road_entry<R, T> entry_;
  // Linked while the objects after it are constructed; registrations are often const objects.
  mutable const road_registration* next_ = nullptr;
};

// Every entry of routine R for element type T, in lookup order: a range over the table's nodes.
template <typename R, typename T>
class road_range {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = road_entry<R, T>;
    using difference_type = std::ptrdiff_t;
    using pointer = const road_entry<R, T>*;
    using reference = const road_entry<R, T>&;

    explicit iterator(const road_registration<R, T>* at = nullptr) : at_(at) {}
    reference operator*() const { return at_->entry(); }
    pointer operator->() const { return &at_->entry(); }
    iterator& operator++() {
      at_ = at_->next();
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      at_ = at_->next();
      return was;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }
    bool operator!=(const iterator& o) const { return at_ != o.at_; }

   private:
    const road_registration<R, T>* at_;
  };

  iterator begin() const { return iterator(roads_detail::table<R, T>::first); }
  iterator end() const { return iterator(); }
};

// Every entry of routine R for element type T, in lookup order (for tests and listings).
template <typename R, typename T>
road_range<R, T> road_entries() {
  return {};
}

// Whether routine R's table for T holds an entry for a particular architecture code: when it does
// not, a plan need not ask the device's code.
template <typename R, typename T>
bool has_arch_roads() {
  for (const auto& e : road_entries<R, T>()) {
    if (e.arch != any_arch) return true;
  }
  return false;
}

// The entry a plan takes for architecture code arch and the given sizes: the first of that code's
// entries that accepts them, else the first of the any_arch entries that does; null when none does.
template <typename R, typename T>
const road_entry<R, T>* find_road(int arch, const typename R::sizes& s) {
  for (int code : {arch, any_arch}) {
    for (const auto& e : road_entries<R, T>()) {
      if (e.arch == code && e.takes(s)) return &e;
    }
    if (arch == any_arch) break;
  }
  return nullptr;
}

// Whether verbose mode names the roads its plans choose: verbose mode on and QORV_VERBOSE_ROADS set
// to a value other than 0. Off by default, so that the lines of the calls stay as they are.
inline bool verbose_roads() {
  if (verbose_mode() == 0) return false;
  char value[8] = {};
  return ::qorv_serv_getenv("QORV_VERBOSE_ROADS", value, sizeof value) > 0 && value[0] != '0';
}

// Logs "road <routine><type letter> code <arch>: <entry name>" when verbose_roads() is on, as one
// verbose line on queue.
template <typename R, typename T>
void verbose_road(sycl::queue& queue, int arch, const road_entry<R, T>& e) {
  if (!verbose_roads()) return;
  const std::string text = std::string("road ") + R::routine + "<" + precision_letter<T> + "> code " +
                           std::to_string(arch) + ": " + e.name;
  gpu::print_verbose_gpu_info(&queue, text.c_str(), 0.0);
}

// Logs "road <routine><type letter>: <road>" when verbose_roads() is on, for a road a dispatcher takes
// outside the table (a host road, or the reference body of a routine whose table holds none for the device).
template <typename R, typename T>
void verbose_road(sycl::queue& queue, road way) {
  if (!verbose_roads()) return;
  const std::string text = std::string("road ") + R::routine + "<" + precision_letter<T> + ">: " + road_name(way);
  gpu::print_verbose_gpu_info(&queue, text.c_str(), 0.0);
}

}  // namespace tavrin::qorv::lapack::internal
