// The shared frame of the raw-OpenCL entries: status, kernel launch and the host-copy frame.
#include "frame.hpp"

#include <climits>

namespace tavrin::qorv::lapack::internal::opencl {
namespace {

thread_local cl_int status_code = CL_SUCCESS;
thread_local std::string status_text;

void release_all(std::vector<cl_event>& events) {
  for (cl_event e : events)
    if (e != nullptr) qorv_clReleaseEvent(e);
  events.clear();
}

}  // namespace

void set_status(cl_int code, std::string text) {
  status_code = code;
  status_text = std::move(text);
}

void launch(const frame& f, const cl_source& src, cl_uint dims, const i64* global, const i64* local,
            std::initializer_list<kernel_arg> args) {
  std::size_t g[2] = {0, 0}, l[2] = {1, 1};
  i64 product = 1;
  for (cl_uint d = 0; d < dims; ++d) {
    if (global[d] < 0 || global[d] > INT_MAX || (product = product * global[d]) > INT_MAX)
      return refuse(f, CL_INVALID_GLOBAL_WORK_SIZE, src.name + ": the launch passes 2^31 - 1 work-items");
    if (global[d] == 0) return marker(f);
    g[d] = static_cast<std::size_t>(global[d]);
    l[d] = static_cast<std::size_t>(local[d]);
  }
  int status = 0;
  qorv_gpu_kernel_struct_t* record = qorv_serv_gpu_get_OCL_kernel(&status, f.queue, 5, src.text.c_str(),
                                                                   src.name.c_str(), src.options.c_str());
  if (record == nullptr || record->kernel == nullptr) {
    const cl_int code = status != 0 ? status : CL_INVALID_KERNEL;
    std::string reason = src.name + ": no kernel: " + qorv_serv_gpu_kernel_log();
    qorv_serv_gpu_release_kernel(&status, record);
    return refuse(f, code, std::move(reason));
  }
  cl_uint index = 0;
  cl_int err = CL_SUCCESS;
  for (const kernel_arg& a : args)
    if (err == CL_SUCCESS) err = qorv_clSetKernelArg(static_cast<cl_kernel>(record->kernel), index++, a.size, a.value);
  if (err == CL_SUCCESS)
    err = qorv_clEnqueueNDRangeKernel(f.queue, static_cast<cl_kernel>(record->kernel), dims, nullptr, g, l, f.num_events, f.wait_list,
                                      f.event);
  qorv_serv_gpu_release_kernel(&status, record);
  if (err != CL_SUCCESS) refuse(f, err, src.name + ": the launch was refused");
}

void on_host(const frame& f, const char* routine, std::vector<staged> ops,
             void (*host)(void* context, void* const* pieces), void* context) {
  std::array<void*, 4> pieces{};
  std::array<std::size_t, 4> bytes{};
  for (std::size_t i = 0; i < ops.size(); ++i) bytes[i] = ops[i].bytes;
  // Room for every copy's event before the block exists: a copy is recorded once it is enqueued, and
  // a record that failed then would lose both the copy and the block it reads or writes.
  std::vector<cl_event> reads, writes;
  reads.reserve(ops.size());
  writes.reserve(ops.size());
  void* block = nullptr;
  _qorv_alloc_host_buffer(&block, &pieces[0], bytes[0], &pieces[1], bytes[1], &pieces[2], bytes[2], &pieces[3],
                          bytes[3], static_cast<void**>(nullptr));
  if (block == nullptr && (bytes[0] | bytes[1] | bytes[2] | bytes[3]) != 0)
    return refuse(f, CL_OUT_OF_HOST_MEMORY, std::string(routine) + ": no host staging block");

  cl_int err = CL_SUCCESS;
  for (std::size_t i = 0; i < ops.size() && err == CL_SUCCESS; ++i) {
    if (!ops[i].read || ops[i].bytes == 0) continue;
    cl_event e = nullptr;
    err = qorv_clEnqueueReadBuffer(f.queue, ops[i].mem, CL_FALSE, static_cast<std::size_t>(ops[i].offset),
                                   ops[i].bytes, pieces[i], f.num_events, f.wait_list, &e);
    reads.push_back(e);
  }
  // The reads wait for the caller's list; with nothing to read the host still waits for it.
  if (err == CL_SUCCESS && reads.empty() && f.num_events != 0) err = qorv_clWaitForEvents(f.num_events, f.wait_list);
  if (err == CL_SUCCESS && !reads.empty()) err = qorv_clWaitForEvents(static_cast<cl_uint>(reads.size()), reads.data());
  release_all(reads);
  if (err != CL_SUCCESS) {
    qorv_serv_free(block);
    return refuse(f, err, std::string(routine) + ": the copies to the host failed");
  }
  host(context, pieces.data());
  for (std::size_t i = 0; i < ops.size() && err == CL_SUCCESS; ++i) {
    if (!ops[i].write || ops[i].bytes == 0) continue;
    cl_event e = nullptr;
    err = qorv_clEnqueueWriteBuffer(f.queue, ops[i].mem, CL_FALSE, static_cast<std::size_t>(ops[i].offset),
                                    ops[i].bytes, pieces[i], 0, nullptr, &e);
    writes.push_back(e);
  }
  if (err == CL_SUCCESS)
    err = qorv_clEnqueueMarkerWithWaitList(f.queue, static_cast<cl_uint>(writes.size()),
                                           writes.empty() ? nullptr : writes.data(), f.event);
  if (!writes.empty()) qorv_clWaitForEvents(static_cast<cl_uint>(writes.size()), writes.data());
  release_all(writes);
  qorv_serv_free(block);
  if (err != CL_SUCCESS) refuse(f, err, std::string(routine) + ": the copies back failed");
}

}  // namespace tavrin::qorv::lapack::internal::opencl

extern "C" cl_int qorv_lapack_internal_status(char* text, size_t size) {
  using namespace tavrin::qorv::lapack::internal::opencl;
  if (text != nullptr && size != 0) {
    const std::size_t n = std::min(size - 1, status_text.size());
    std::memcpy(text, status_text.data(), n);
    text[n] = '\0';
  }
  return status_code;
}
