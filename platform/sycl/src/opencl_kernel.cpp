// Kernel objects over OpenCL kernels: launched on the device's OpenCL face from the command's action,
// so that they run after the command's dependencies and complete before its successors start. Buffers
// and USM live in host memory here, which the OpenCL face's device addresses directly: each launch
// wraps the memory its arguments name in OpenCL buffers over that memory (CL_MEM_USE_HOST_PTR) and
// maps them once the kernel has completed, so that the memory holds the results whatever the OpenCL
// implementation cached.
#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include <qorv_platform/recent_keys.hpp>

#include "runtime_internal.hpp"

namespace sycl {
namespace detail {
namespace {

[[noreturn]] void fail(errc code, const std::string& what, cl_int err) {
  throw exception(make_error_code(code), what + " (OpenCL error " + std::to_string(err) + ")");
}

// One in-order queue per OpenCL context, on its first device, for the contexts of the latest launches while their
// callers hold them: a queue holds its context, and a program that makes a context per call would otherwise keep
// every one. An entry holds two references on its context (its own, and its queue's): a context that has no more
// than these has been released by its caller, and its entry goes at the next launch, whatever its context; a context
// that leaves the latest 8 has its entry released too.
struct launch_queues {
  static constexpr cl_uint entry_references = 2;
  std::mutex m;
  std::map<cl_context, cl_command_queue> queues;
  qorv_platform::recent_keys<cl_context, 8> recent;

  // Under m.
  cl_uint references_kept(cl_context context) const { return queues.count(context) != 0 ? entry_references : 0; }
  std::map<cl_context, cl_command_queue>::iterator release(std::map<cl_context, cl_command_queue>::iterator gone) {
    clReleaseCommandQueue(gone->second);
    clReleaseContext(gone->first);
    return queues.erase(gone);
  }
};

launch_queues& kept_queues() {
  static auto* k = new launch_queues;  // lives past every static destructor
  return *k;
}

bool released(cl_context context, cl_uint others) {
  cl_uint references = 0;
  return clGetContextInfo(context, CL_CONTEXT_REFERENCE_COUNT, sizeof references, &references, nullptr) ==
             CL_SUCCESS &&
         references <= others;
}

// The queue comes back retained, for its launch to release once it is over (the cache may have given the queue up
// meanwhile).
cl_command_queue launch_queue(cl_context context) {
  launch_queues& k = kept_queues();
  std::lock_guard<std::mutex> g(k.m);
  for (auto at = k.queues.begin(); at != k.queues.end();) {
    if (at->first != context && released(at->first, launch_queues::entry_references)) {
      k.recent.forget(at->first);
      at = k.release(at);
    } else {
      ++at;
    }
  }
  cl_command_queue& q = k.queues[context];
  if (q == nullptr) {
    cl_device_id device = nullptr;
    cl_int err = clGetContextInfo(context, CL_CONTEXT_DEVICES, sizeof device, &device, nullptr);
    if (err == CL_SUCCESS) q = clCreateCommandQueueWithProperties(context, device, nullptr, &err);
    if (err != CL_SUCCESS || q == nullptr) {
      k.queues.erase(context);
      fail(errc::runtime, "No OpenCL queue for the kernel's context", err);
    }
    clRetainContext(context);
  }
  if (const auto dropped = k.recent.use(context)) k.release(k.queues.find(*dropped));  // every key held has its queue
  clRetainCommandQueue(q);
  return q;
}

std::uintptr_t address_in(const kernel_argument& a) {
  std::uintptr_t p = 0;
  std::memcpy(&p, a.bytes.data(), std::min(a.bytes.size(), sizeof p));
  return p;
}

struct wrapped {
  cl_mem mem;
  std::size_t bytes;
};

class opencl_kernel : public native_kernel {
 public:
  // Retains the kernel last, once nothing can fail any more: a kernel object that fails to be made holds no
  // reference.
  explicit opencl_kernel(cl_kernel k) : kernel_(k) {
    char name[256] = {};
    clGetKernelInfo(k, CL_KERNEL_FUNCTION_NAME, sizeof name - 1, name, nullptr);
    name_ = name;
    clGetKernelInfo(k, CL_KERNEL_CONTEXT, sizeof context_, &context_, nullptr);
    if (clRetainKernel(k) != CL_SUCCESS) throw_error(errc::invalid, "The native handle is not an OpenCL kernel");
  }
  ~opencl_kernel() override { clReleaseKernel(kernel_); }
  std::string name() const override { return name_; }
  cl_kernel handle() const { return kernel_; }

  void check(const std::vector<kernel_argument>& args) const override {
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (args[i].k != kernel_argument::kind::usm_pointer) continue;
      const void* p = reinterpret_cast<const void*>(address_in(args[i]));
      const void* start = nullptr;
      std::size_t bytes = 0;
      if (p != nullptr && !usm_allocation_of(p, &start, &bytes))
        throw exception(make_error_code(errc::invalid),
                        "Kernel argument " + std::to_string(i) + " of " + name_ +
                            " is a pointer to no USM allocation: it cannot be handed to the OpenCL kernel");
    }
  }

  void launch(const std::size_t* global, const std::size_t* local, int dims,
              const std::vector<kernel_argument>& args) const override {
    // Room for every wrapper before any is made, so that none is made and then lost.
    std::vector<wrapped> mems;
    mems.reserve(args.size());
    const cl_command_queue q = launch_queue(context_);
    cl_event done = nullptr;
    auto release = [&] {
      for (const wrapped& w : mems) clReleaseMemObject(w.mem);
      if (done != nullptr) clReleaseEvent(done);
      clReleaseCommandQueue(q);
    };
    try {
      {
        // Arguments are part of the kernel object until the launch is enqueued.
        std::lock_guard<std::mutex> g(m_);
        for (std::size_t i = 0; i < args.size(); ++i) bind(static_cast<cl_uint>(i), args[i], mems);
        const cl_int err = clEnqueueNDRangeKernel(q, kernel_, static_cast<cl_uint>(dims), nullptr, global, local,
                                                  0, nullptr, &done);
        if (err != CL_SUCCESS) fail(errc::kernel, "The OpenCL face refused the launch of " + name_, err);
      }
      cl_int status = clWaitForEvents(1, &done);
      if (status == CL_SUCCESS)
        clGetEventInfo(done, CL_EVENT_COMMAND_EXECUTION_STATUS, sizeof status, &status, nullptr);
      if (status < 0) fail(errc::kernel, "The OpenCL kernel " + name_ + " failed", status);
      for (const wrapped& w : mems) {
        cl_int err = CL_SUCCESS;
        void* p = clEnqueueMapBuffer(q, w.mem, CL_TRUE, CL_MAP_READ, 0, w.bytes, 0, nullptr, nullptr, &err);
        if (err == CL_SUCCESS) err = clEnqueueUnmapMemObject(q, w.mem, p, 0, nullptr, nullptr);
        if (err != CL_SUCCESS) fail(errc::runtime, "The results of " + name_ + " cannot be read back", err);
      }
      clFinish(q);
    } catch (...) {
      release();
      throw;
    }
    release();
  }

 private:
  void bind(cl_uint index, const kernel_argument& a, std::vector<wrapped>& mems) const {
    cl_int err = CL_SUCCESS;
    if (a.k == kernel_argument::kind::bytes) {
      err = a.bytes.empty() ? CL_INVALID_ARG_SIZE : clSetKernelArg(kernel_, index, a.bytes.size(), a.bytes.data());
      if (err != CL_SUCCESS) fail(errc::kernel_argument, "Kernel argument " + std::to_string(index) + " of " + name_ + " is not set", err);
      return;
    }
    void* p = reinterpret_cast<void*>(address_in(a));
    std::size_t bytes = a.span;
    if (a.k == kernel_argument::kind::usm_pointer && p != nullptr) {
      const void* start = nullptr;
      std::size_t size = 0;
      if (!usm_allocation_of(p, &start, &size))
        throw exception(make_error_code(errc::invalid),
                        "Kernel argument " + std::to_string(index) + " of " + name_ + " is a pointer to no USM allocation");
      bytes = size - static_cast<std::size_t>(static_cast<const char*>(p) - static_cast<const char*>(start));
    }
    cl_mem mem = nullptr;
    if (p != nullptr && bytes != 0) {
      mem = clCreateBuffer(context_, CL_MEM_READ_WRITE | CL_MEM_USE_HOST_PTR, bytes, p, &err);
      if (err != CL_SUCCESS) fail(errc::memory_allocation, "No OpenCL buffer over kernel argument " + std::to_string(index), err);
      mems.push_back({mem, bytes});
    }
    err = clSetKernelArg(kernel_, index, sizeof mem, &mem);
    if (err != CL_SUCCESS) fail(errc::kernel_argument, "Kernel argument " + std::to_string(index) + " of " + name_ + " takes no buffer", err);
  }

  cl_kernel kernel_;
  cl_context context_ = nullptr;
  std::string name_;
  mutable std::mutex m_;
};

}  // namespace

// Under the launch queues' lock, so that the entry counted is the one whose references the context shows.
bool opencl_context_released(cl_context c, unsigned others) {
  launch_queues& k = kept_queues();
  std::lock_guard<std::mutex> g(k.m);
  return released(c, others + k.references_kept(c));
}

kernel make_opencl_kernel(cl_kernel k, const context&) {
  cl_context c = nullptr;
  if (k == nullptr || clGetKernelInfo(k, CL_KERNEL_CONTEXT, sizeof c, &c, nullptr) != CL_SUCCESS)
    throw_error(errc::invalid, "The native handle is not an OpenCL kernel");
  return impl_access::make_kernel(std::make_shared<opencl_kernel>(k));
}

cl_kernel native_opencl(const kernel& k) {
  const auto* impl = dynamic_cast<const opencl_kernel*>(impl_access::get(k).get());
  if (impl == nullptr) throw exception(make_error_code(errc::backend_mismatch), "Backends mismatch");
  return impl->handle();
}

}  // namespace detail
}  // namespace sycl
