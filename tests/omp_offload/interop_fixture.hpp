// Fake OpenMP interop objects of the three foreign runtimes, over the OpenMP runtime stand-in: a
// SYCL interop around a queue of the default device (or of the CPU device), an OpenCL one around an
// OpenCL context and queue of the ICD loader's first device, and a Kuvo one around objects of the
// fake Kuvo driver.
#pragma once

#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl.h>

#include <omptarget_standin.h>
#include <sycl/sycl.hpp>

#include <string>
#include <vector>

#include "../common/recording.hpp"

namespace qorv_test::omp {

enum class runtime { sycl, opencl, kuvo };

inline const char* name(runtime r) { return r == runtime::sycl ? "sycl" : r == runtime::opencl ? "opencl" : "kuvo"; }

inline const std::vector<runtime>& all_runtimes() {
  static const std::vector<runtime> all{runtime::sycl, runtime::opencl, runtime::kuvo};
  return all;
}

// The properties a resolution of each runtime reads with __tgt_get_interop_property, in order
// (async flag, callback when the flag is set, then the handles).
inline std::vector<int> handle_properties(runtime r) {
  if (r == runtime::sycl) return {omptarget_standin_queue};
  if (r == runtime::opencl) return {omptarget_standin_cl_context, omptarget_standin_queue};
  return {omptarget_standin_device, omptarget_standin_kuvo_context, omptarget_standin_queue};
}

// One fake interop object and the native objects behind it, released with it.
class interop {
 public:
  explicit interop(runtime r, bool immediate_list = false) : rt_(r) {
    if (r == runtime::sycl) {
      object_ = omptarget_standin_make(omptarget_standin_sycl);
      omptarget_standin_set_ptr(object_, omptarget_standin_queue, &queue_);
      return;
    }
    if (r == runtime::opencl) {
      cl_platform_id platform = nullptr;
      clGetPlatformIDs(1, &platform, nullptr);
      clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &cl_device_, nullptr);
      cl_context_ = clCreateContext(nullptr, 1, &cl_device_, nullptr, nullptr, nullptr);
      cl_queue_ = clCreateCommandQueueWithProperties(cl_context_, cl_device_, nullptr, nullptr);
      object_ = omptarget_standin_make(omptarget_standin_opencl);
      omptarget_standin_set_ptr(object_, omptarget_standin_cl_context, cl_context_);
      omptarget_standin_set_ptr(object_, omptarget_standin_queue, cl_queue_);
      omptarget_standin_set_ptr(object_, omptarget_standin_async, nullptr);  // readable, no flag: calls wait
      return;
    }
    kvDeviceGet(0, &kv_device_);
    kvContextCreate(kv_device_, &kv_context_);
    object_ = omptarget_standin_make(omptarget_standin_kuvo);
    omptarget_standin_set_ptr(object_, omptarget_standin_device, kv_device_);
    omptarget_standin_set_ptr(object_, omptarget_standin_kuvo_context, kv_context_);
    omptarget_standin_set_ptr(object_, omptarget_standin_async, nullptr);
    set_kuvo_queue(immediate_list);
  }
  ~interop() {
    omptarget_standin_free(object_);
    if (cl_queue_ != nullptr) clReleaseCommandQueue(cl_queue_);
    if (cl_context_ != nullptr) clReleaseContext(cl_context_);
    drop_kuvo_queue();
    if (kv_context_ != nullptr) kvContextDestroy(kv_context_);
  }
  interop(const interop&) = delete;
  interop& operator=(const interop&) = delete;

  void* get() const { return object_; }
  runtime kind() const { return rt_; }
  void* native_queue() const { return kv_list_ ? static_cast<void*>(kv_list_) : static_cast<void*>(kv_queue_); }
  cl_context opencl_context() const { return cl_context_; }
  cl_command_queue opencl_queue() const { return cl_queue_; }

  // A completion callback, reached through the async flag.
  void set_callback(void (*callback)(void*) = omptarget_standin_record) {
    omptarget_standin_set_ptr(object_, omptarget_standin_async, &flag_);
    omptarget_standin_set_ptr(object_, omptarget_standin_callback, reinterpret_cast<void*>(callback));
  }
  void set_async_flag(unsigned char flag) {
    flag_ = flag;
    omptarget_standin_set_ptr(object_, omptarget_standin_async, &flag_);
  }
  void fail(int property) { omptarget_standin_fail(object_, property, 1); }

  // Destroys the Kuvo queue (or list) and makes another; the fake driver reuses the storage.
  void replace_kuvo_queue(bool immediate_list = false) {
    drop_kuvo_queue();
    set_kuvo_queue(immediate_list);
  }

 private:
  void set_kuvo_queue(bool immediate_list) {
    if (immediate_list) {
      kvCommandListCreateImmediate(kv_context_, kv_device_, &kv_list_);
      omptarget_standin_set_ptr(object_, omptarget_standin_queue, kv_list_);
    } else {
      kvCommandQueueCreate(kv_context_, kv_device_, &kv_queue_);
      omptarget_standin_set_ptr(object_, omptarget_standin_queue, kv_queue_);
    }
    omptarget_standin_set_int(object_, omptarget_standin_immediate_list, immediate_list ? 1 : 0);
  }
  void drop_kuvo_queue() {
    if (kv_queue_ != nullptr) kvCommandQueueDestroy(kv_queue_);
    if (kv_list_ != nullptr) kvCommandListDestroy(kv_list_);
    kv_queue_ = nullptr;
    kv_list_ = nullptr;
  }

  runtime rt_;
  void* object_ = nullptr;
  unsigned char flag_ = 1;
  sycl::queue queue_{sycl::property::queue::in_order()};
  cl_device_id cl_device_ = nullptr;
  cl_context cl_context_ = nullptr;
  cl_command_queue cl_queue_ = nullptr;
  kv_device_handle_t kv_device_ = nullptr;
  kv_context_handle_t kv_context_ = nullptr;
  kv_command_queue_handle_t kv_queue_ = nullptr;
  kv_command_list_handle_t kv_list_ = nullptr;
};

// A SYCL interop object around a queue of the CPU device.
class cpu_interop {
 public:
  cpu_interop() : object_(omptarget_standin_make(omptarget_standin_sycl)) {
    omptarget_standin_set_ptr(object_, omptarget_standin_queue, &queue_);
  }
  ~cpu_interop() { omptarget_standin_free(object_); }
  void* get() const { return object_; }
  sycl::queue& queue() { return queue_; }

 private:
  sycl::queue queue_{sycl::cpu_selector_v, sycl::property::queue::in_order()};
  void* object_;
};

// Keeps the runtime stand-in's reads for reads() while it lives.
using read_recording = recording<omptarget_standin_record_reads>;

// The reads of the runtime stand-in since recording began or the last clear, as (property, function) pairs.
inline std::vector<std::pair<int, int>> reads() {
  std::vector<omptarget_standin_read> log(omptarget_standin_reads(nullptr, 0) + 16);
  log.resize(omptarget_standin_reads(log.data(), log.size()));
  std::vector<std::pair<int, int>> out;
  for (const auto& r : log) out.emplace_back(r.property_id, r.function);
  return out;
}

inline std::vector<omptarget_standin_call> calls() {
  std::vector<omptarget_standin_call> log(omptarget_standin_calls(nullptr, 0) + 16);
  log.resize(omptarget_standin_calls(log.data(), log.size()));
  return log;
}

}  // namespace qorv_test::omp
