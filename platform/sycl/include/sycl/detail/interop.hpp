// Interoperability with the OpenCL and Kuvo back ends: native handles of SYCL objects, and SYCL
// objects made from native handles. The emulated GPU has both faces: its OpenCL face is a real
// OpenCL implementation's device, context and in-order queue (from the ICD loader), its Kuvo face
// the fake Kuvo driver of <kuvo/kuvo_driver.h>. SYCL objects made from OpenCL handles retain them
// for as long as they live; Kuvo objects follow the ownership the caller states.
#pragma once

#include <kuvo/kuvo_driver.h>

#include <variant>
#include <vector>

#include "backend.hpp"
#include "device.hpp"
#include "event.hpp"
#include "kernel.hpp"
#include "properties.hpp"
#include "queue.hpp"

typedef struct _cl_device_id* cl_device_id;
typedef struct _cl_context* cl_context;
typedef struct _cl_command_queue* cl_command_queue;
typedef struct _cl_kernel* cl_kernel;

namespace sycl {

namespace ext::kuvo {
enum class ownership { transfer, keep };

using native_queue = std::variant<kv_command_queue_handle_t, kv_command_list_handle_t>;

struct context_input {
  kv_context_handle_t NativeHandle;
  std::vector<device> DeviceList;
  ownership Ownership = ownership::transfer;
};

struct queue_input {
  native_queue NativeHandle;
  device Device;
  ownership Ownership = ownership::transfer;
  property_list Properties = {};
};
}  // namespace ext::kuvo

namespace detail {
template <backend B, typename T>
struct interop_types;
template <>
struct interop_types<backend::opencl, device> {
  using input = cl_device_id;
  using native = cl_device_id;
};
template <>
struct interop_types<backend::opencl, context> {
  using input = cl_context;
  using native = cl_context;
};
template <>
struct interop_types<backend::opencl, queue> {
  using input = cl_command_queue;
  using native = cl_command_queue;
};
template <>
struct interop_types<backend::opencl, kernel> {
  using input = cl_kernel;
  using native = cl_kernel;
};
template <>
struct interop_types<backend::ext_kuvo, device> {
  using input = kv_device_handle_t;
  using native = kv_device_handle_t;
};
template <>
struct interop_types<backend::ext_kuvo, context> {
  using input = ext::kuvo::context_input;
  using native = kv_context_handle_t;
};
template <>
struct interop_types<backend::ext_kuvo, queue> {
  using input = ext::kuvo::queue_input;
  using native = ext::kuvo::native_queue;
};
template <>
struct interop_types<backend::ext_kuvo, event> {
  using native = kv_event_handle_t;
};

cl_device_id native_opencl(const device& d);
cl_context native_opencl(const context& c);
cl_command_queue native_opencl(const queue& q);
cl_kernel native_opencl(const kernel& k);
kv_device_handle_t native_kuvo(const device& d);
kv_context_handle_t native_kuvo(const context& c);
ext::kuvo::native_queue native_kuvo(const queue& q);
kv_event_handle_t native_kuvo(const event& e);

device make_opencl_device(cl_device_id d);
context make_opencl_context(cl_context c, const async_handler& h);
queue make_opencl_queue(cl_command_queue q, const context& c, const async_handler& h);
kernel make_opencl_kernel(cl_kernel k, const context& c);
device make_kuvo_device(kv_device_handle_t d);
context make_kuvo_context(const ext::kuvo::context_input& in, const async_handler& h);
queue make_kuvo_queue(const ext::kuvo::queue_input& in, const context& c, const async_handler& h);

// Stand-in extension: whether the OpenCL context has no references but `others` (a platform library's cache's) and
// those of the queue the runtime keeps for its kernel objects' launches on it, so that the caller has released it.
// The sibling GPU BLAS library's program cache asks it: each store would otherwise keep a released context alive
// for as long as the other holds it.
bool opencl_context_released(cl_context c, unsigned others);
}  // namespace detail

template <backend B, typename T>
using backend_return_t = typename detail::interop_types<B, T>::native;
template <backend B, typename T>
using backend_input_t = typename detail::interop_types<B, T>::input;

// The native handle of obj on back end B. A queue or event of another back end raises
// errc::backend_mismatch ("Backends mismatch").
template <backend B, typename T>
backend_return_t<B, T> get_native(const T& obj) {
  if constexpr (B == backend::opencl)
    return detail::native_opencl(obj);
  else
    return detail::native_kuvo(obj);
}

template <backend B>
device make_device(const backend_input_t<B, device>& in) {
  if constexpr (B == backend::opencl)
    return detail::make_opencl_device(in);
  else
    return detail::make_kuvo_device(in);
}

template <backend B>
context make_context(const backend_input_t<B, context>& in, const async_handler& h = {}) {
  if constexpr (B == backend::opencl)
    return detail::make_opencl_context(in, h);
  else
    return detail::make_kuvo_context(in, h);
}

// A kernel object over an OpenCL kernel (retained while the kernel object lives). Launched with
// parallel_for(nd_range, kernel), it runs on the device's OpenCL face once the command's dependencies
// have completed: plain arguments as set, a device accessor as a buffer over the SYCL buffer's storage,
// a USM pointer as a buffer over its allocation from that pointer on (a pointer that is no USM
// allocation is refused when the command group is submitted). The command completes when the OpenCL
// kernel has.
template <backend B>
kernel make_kernel(const backend_input_t<B, kernel>& in, const context& c) {
  static_assert(B == backend::opencl, "kernel objects are made from OpenCL kernels");
  return detail::make_opencl_kernel(in, c);
}

template <backend B>
queue make_queue(const backend_input_t<B, queue>& in, const context& c, const async_handler& h = {}) {
  if constexpr (B == backend::opencl)
    return detail::make_opencl_queue(in, c, h);
  else
    return detail::make_kuvo_queue(in, c, h);
}

}  // namespace sycl
