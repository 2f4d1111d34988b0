// Interoperability with the OpenCL and Kuvo back ends. Both faces belong to the device the default
// selector picks (the emulated GPU, or the CPU device under SYCL_STANDIN_DEVICE=cpu): native handles
// of either back end make SYCL objects of that device. The OpenCL face is the ICD loader's first
// OpenCL device; the Kuvo face is the fake driver of kuvo_driver.cpp.
#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl.h>

#include "runtime_internal.hpp"

namespace sycl {
namespace detail {
namespace {

// Declared noreturn, so the accessors below can call it as a guard and carry on with the matching
// case.
[[noreturn]] void mismatch() { throw exception(make_error_code(errc::backend_mismatch), "Backends mismatch"); }

// A native handle and how it is given back: released (OpenCL, Kuvo with ownership transferred) or
// left to its owner.
struct native_handle {
  void* handle = nullptr;
  // Records which kind of Kuvo handle the void pointer was, since native_kuvo for queues must cast
  // it back to that type.
  bool command_list = false;
  std::function<void(void*)> release;
  // An empty release leaves the handle to its owner. A copy of this struct would release the
  // handle a second time, so it is made by hold() and shared by pointer.
  ~native_handle() {
    if (release) release(handle);
  }
};

std::shared_ptr<native_handle> hold(void* handle, std::function<void(void*)> release, bool command_list = false) {
  auto h = std::make_shared<native_handle>();
  h->handle = handle;
  h->command_list = command_list;
  h->release = std::move(release);
  return h;
}

// The cast is unchecked: it relies on native having come from hold(), which is so whenever
// set_native stored a backend other than host.
const native_handle* held(const std::shared_ptr<void>& p) { return static_cast<const native_handle*>(p.get()); }

struct opencl_face {
  cl_platform_id platform = nullptr;
  cl_device_id device = nullptr;
  cl_context context = nullptr;
  cl_command_queue queue = nullptr;

  opencl_face() {
    cl_uint count = 0;
    // Asks for one entry only; count receives the number available, so it also catches a call that
    // succeeds but finds nothing.
    if (clGetPlatformIDs(1, &platform, &count) != CL_SUCCESS || count == 0)
      throw_error(errc::platform, "No OpenCL platform for the OpenCL face of the device");
    if (clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device, &count) != CL_SUCCESS || count == 0)
      throw_error(errc::platform, "No OpenCL device for the OpenCL face of the device");
    cl_int err = CL_SUCCESS;
    context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
    if (err != CL_SUCCESS) throw_error(errc::platform, "The OpenCL face's context cannot be made");
    queue = clCreateCommandQueueWithProperties(context, device, nullptr, &err);
    if (err != CL_SUCCESS) {
      // The face is made again at the next call: the context made for this one goes with it.
      clReleaseContext(context);
      context = nullptr;
      throw_error(errc::platform, "The OpenCL face's queue cannot be made");
    }
  }
};

// If the constructor throws, the static stays uninitialised and the next call tries again. Once
// made, the face is never deleted, so its context and queue last until the process ends.
opencl_face& face() {
  static opencl_face* f = new opencl_face;
  return *f;
}

// Goes through device::select, so it follows the same preference as a default-constructed device.
device face_device() { return device(default_selector_v); }

kv_device_handle_t kuvo_device() {
  kv_device_handle_t d = nullptr;
  kvDeviceGet(0, &d);
  return d;
}

void check_kuvo_object(const void* handle) {
  std::uint64_t id = 0;
  if (kvObjectGetIdentity(handle, &id) != KV_RESULT_SUCCESS)
    throw_error(errc::invalid, "The native handle names no live object of the Kuvo driver");
}

// Backend and handle are set together because the accessors decide from be how to cast native.
void set_native(const context& c, backend be, std::shared_ptr<void> native) {
  impl_access::get(c)->be = be;
  impl_access::get(c)->native = std::move(native);
}

void set_native(const queue& q, backend be, std::shared_ptr<void> native) {
  impl_access::get(q)->be = be;
  impl_access::get(q)->native = std::move(native);
}

}  // namespace

backend queue_backend(const queue_impl& q) {
  // backend::host marks a queue that was not made from a native handle; its backend is then told
  // from the device type.
  if (q.be != backend::host) return q.be;
  return q.dev.is_gpu() ? backend::ext_kuvo : backend::opencl;
}

// The argument is ignored: whichever SYCL device is passed, the face's device comes back.
cl_device_id native_opencl(const device&) { return face().device; }

cl_context native_opencl(const context& c) {
  const auto& impl = impl_access::get(c);
  // A context made from an OpenCL handle returns that handle, one without a native handle returns
  // the shared face's context, and a Kuvo one is a mismatch. The queue overload follows the same
  // three cases.
  if (impl->be == backend::opencl) return static_cast<cl_context>(held(impl->native)->handle);
  if (impl->be != backend::host) mismatch();
  return face().context;
}

cl_command_queue native_opencl(const queue& q) {
  const auto& impl = impl_access::get(q);
  if (impl->be == backend::opencl) return static_cast<cl_command_queue>(held(impl->native)->handle);
  if (impl->be != backend::host) mismatch();
  return face().queue;
}

kv_device_handle_t native_kuvo(const device&) { return kuvo_device(); }

kv_context_handle_t native_kuvo(const context& c) {
  const auto& impl = impl_access::get(c);
  // There is no shared Kuvo context to fall back on, so a context that was not made from a Kuvo
  // handle is refused.
  if (impl->be != backend::ext_kuvo) mismatch();
  return static_cast<kv_context_handle_t>(held(impl->native)->handle);
}

ext::kuvo::native_queue native_kuvo(const queue& q) {
  const auto& impl = impl_access::get(q);
  if (impl->be != backend::ext_kuvo) mismatch();
  const native_handle* h = held(impl->native);
  // The result is a variant, so the type cast to here decides which alternative the caller finds.
  if (h->command_list) return static_cast<kv_command_list_handle_t>(h->handle);
  return static_cast<kv_command_queue_handle_t>(h->handle);
}

kv_event_handle_t native_kuvo(const event& e) {
  if (e.get_backend() != backend::ext_kuvo) mismatch();
  // The handle is the address of the event's own implementation object. It is a plain pointer and
  // does not keep that object alive.
  return reinterpret_cast<kv_event_handle_t>(impl_access::get(e).get());
}

device make_opencl_device(cl_device_id d) {
  cl_device_type type = 0;
  // The query serves only to see whether the handle is accepted; the type it returns is not used.
  if (d == nullptr || clGetDeviceInfo(d, CL_DEVICE_TYPE, sizeof type, &type, nullptr) != CL_SUCCESS)
    throw_error(errc::invalid, "The native handle is not an OpenCL device");
  return face_device();
}

// The OpenCL handle is retained last, once everything that may fail is made, so that a failure leaks no
// reference.
context make_opencl_context(cl_context c, const async_handler& h) {
  cl_uint references = 0;
  if (c == nullptr ||
      clGetContextInfo(c, CL_CONTEXT_REFERENCE_COUNT, sizeof references, &references, nullptr) != CL_SUCCESS)
    throw_error(errc::invalid, "The native handle is not an OpenCL context");
  context ctx(face_device(), h);
  auto native = hold(c, [](void* p) { clReleaseContext(static_cast<cl_context>(p)); });
  if (clRetainContext(c) != CL_SUCCESS) {
    // The reference was not taken, so the destructor of native must not give one back when the
    // throw unwinds.
    native->release = nullptr;
    throw_error(errc::invalid, "The native handle is not an OpenCL context");
  }
  set_native(ctx, backend::opencl, std::move(native));
  return ctx;
}

queue make_opencl_queue(cl_command_queue q, const context& c, const async_handler& h) {
  cl_command_queue_properties props = 0;
  if (q == nullptr || clGetCommandQueueInfo(q, CL_QUEUE_PROPERTIES, sizeof props, &props, nullptr) != CL_SUCCESS)
    throw_error(errc::invalid, "The native handle is not an OpenCL command queue");
  auto release = [](void* p) { clReleaseCommandQueue(static_cast<cl_command_queue>(p)); };
  // OpenCL marks out-of-order queues with a bit, so a queue without it is in order and the SYCL
  // queue must promise the same.
  const bool in_order = (props & CL_QUEUE_OUT_OF_ORDER_EXEC_MODE_ENABLE) == 0;
  // The device comes from the SYCL context, not from the OpenCL queue.
  const device dev = impl_access::get(c)->devices.front();
  queue made = in_order ? queue(c, dev, h, property_list{property::queue::in_order()}) : queue(c, dev, h);
  if (in_order) impl_access::get(made)->order = native_order(q, 0);
  auto native = hold(q, release);
  if (clRetainCommandQueue(q) != CL_SUCCESS) {
    native->release = nullptr;
    throw_error(errc::invalid, "The native handle is not an OpenCL command queue");
  }
  set_native(made, backend::opencl, std::move(native));
  return made;
}

device make_kuvo_device(kv_device_handle_t d) {
  // Null is tested first because kuvo_device() itself returns null when the driver fills nothing
  // in, and the two would then compare equal.
  if (d == nullptr || d != kuvo_device()) throw_error(errc::invalid, "The native handle is not a Kuvo device");
  return face_device();
}

context make_kuvo_context(const ext::kuvo::context_input& in, const async_handler& h) {
  check_kuvo_object(in.NativeHandle);
  // The size test comes first, so front() is never called on an empty list.
  if (in.DeviceList.size() != 1 || in.DeviceList.front() != face_device())
    throw_error(errc::invalid, "A Kuvo context holds the device of the Kuvo driver alone");
  context ctx(in.DeviceList.front(), h);
  std::function<void(void*)> release;
  if (in.Ownership == ext::kuvo::ownership::transfer)
    release = [](void* p) { kvContextDestroy(static_cast<kv_context_handle_t>(p)); };
  // Ownership is taken in this last step. A failure before it, such as a wrong device list, leaves
  // the handle with the caller even when a transfer was asked for.
  set_native(ctx, backend::ext_kuvo, hold(in.NativeHandle, std::move(release)));
  return ctx;
}

queue make_kuvo_queue(const ext::kuvo::queue_input& in, const context& c, const async_handler& h) {
  const bool list = std::holds_alternative<kv_command_list_handle_t>(in.NativeHandle);
  // Only the alternative the variant holds is read, as std::get throws for the other. Both sides
  // are cast to void* to give the conditional one type.
  void* handle = list ? static_cast<void*>(std::get<kv_command_list_handle_t>(in.NativeHandle))
                      : static_cast<void*>(std::get<kv_command_queue_handle_t>(in.NativeHandle));
  check_kuvo_object(handle);
  std::function<void(void*)> release;
  if (in.Ownership == ext::kuvo::ownership::transfer) {
    // The destroy call must match the kind of handle, which the void pointer no longer tells.
    if (list)
      release = [](void* p) { kvCommandListDestroy(static_cast<kv_command_list_handle_t>(p)); };
    else
      release = [](void* p) { kvCommandQueueDestroy(static_cast<kv_command_queue_handle_t>(p)); };
  }
  // An immediate command list runs its commands in the order they come.
  queue made = list ? queue(c, in.Device, h, property_list{property::queue::in_order()}) : queue(c, in.Device, h);
  if (list) {
    std::uint64_t identity = 0;
    kvObjectGetIdentity(handle, &identity);
    impl_access::get(made)->order = native_order(handle, identity);
  }
  set_native(made, backend::ext_kuvo, hold(handle, std::move(release), list));
  return made;
}

}  // namespace detail

backend queue::get_backend() const { return detail::queue_backend(*impl_); }

// An event without a command reports host, so native_kuvo refuses it before touching its
// implementation.
backend event::get_backend() const { return cmd_ ? cmd_->be : backend::host; }

}  // namespace sycl
