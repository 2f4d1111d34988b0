// What every raw-OpenCL entry shares: the refusal of bad input with a status for the calling
// thread, the choice of a variant once per entry, the kernel launch through the GPU BLAS library's
// kernel service, the host-copy frame of the "reverse" variants and the GPU BLAS handle of the
// "driver" variants.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <complex>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <qorv/cancellation.hpp>
#include <qorv/cl_loader.h>
#include <qorv/export.hpp>
#include <qorv/staging.hpp>
#include <qorv/variants.hpp>
#include <qorv_core_service.h>
#include <tavrin/qorv/lapack/internal_cl.h>

#include <qorv/cl_sources.hpp>

namespace tavrin::qorv::lapack::internal::opencl {

using i64 = std::int64_t;

// The four frame arguments of every entry.
struct frame {
  cl_command_queue queue;
  cl_uint num_events;
  const cl_event* wait_list;
  cl_event* event;
};

// The calling thread's status (qorv_lapack_internal_status).
QORV_EXPORT void set_status(cl_int code, std::string text);
// The same with a text in static storage, which needs no memory: for a call that failed by an exception;
// set_out_of_memory() is the one of a failed allocation (CL_OUT_OF_HOST_MEMORY, "out of host memory").
void set_fixed_status(cl_int code, const char* text) noexcept;
QORV_EXPORT void set_out_of_memory() noexcept;

// Whether an event of the wait list has already ended in failure (a negative execution status).
inline bool wait_list_failed(const frame& f) noexcept {
  for (cl_uint i = 0; i < f.num_events && f.wait_list != nullptr; ++i) {
    cl_int state = CL_COMPLETE;
    if (qorv_clGetEventInfo(f.wait_list[i], CL_EVENT_COMMAND_EXECUTION_STATUS, sizeof state, &state, nullptr) ==
            CL_SUCCESS &&
        state < 0)
      return true;
  }
  return false;
}

// Ends a call without work: a marker on the caller's wait list becomes the caller's event, so that
// whoever waits for it waits exactly for what the call would have waited for. A failed call (`failed`) whose
// wait list holds an event that has already failed gets a marker on the queue alone: a runtime may never run a
// command enqueued after an event of its list failed, and the call's status tells the failure.
inline void marker(const frame& f, bool failed = false) noexcept {
  if (f.queue == nullptr) {
    if (f.event != nullptr) *f.event = nullptr;
    return;
  }
  const bool on_list = !(failed && wait_list_failed(f));
  cl_int err = qorv_clEnqueueMarkerWithWaitList(f.queue, on_list ? f.num_events : 0, on_list ? f.wait_list : nullptr,
                                                f.event);
  // A wait list the runtime refuses (a negative code) cannot be waited for: the marker then follows the queue
  // alone. A positive answer is the loader's (the function could not be had), and asking again changes nothing.
  if (err < CL_SUCCESS && on_list) err = qorv_clEnqueueMarkerWithWaitList(f.queue, 0, nullptr, f.event);
  if (err != CL_SUCCESS && f.event != nullptr) *f.event = nullptr;
}
inline void refuse(const frame& f, cl_int code, std::string text) {
  set_status(code, std::move(text));
  marker(f, true);
}

// Runs the body of an exported entry. Its callers are C programs, which no exception may reach: a call
// that cannot allocate ends as a refused call ends, with CL_OUT_OF_HOST_MEMORY for the calling thread and
// a marker after the caller's wait list as its event; any other exception ends it the same way with
// CL_OUT_OF_RESOURCES. The handlers only note the failure: the marker may load the OpenCL library, print
// and allocate, so it is made once the exception is over.
template <typename Body>
void entry(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
           const Body& body) noexcept {
  const utility::cancellation_held held;
  cl_int failure = CL_SUCCESS;
  try {
    body();
  } catch (const std::bad_alloc&) {
    failure = CL_OUT_OF_HOST_MEMORY;
  } catch (...) {
    failure = CL_OUT_OF_RESOURCES;
  }
  if (failure == CL_SUCCESS) return;
  if (failure == CL_OUT_OF_HOST_MEMORY)
    set_out_of_memory();
  else
    set_fixed_status(failure, "the library failed");
  marker(frame{queue, num_events, wait_list, event}, true);
}

// The argument checks of one call, in order; the first failure is the one reported.
class checks {
 public:
  checks(const frame& f, const char* routine) : f_(f), routine_(routine) {
    set_status(CL_SUCCESS, "");
    if (qorv_cl_load_lib() != 0) fail(CL_INVALID_PLATFORM, "the OpenCL library could not be loaded");
    else if (f.queue == nullptr) fail(CL_INVALID_COMMAND_QUEUE, "queue is null");
    else if ((f.num_events == 0) != (f.wait_list == nullptr))
      fail(CL_INVALID_EVENT_WAIT_LIST, "wait_list does not match num_events");
    // A runtime may run nothing enqueued after it, and a variant that waits on the host for its own first step
    // would wait for ever.
    else if (wait_list_failed(f))
      fail(CL_EXEC_STATUS_ERROR_FOR_EVENTS_IN_WAIT_LIST, "an event of wait_list has failed");
  }
  checks& require(bool good, const char* what) {
    if (!good) fail(CL_INVALID_VALUE, what);
    return *this;
  }
  // A column-major operand of rows x cols with leading dimension ld at byte offset off, the first
  // of count operands stride elements apart: ld >= max(1, rows), and every addressed byte inside
  // the buffer (which may be null only when nothing is addressed).
  checks& matrix(const char* name, cl_mem mem, i64 off, i64 rows, i64 cols, i64 ld, std::size_t es,
                 i64 count = 1, i64 stride = 0) {
    if (failed_) return *this;
    const std::string n(name);
    if (rows < 0 || cols < 0 || count < 0) return fail(CL_INVALID_VALUE, n + ": negative extent");
    if (ld < std::max<i64>(1, rows)) return fail(CL_INVALID_VALUE, n + ": leading dimension below its rows");
    if (off < 0) return fail(CL_INVALID_VALUE, n + ": negative offset");
    if (rows == 0 || cols == 0 || count == 0) return *this;
    if (count > 1 && stride < 0) return fail(CL_INVALID_VALUE, n + ": negative stride");
    i64 last = 0;
    i64 bytes = 0;
    const bool overflow = __builtin_mul_overflow(cols - 1, ld, &last) || __builtin_add_overflow(last, rows, &last) ||
                          __builtin_mul_overflow(count - 1, stride, &bytes) ||
                          __builtin_add_overflow(last, bytes, &last) ||
                          __builtin_mul_overflow(last, static_cast<i64>(es), &bytes) ||
                          __builtin_add_overflow(bytes, off - off % static_cast<i64>(es), &bytes);
    if (overflow) return fail(CL_INVALID_VALUE, n + ": extent overflows 64 bits");
    return buffer(name, mem, static_cast<std::uint64_t>(bytes));
  }
  // The global sizes of the launch stay within the 32-bit index range (each and their product).
  checks& range(std::initializer_list<i64> global) {
    i64 product = 1;
    for (i64 g : global)
      if (g < 0 || g > INT32_MAX || (product *= g) > INT32_MAX)
        return fail(CL_INVALID_GLOBAL_WORK_SIZE, "the launch passes 2^31 - 1 work-items");
    return *this;
  }
  // A buffer that must hold at least bytes bytes.
  checks& buffer(const char* name, cl_mem mem, std::uint64_t bytes) {
    if (failed_) return *this;
    std::size_t size = 0;
    if (mem == nullptr || qorv_clGetMemObjectInfo(mem, CL_MEM_SIZE, sizeof size, &size, nullptr) != CL_SUCCESS)
      return fail(CL_INVALID_MEM_OBJECT, std::string(name) + ": not a buffer");
    if (size < bytes) return fail(CL_INVALID_MEM_OBJECT, std::string(name) + ": buffer too short");
    return *this;
  }
  // True (and the call refused) when a check failed.
  bool refused() const {
    if (failed_) refuse(f_, code_, routine_ + ": " + why_);
    return failed_;
  }

 private:
  checks& fail(cl_int code, std::string why) {
    if (!failed_) {
      failed_ = true;
      code_ = code;
      why_ = std::move(why);
    }
    return *this;
  }
  const frame& f_;
  std::string routine_;  // a copy: callers pass the text of a temporary name
  bool failed_ = false;
  cl_int code_ = CL_SUCCESS;
  std::string why_;
};

// ---- Variant choice -------------------------------------------------------------------------------

using internal::chosen;
using internal::variable_value;

// ---- Kernel path ------------------------------------------------------------------------------------

struct kernel_arg {
  std::size_t size;
  const void* value;
};
template <typename V>
kernel_arg karg(const V& v) {
  return {sizeof v, &v};
}

// The number of 8-element tiles of x rounded up to a multiple of 8. Rounded without adding to x, which may be any
// size a caller passes (up to INT64_MAX) before the launch range refuses it.
inline i64 tiles(i64 x) {
  const i64 t = x / 8 + (x % 8 > 0);
  return (t + 7) / 8 * 8;
}

// Fetches the kernel of src for the queue, binds the arguments, enqueues it with the caller's wait
// list and event, and gives the kernel back. A global size of 0 runs nothing (a marker stands for
// it); a launch past the 32-bit index range, a kernel that does not build and a refused enqueue are
// reported, with a marker for the event.
QORV_EXPORT void launch(const frame& f, const cl_source& src, cl_uint dims, const i64* global, const i64* local,
                        std::initializer_list<kernel_arg> args);

// ---- Host-copy frame ----------------------------------------------------------------------------------

// One operand of a host variant: its buffer, the byte offset of its first element, how it lies there and in
// its piece, and whether it is read before the host routine and written back after it.
struct staged {
  cl_mem mem;
  i64 offset;  // bytes
  staged_layout layout;
  bool read, write;
};
// A rows x cols matrix of T at leading dimension ld, held in its piece at staged_ld<T>(rows, ld).
template <typename T>
staged matrix(cl_mem mem, i64 offset, i64 rows, i64 cols, i64 ld, bool read, bool write) {
  return {mem, offset, matrix_layout<T>(rows, cols, ld), read, write};
}
// A vector or value of `bytes` bytes.
inline staged bytes_at(cl_mem mem, i64 offset, std::size_t bytes, bool read, bool write) {
  return {mem, offset, byte_layout(bytes), read, write};
}

// Reads the operands marked read into one host block (after the caller's wait list), a matrix's
// columns into its compact piece, runs host on the pieces, writes the operands marked write back
// (a matrix's columns alone) and makes a marker on the writes the caller's event; returns once the
// writes have completed. Refuses the call when the block cannot be had.
QORV_EXPORT void on_host(const frame& f, const char* routine, std::vector<staged> ops,
                         void (*host)(void* context, void* const* pieces), void* context);
template <typename Fn>
void on_host(const frame& f, const char* routine, std::vector<staged> ops, Fn&& fn) {
  using F = std::remove_reference_t<Fn>;
  on_host(f, routine, std::move(ops), [](void* c, void* const* p) { (*static_cast<F*>(c))(p); },
          const_cast<void*>(static_cast<const void*>(&fn)));
}

// ---- GPU BLAS handle ----------------------------------------------------------------------------------

// Runs call(handle) with a handle on the caller's queue; a failing handle or call is reported, a handle that
// could not be allocated as the entry's other failed allocations are. The handle is released when the call
// throws too (a failed allocation inside it).
template <typename Call>
void with_handle(const frame& f, const char* routine, Call&& call) {
  qorv_cl_handle_t handle = nullptr;
  cl_int err = QORV_CL_Create_Handle(&handle, f.queue);
  if (err == CL_OUT_OF_HOST_MEMORY) throw std::bad_alloc();
  if (err == CL_SUCCESS) {
    const std::unique_ptr<qorv_cl_handle_st, int (*)(qorv_cl_handle_t)> owned(handle, QORV_CL_Destroy_Handle);
    err = call(handle);
  }
  if (err == CL_OUT_OF_HOST_MEMORY) throw std::bad_alloc();
  if (err != CL_SUCCESS) refuse(f, err, std::string(routine) + ": the GPU BLAS refused the call");
}

}  // namespace tavrin::qorv::lapack::internal::opencl
