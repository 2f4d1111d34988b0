// The shared frame of the raw-OpenCL entries: status, kernel launch and the host-copy frame.
#include "frame.hpp"

#include <algorithm>
#include <climits>
#include <string>

#include <tavrin/qorv/exceptions.hpp>

#include <qorv/per_thread.hpp>

namespace tavrin::qorv::lapack::internal::opencl {
namespace {

thread_local cl_int status_code = CL_SUCCESS;
// The reason of the thread's last refusal, whole whatever its length; made at the thread's first refusal.
struct status_text_tag;
using status_text = utility::per_thread<std::string, status_text_tag>;
// A text in static storage that stands for the status text (a call that could not allocate); null for none.
thread_local const char* status_fixed_text = nullptr;

// Waits for the copies that were enqueued (a refused one left no event) and gives their events back:
// they read or write the staging block, which is freed after this. The wait's own code, or
// CL_SUCCESS when nothing was enqueued.
cl_int settle_all(std::vector<cl_event>& events) {
  std::vector<cl_event>::iterator end = std::remove(events.begin(), events.end(), nullptr);
  const cl_int err = end == events.begin() ? CL_SUCCESS
                                           : qorv_clWaitForEvents(static_cast<cl_uint>(end - events.begin()),
                                                                  events.data());
  for (auto e = events.begin(); e != end; ++e) qorv_clReleaseEvent(*e);
  events.clear();
  return err;
}

}  // namespace

void set_status(cl_int code, std::string text) {
  // An accepted call's empty reason needs no text of the thread's own.
  std::string* kept = text.empty() ? status_text::find() : &status_text::get();
  if (kept != nullptr) *kept = std::move(text);
  status_code = code;
  status_fixed_text = nullptr;
}

void set_fixed_status(cl_int code, const char* text) noexcept {
  status_code = code;
  status_fixed_text = text;
}

void set_out_of_memory() noexcept { set_fixed_status(CL_OUT_OF_HOST_MEMORY, "out of host memory"); }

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
    // Out of memory, the call ends as every other failed allocation does: with the text that needs none.
    if (code == CL_OUT_OF_HOST_MEMORY) {
      qorv_serv_gpu_release_kernel(&status, record);
      throw std::bad_alloc();
    }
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

namespace {

// The OpenCL side of the host-copy frame: the copies are enqueued on the caller's queue, the reads
// after the caller's wait list, and the first refused command ends the call with its code.
struct opencl_way {
  const frame& f;
  const char* routine;
  std::vector<cl_event> reads, writes;
  cl_int err = CL_SUCCESS;
  std::string why;  // the host step's failure; empty when it ran
  bool listed = false;  // the caller's wait list has been waited for

  void no_block() { refuse(f, CL_OUT_OF_HOST_MEMORY, std::string(routine) + ": no host staging block"); }
  // The host waits for the caller's list before the first copy, which then needs none: the wait reports an event
  // of the list that failed, where a runtime may never run a copy enqueued after that failure.
  bool wait_list_done() {
    if (!listed && f.num_events != 0) err = qorv_clWaitForEvents(f.num_events, f.wait_list);
    listed = true;
    return err == CL_SUCCESS;
  }
  // A matrix with gaps between its columns travels as a rectangle: its columns alone.
  bool read(const staged& op, void* piece) {
    if (!wait_list_done()) return false;
    cl_event e = nullptr;
    const staged_layout& l = op.layout;
    const std::size_t origin[3] = {static_cast<std::size_t>(op.offset), 0, 0}, at[3] = {0, 0, 0},
                      region[3] = {l.column, l.cols, 1};
    err = l.whole() ? qorv_clEnqueueReadBuffer(f.queue, op.mem, CL_FALSE, origin[0], l.span(), piece, 0, nullptr, &e)
                    : qorv_clEnqueueReadBufferRect(f.queue, op.mem, CL_FALSE, origin, at, region, l.pitch, 0,
                                                   l.piece_pitch, 0, piece, 0, nullptr, &e);
    reads.push_back(e);
    return err == CL_SUCCESS;
  }
  bool reads_done() {
    // With nothing to read the host still waits for the caller's list.
    if (err == CL_SUCCESS) wait_list_done();
    // The reads already enqueued are waited for also when a later one was refused.
    const cl_int waited = settle_all(reads);
    if (err == CL_SUCCESS) err = waited;
    if (err != CL_SUCCESS) refuse(f, err, std::string(routine) + ": the copies to the host failed");
    return err == CL_SUCCESS;
  }
  // The host step could not run: a host routine the host core cannot have (its host library cannot be loaded, or
  // lacks the routine). Nothing is written back; the call ends refused with the reason.
  void host_failed(const char* reason) {
    err = CL_OUT_OF_RESOURCES;
    why = reason;
  }
  bool write(const staged& op, const void* piece) {
    if (err != CL_SUCCESS) return false;
    cl_event e = nullptr;
    const staged_layout& l = op.layout;
    const std::size_t origin[3] = {static_cast<std::size_t>(op.offset), 0, 0}, at[3] = {0, 0, 0},
                      region[3] = {l.column, l.cols, 1};
    // The bytes between a matrix's columns are never written: another call may own them.
    err = l.whole() ? qorv_clEnqueueWriteBuffer(f.queue, op.mem, CL_FALSE, origin[0], l.span(), piece, 0,
                                                      nullptr, &e)
                          : qorv_clEnqueueWriteBufferRect(f.queue, op.mem, CL_FALSE, origin, at, region, l.pitch, 0,
                                                          l.piece_pitch, 0, piece, 0, nullptr, &e);
    writes.push_back(e);
    return err == CL_SUCCESS;
  }
  void writes_done() {
    if (err == CL_SUCCESS)
      err = qorv_clEnqueueMarkerWithWaitList(f.queue, static_cast<cl_uint>(writes.size()),
                                             writes.empty() ? nullptr : writes.data(), f.event);
    const bool marked = err == CL_SUCCESS;
    const cl_int waited = settle_all(writes);
    if (err == CL_SUCCESS) err = waited;
    if (err == CL_SUCCESS) return;
    const auto text = [&] {
      return std::string(routine) + ": " + (why.empty() ? std::string("the copies back failed") : why);
    };
    if (!marked) return refuse(f, err, text());
    // A copy back that failed once enqueued: the caller's event is already the marker after the copies, which
    // reports their failure to whoever waits for it. No exception may leave now, or the entry's own marker would
    // replace the caller's event and leave this one with nobody to release it.
    try {
      set_status(err, text());
    } catch (const std::bad_alloc&) {
      set_out_of_memory();
    }
  }
  // Nothing here throws: each step's own failure ends the call through refuse.
  void settle() {}
};

}  // namespace

void on_host(const frame& f, const char* routine, std::vector<staged> ops,
             void (*host)(void* context, void* const* pieces), void* context) {
  opencl_way way{f, routine, {}, {}, CL_SUCCESS, {}};
  // Room for every copy's event before the block exists: a copy is recorded once it is enqueued, and
  // a record that failed then would lose both the copy and the block it reads or writes.
  way.reads.reserve(ops.size());
  way.writes.reserve(ops.size());
  staged_on_host(ops, way, [&](void* const* pieces) {
    try {
      host(context, pieces);
    } catch (const tavrin::qorv::exception& e) {
      way.host_failed(e.what());
    }
  });
}

}  // namespace tavrin::qorv::lapack::internal::opencl

extern "C" cl_int qorv_lapack_internal_status(char* text, size_t size) noexcept {
  using namespace tavrin::qorv::lapack::internal::opencl;
  if (text != nullptr && size != 0) {
    const std::string* kept = status_text::find();
    const char* from = kept != nullptr ? kept->data() : "";
    std::size_t length = kept != nullptr ? kept->size() : 0;
    if (status_fixed_text != nullptr) from = status_fixed_text, length = std::strlen(status_fixed_text);
    const std::size_t n = std::min(size - 1, length);
    std::memcpy(text, from, n);
    text[n] = '\0';
  }
  return status_code;
}
