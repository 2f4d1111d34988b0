// Pinned host memory and device memory of one front-end call. Interface layer.
#pragma once

#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

#include <sycl/sycl.hpp>
#include <qorv/frame.hpp>
#include <tavrin/qorv/exceptions.hpp>

namespace tavrin::qorv::lapack::internal {

// count elements of T of one front-end call, from sycl::aligned_alloc (alignment 64) on the queue's
// context: pinned host memory (Kind host) or device memory (Kind device); none for count 0. A failed
// allocation (or a byte count past 64 bits) throws host_bad_alloc or device_bad_alloc, before the
// caller has submitted anything. The owner calls release() once every command that uses the block
// has completed; a block still owned at destruction is left by an exception, possibly with work in
// flight that uses it, so the destructor drains the queue before freeing.
template <typename T, sycl::usm::alloc Kind>
class usm_block {
 public:
  usm_block(sycl::queue& queue, std::int64_t count, const char* function) : queue_(queue) {
    if (count <= 0) return;
    if (static_cast<std::uint64_t>(count) <= std::numeric_limits<std::size_t>::max() / sizeof(T))
      ptr_ = static_cast<T*>(sycl::aligned_alloc(64, static_cast<std::size_t>(count) * sizeof(T), queue, Kind));
    if (ptr_ != nullptr) return;
    if constexpr (Kind == sycl::usm::alloc::device) throw device_bad_alloc("lapack", function, queue.get_device());
    throw host_bad_alloc("lapack", function);
  }
  ~usm_block() {
    if (ptr_ == nullptr) return;
    try {
      queue_.wait();
    } catch (...) {
      // The exception that brought us here is the one the caller sees.
    }
    sycl::free(ptr_, queue_);
  }
  usm_block(const usm_block&) = delete;
  usm_block& operator=(const usm_block&) = delete;

  T* get() const { return ptr_; }
  void release() {
    if (ptr_ != nullptr) sycl::free(ptr_, queue_);
    ptr_ = nullptr;
  }
  // Frees the block once e, the last command that uses it, has completed; without a block it
  // returns at once.
  void release_after(sycl::event e) {
    if (ptr_ == nullptr) return;
    e.wait();
    release();
  }

 private:
  sycl::queue& queue_;
  T* ptr_ = nullptr;
};

template <typename T>
using pinned_block = usm_block<T, sycl::usm::alloc::host>;
template <typename T>
using device_block = usm_block<T, sycl::usm::alloc::device>;

// The layouts of the scratchpads count their 64-bit slots (info, pivots, pointers) from an 8-byte boundary
// at the scratchpad's start, which an element-aligned USM scratchpad need not be on (a float scratchpad at
// an odd element), and the kernels and host routines that write them take them as aligned. Such a call
// works in a device block of its own of the `need` elements its layout takes (the front's checks of the
// caller's scratchpad passed first): `scratchpad` is pointed there, and finish(e), after the call's last
// event e, copies the block's bytes back to the caller's scratchpad, so that its slots end where the
// documented layout puts them, waits for the copy and frees the block. An aligned scratchpad is used as it
// is, at no cost.
template <typename T>
class aligned_scratchpad {
 public:
  aligned_scratchpad(sycl::queue& queue, T*& scratchpad, std::int64_t need, const char* function)
      : queue_(queue), caller_(scratchpad), need_(need), block_(queue, misaligned(scratchpad) ? need : 0, function) {
    if (block_.get() != nullptr) scratchpad = block_.get();
  }
  // The call's event: e, or the copy back once it has completed.
  sycl::event finish(const sycl::event& e) {
    if (block_.get() == nullptr) return e;
    sycl::event copied = queue_.memcpy(caller_, block_.get(), static_cast<std::size_t>(need_) * sizeof(T), e);
    block_.release_after(copied);
    return copied;
  }
  // report(), which reads what the work of `done` left in the scratchpad and may throw a failure it tells
  // of (a status, an info value): such a failure leaves the call once the block's bytes are back in the
  // caller's scratchpad, as they are after a call that succeeds.
  template <typename Report>
  sycl::event reported(const sycl::event& done, Report report) {
    try {
      return report();
    } catch (const lapack::exception&) {
      try {
        finish(done).wait();
      } catch (...) {
        // The failure reported is the error the caller sees.
      }
      throw;
    }
  }

 private:
  static bool misaligned(const T* p) { return p != nullptr && reinterpret_cast<std::uintptr_t>(p) % 8 != 0; }
  sycl::queue& queue_;
  T* caller_;
  std::int64_t need_;
  device_block<T> block_;
};

// A USM front's work once its operands are checked: the pinned block of `host_len` elements, allocated
// before anything is submitted, then `run(block)` inside the verbose frame (the queue drained when it
// throws, timed_usm_drained); the block is kept until the call's event has completed.
template <typename T, typename Run, typename... Pairs>
sycl::event pinned_call(sycl::queue& queue, const std::vector<sycl::event>& deps, const char* name,
                        std::int64_t host_len, Run run, const Pairs&... pairs) {
  pinned_block<T> host(queue, host_len, name);
  const sycl::event e = timed_usm_drained<T>(queue, deps, name, [&] { return run(host.get()); }, pairs...);
  host.release_after(e);
  return e;
}

// The call of a front whose host routine leaves statuses to report (the eigen-solvers, the SVD
// family), once its operands and scratchpad are checked. USM: the pinned block of `host_len` elements,
// allocated before anything is submitted, then, inside the verbose frame, `run(block)`, the dispatcher's
// event, and `report(event, block)`, whose event is the call's (a failure the report throws leaves the
// frame without a line, as any thrown call does, the queue drained first: a road without a block, the
// CPU device's host task, may still run on the caller's operands); the block is kept until that event
// has completed (a report may free it sooner). A family that reports in `run` passes no_report.
template <typename T, typename Run, typename Report, typename... Pairs>
sycl::event reported_usm_call(sycl::queue& queue, const std::vector<sycl::event>& deps, const char* name,
                              std::int64_t host_len, Run run, Report report, const Pairs&... pairs) {
  pinned_block<T> host(queue, host_len, name);
  const sycl::event e = timed_usm_drained<T>(queue, deps, name, [&] { return report(run(host), host); }, pairs...);
  host.release_after(e);
  return e;
}
// Buffers: `run()` inside the verbose frame, then `report()` after it.
template <typename T, typename... Buffers, typename Run, typename Report, typename... Pairs>
void reported_buffer_call(sycl::queue& queue, std::tuple<Buffers&...> operands, const char* name, Run run,
                          Report report, const Pairs&... pairs) {
  timed_buffer<T>(queue, operands, name, run, pairs...);
  report();
}
struct no_report {
  template <typename T>
  sycl::event operator()(sycl::event done, pinned_block<T>&) const {
    return done;
  }
  void operator()() const {}
};

// A host copy of a rows x cols operand is out of reach when its byte count does not fit in 62 bits
// (room left for the pivots and the info value of the layouts behind it): host_bad_alloc, before any
// layout arithmetic could overflow.
template <typename T>
void check_host_extent(const char* function, std::int64_t rows, std::int64_t cols) {
  constexpr std::int64_t limit = (std::int64_t{1} << 62) / static_cast<std::int64_t>(sizeof(T));
  if (rows > 0 && cols > 0 && rows > limit / cols) throw host_bad_alloc("lapack", function);
}

}  // namespace tavrin::qorv::lapack::internal
