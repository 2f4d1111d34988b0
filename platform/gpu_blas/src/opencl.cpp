// The raw OpenCL face of the GPU BLAS: the OpenCL C kernel service (build, cache, adapt to the
// device) and the level-3 operations on cl_mem buffers, run by the host BLAS on the buffers mapped
// into host memory.
#include <qorv_blas_cl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include <sycl/sycl.hpp>

#include "core_api.hpp"
#include <qorv_platform/per_thread.hpp>
#include <qorv_platform/recent_keys.hpp>
#include "qorv_sycl_blas.hpp"
#include "qorv_sycl_blas_testing.hpp"

namespace tavrin::qorv::gpu {
namespace {

// ---- Kernel service ----------------------------------------------------------------------------

// What the kernel service keeps for a thread: the reason of its last failed request, whole (a build log may be
// long), and its last request, for tests. Made at the thread's first request that is built or fails.
struct service_thread {
  std::string log;
  testing::cl_kernel_request last;
};
using service_state = qorv_platform::per_thread<service_thread, service_thread>;

// Clears the calling thread's reason at the start of a request.
void clear_kernel_log() noexcept {
  if (service_thread* mine = service_state::find()) mine->log.clear();
}

std::atomic<bool> break_next{false};
std::atomic<int> builds{0};
std::atomic<int> compiles{0};

struct device_traits {
  bool opencl_c_20 = false;
  bool opencl_c_30 = false;
  bool sub_groups = false;         // the standard sub-group built-ins
  bool vendor_sub_groups = false;  // the vendor's shuffle, block transfers and size attribute
};

device_traits traits_of(cl_device_id device) {
  device_traits t;
  std::size_t bytes = 0;
  if (clGetDeviceInfo(device, CL_DEVICE_OPENCL_C_ALL_VERSIONS, 0, nullptr, &bytes) == CL_SUCCESS && bytes != 0) {
    std::vector<cl_name_version> versions(bytes / sizeof(cl_name_version));
    clGetDeviceInfo(device, CL_DEVICE_OPENCL_C_ALL_VERSIONS, bytes, versions.data(), nullptr);
    for (const cl_name_version& v : versions) {
      if (CL_VERSION_MAJOR(v.version) == 2 && CL_VERSION_MINOR(v.version) == 0) t.opencl_c_20 = true;
      if (CL_VERSION_MAJOR(v.version) == 3) t.opencl_c_30 = true;
    }
  }
  std::string extensions;
  if (clGetDeviceInfo(device, CL_DEVICE_EXTENSIONS, 0, nullptr, &bytes) == CL_SUCCESS) {
    extensions.resize(bytes);
    clGetDeviceInfo(device, CL_DEVICE_EXTENSIONS, bytes, extensions.data(), nullptr);
  }
  cl_uint max_sub_groups = 0;
  clGetDeviceInfo(device, CL_DEVICE_MAX_NUM_SUB_GROUPS, sizeof max_sub_groups, &max_sub_groups, nullptr);
  t.sub_groups = max_sub_groups > 0 && extensions.find("cl_khr_subgroups") != std::string::npos;
  t.vendor_sub_groups = t.sub_groups && extensions.find("cl_drovek_subgroups") != std::string::npos;
  return t;
}

// Definitions that let the shared helpers of every source compile on a device without the vendor
// sub-group built-ins (or without sub-groups at all). Only the row-interchange kernel's sub-group
// text calls them, and that text is replaced on such a device, so their lane-local meaning is never
// used. PoCL passes function-like definitions through unsplit when they hold no blank.
const char* const vendor_definitions =
    " -Ddrovek_sub_group_shuffle(x,l)=(x)"
    " -Ddrovek_sub_group_block_read(p)=(*(p)) -Ddrovek_sub_group_block_write(p,v)=(*(p)=(v))"
    " -Ddrovek_sub_group_block_read_ul(p)=(*(p)) -Ddrovek_sub_group_block_write_ul(p,v)=(*(p)=(v))"
    " -Ddrovek_sub_group_block_read2(p)=vload2(0,p) -Ddrovek_sub_group_block_write2(p,v)=vstore2(v,0,p)"
    " -Ddrovek_sub_group_block_read_ul2(p)=vload2(0,p) -Ddrovek_sub_group_block_write_ul2(p,v)=vstore2(v,0,p)"
    " -Ddrovek_reqd_sub_group_size(n)=";
const char* const standard_definitions =
    " -Dsub_group_broadcast(x,l)=(x) -Dget_sub_group_local_id()=0u -Dsub_group_any(x)=(x)"
    " -Dsub_group_barrier(f)=barrier(f)";

// The optimized row interchanges for a device without sub-groups: the work-group of eight items
// stands for the sub-group, and the lanes exchange their values through local memory between
// barriers. Same block path, same resolution of the eight interchanges of a block, same fallback
// to one item for a block whose pivots it cannot resolve or that has a pivot naming no row of the
// column (0 to lda - 1), same skipping of such a pivot; same result.
const char* const laswp_exchange_text =
    "__kernel void laswp_batch_strided_cl(long n,__global fp_type*a,long a_off,long lda,long stride_a,long k1,"
    "long k2,__global long*ipiv,long ipiv_off,long stride_ipiv,long incx){const ulong rows=lda>0?(ulong)lda:0;"
    "__local long ipiv_cache[piv_size];__local fp_type x_ai[8];__local fp_type x_api[8];__local long x_p[8];"
    "const long t=get_local_id(0);const long w=get_local_size(0);const long b=get_group_id(1);"
    "a+=a_off/(long)sizeof(fp_type)+b*stride_a;ipiv+=ipiv_off/8+b*stride_ipiv;"
    "if(incx>0){long s=k1-1;long j=s;"
    "if((((ulong)a)&15)==0){"
    "for(long c=0;c<n;++c){__global fp_type*col=a+c*lda;"
    "for(j=s;j+8<=k2;j+=8){"
    "if(c==0)ipiv_cache[j-s+t]=(long)((ulong)ipiv[j+t]-1);barrier(CLK_LOCAL_MEM_FENCE|CLK_GLOBAL_MEM_FENCE);"
    "long pt=ipiv_cache[j-s+t];x_p[t]=pt;barrier(CLK_LOCAL_MEM_FENCE|CLK_GLOBAL_MEM_FENCE);"
    "int inside=0;for(int u=0;u<8;++u){long pu=x_p[u];if((pu>=j&&pu<j+u)||(ulong)pu>=rows)inside=1;}"
    "if(inside){barrier(CLK_LOCAL_MEM_FENCE|CLK_GLOBAL_MEM_FENCE);"
    "if(t==0){for(int u=0;u<8;++u){long p=x_p[u];if(p!=j+u&&(ulong)p<rows){fp_type x=col[j+u];col[j+u]=col[p];col[p]=x;}}}"
    "barrier(CLK_LOCAL_MEM_FENCE|CLK_GLOBAL_MEM_FENCE);continue;}"
    "fp_type api=col[pt];fp_type ai=col[j+t];"
    "for(int i=0;i<8;++i){long q=x_p[i];"
    "x_api[t]=api;barrier(CLK_LOCAL_MEM_FENCE|CLK_GLOBAL_MEM_FENCE);fp_type api_i=x_api[i];barrier(CLK_LOCAL_MEM_FENCE|CLK_GLOBAL_MEM_FENCE);"
    "if(pt==j+i)ai=api_i;"
    "x_ai[t]=ai;barrier(CLK_LOCAL_MEM_FENCE|CLK_GLOBAL_MEM_FENCE);fp_type x=x_ai[i];barrier(CLK_LOCAL_MEM_FENCE|CLK_GLOBAL_MEM_FENCE);"
    "if(j+t==q)ai=x;if(t!=i&&pt==q){if(t<=i)ai=x;else api=x;}}"
    "col[pt]=ai;col[j+t]=api;barrier(CLK_LOCAL_MEM_FENCE|CLK_GLOBAL_MEM_FENCE);}}}"
    "barrier(CLK_LOCAL_MEM_FENCE|CLK_GLOBAL_MEM_FENCE);"
    "for(;j<k2;++j){ulong u=(ulong)ipiv[j]-1;long p=(long)u;if(p!=j&&u<rows){for(long c=t;c<n;c+=w){fp_type x=a[j+c*lda];"
    "a[j+c*lda]=a[p+c*lda];a[p+c*lda]=x;}}}}"
    "else if(incx<0){for(long j=k2-1;j>=k1-1;--j){ulong u=(ulong)ipiv[j]-1;long p=(long)u;if(p!=j&&u<rows){for(long c=t;c<n;c+=w){"
    "fp_type x=a[j+c*lda];a[j+c*lda]=a[p+c*lda];a[p+c*lda]=x;}}}}}";

bool needs_vendor_sub_groups(const std::string& name, const std::string& options) {
  const std::string stem = "laswp_batch_strided_cl";
  return name.size() >= stem.size() && name.compare(name.size() - stem.size(), stem.size(), stem) == 0 &&
         options.find("-Dpiv_size=") != std::string::npos;
}

// What is handed to the compiler for a request on a device with these traits.
std::pair<std::string, std::string> adapted(const device_traits& traits, const std::string& source,
                                            const std::string& name, const std::string& options) {
  std::string built_options = options;
  std::string built_source = source;
  const std::string std20 = "-cl-std=CL2.0";
  const std::size_t at = built_options.find(std20);
  if (at != std::string::npos && !traits.opencl_c_20)
    built_options.replace(at, std20.size(), traits.opencl_c_30 ? "-cl-std=CL3.0" : "-cl-std=CL1.2");
  if (!traits.vendor_sub_groups) {
    built_options += vendor_definitions;
    if (!traits.sub_groups) built_options += standard_definitions;
    if (needs_vendor_sub_groups(name, options)) {
      // The kernel function is the tail of the text; the helpers before it stay.
      const std::size_t kernel_at = source.rfind("__kernel");
      built_source = source.substr(0, kernel_at == std::string::npos ? 0 : kernel_at);
      // The sub-group attribute stands right before the kernel; drop it with the kernel.
      const std::size_t attribute_at = built_source.rfind("__attribute__");
      if (attribute_at != std::string::npos && built_source.find(';', attribute_at) == std::string::npos &&
          built_source.find('}', attribute_at) == std::string::npos)
        built_source.erase(attribute_at);
      built_source += laswp_exchange_text;
    }
  }
  return {built_source, built_options};
}

// What the kernel service keeps between requests, under one lock:
// - per device and (kernel name, options, source as built), the program binary of the latest `kept_binaries`
//   distinct programs: a context that has no program of its own for a request gets one made from the device's
//   binary, which costs a fraction of a millisecond where compiling the source costs tens (and the compiler keeps a
//   part of what it parsed for the life of the process);
// - per context and the same key, the program, for the contexts of the latest 8 requests. A program holds its
//   context, so the programs of a context the caller has released (one its programs alone still reference, besides
//   the SYCL runtime's queue for launches of its kernel objects, sycl::detail::opencl_context_released) are
//   released at the next request, whatever its context; a context that leaves the latest 8 has its programs
//   released too. A kernel holds its program, so the cache may give a program up while its kernels live.
constexpr std::size_t kept_binaries = 64;

using program_key = std::tuple<cl_device_id, std::string, std::string, std::string>;  // device, name, options, source

struct device_binary {
  program_key key;
  std::vector<unsigned char> bytes;
};

struct program_cache {
  std::mutex mutex;
  std::map<std::tuple<cl_context, program_key>, cl_program> programs;
  std::map<cl_context, cl_uint> held;  // the programs kept per context: the references they hold on it
  qorv_platform::recent_keys<cl_context, 8> contexts;
  std::vector<device_binary> binaries;  // most recently used first, at most kept_binaries

  void release(cl_context context) {
    auto at = programs.lower_bound({context, program_key{}});
    while (at != programs.end() && std::get<0>(at->first) == context) {
      clReleaseProgram(at->second);
      at = programs.erase(at);
    }
    held.erase(context);
  }

  // Notes a request of `context`: releases the programs of the contexts their programs alone still reference, and
  // of the context that leaves the latest 8.
  void used(cl_context context) {
    for (auto at = held.begin(); at != held.end();) {
      const cl_context c = at->first;
      const bool released = c != context && sycl::detail::opencl_context_released(c, at->second);
      ++at;
      if (released) {
        release(c);
        contexts.forget(c);
      }
    }
    if (const auto dropped = contexts.use(context)) release(*dropped);
  }

  // The device's binary of the program, or null; a binary found becomes the most recently used.
  const std::vector<unsigned char>* binary(const program_key& key) {
    const auto at = std::find_if(binaries.begin(), binaries.end(), [&](const device_binary& b) { return b.key == key; });
    if (at == binaries.end()) return nullptr;
    std::rotate(binaries.begin(), at, at + 1);
    return &binaries.front().bytes;
  }
  // Keeps the binary of a program built from source for its one device (nothing when it has none to give).
  void keep_binary(const program_key& key, cl_program program) {
    std::size_t size = 0;
    if (clGetProgramInfo(program, CL_PROGRAM_BINARY_SIZES, sizeof size, &size, nullptr) != CL_SUCCESS || size == 0)
      return;
    try {
      std::vector<unsigned char> bytes(size);
      unsigned char* at = bytes.data();
      if (clGetProgramInfo(program, CL_PROGRAM_BINARIES, sizeof at, &at, nullptr) != CL_SUCCESS) return;
      if (binaries.size() == kept_binaries) binaries.pop_back();
      binaries.insert(binaries.begin(), device_binary{key, std::move(bytes)});
    } catch (const std::bad_alloc&) {
      // Not kept: the next context compiles the source again.
    }
  }
};
program_cache& cl_programs() {
  static program_cache* c = new program_cache;  // lives past every static destructor
  return *c;
}

qorv_gpu_kernel_struct_t* fail(int* status, cl_int code, std::string reason) {
  if (status != nullptr) *status = code;
  try {
    service_state::get().log = std::move(reason);
  } catch (const std::bad_alloc&) {
    // The code stands alone: the thread has no record to keep the reason in (and so no stale one).
  }
  return nullptr;
}

}  // namespace

namespace testing {
cl_kernel_request last_cl_kernel_request() {
  const service_thread* mine = service_state::find();
  return mine != nullptr ? mine->last : cl_kernel_request{};
}
void break_next_cl_build() { break_next.store(true); }
int cl_program_builds() { return builds.load(); }
int cl_program_compiles() { return compiles.load(); }
}  // namespace testing
}  // namespace tavrin::qorv::gpu

using namespace tavrin::qorv::gpu;

extern "C" const char* qorv_serv_gpu_kernel_log(void) {
  const service_thread* mine = service_state::find();
  return mine != nullptr ? mine->log.c_str() : "";
}

namespace tavrin::qorv::gpu {
namespace {

// The kernel kernel_name of source built with options for the device in the context (the program
// from the cache when it was built before), or null with the reason in *status and the log.
cl_kernel built_kernel(int* status, cl_context context, cl_device_id device, int kind, const char* source,
                       const char* kernel_name, const char* options, cl_program* program_out) {
  if (kind != 5 || source == nullptr || kernel_name == nullptr) {
    fail(status, CL_INVALID_VALUE, "not an OpenCL C kernel request");
    return nullptr;
  }
  const std::string opts = options != nullptr ? options : "";
  auto [built_source, built_options] = adapted(traits_of(device), source, kernel_name, opts);
  if (break_next.exchange(false)) built_source.insert(0, "@");
  service_state::get().last = {source, kernel_name, opts, built_source, built_options};

  cl_int err = CL_SUCCESS;
  cl_program program = nullptr;
  {
    program_cache& c = cl_programs();
    std::lock_guard<std::mutex> lock(c.mutex);
    program_key made_for{device, std::string(kernel_name), built_options, built_source};
    const auto key = std::make_tuple(context, made_for);
    auto found = c.programs.find(key);
    if (found != c.programs.end()) {
      program = found->second;
    } else {
      const std::vector<unsigned char>* binary = c.binary(made_for);
      if (binary != nullptr) {
        const unsigned char* bytes = binary->data();
        const std::size_t size = binary->size();
        program = clCreateProgramWithBinary(context, 1, &device, &size, &bytes, nullptr, &err);
      } else {
        const char* text = built_source.c_str();
        program = clCreateProgramWithSource(context, 1, &text, nullptr, &err);
      }
      if (program == nullptr) {
        fail(status, err, "the program could not be created");
        return nullptr;
      }
      builds.fetch_add(1);
      if (binary == nullptr) compiles.fetch_add(1);
      err = clBuildProgram(program, 1, &device, built_options.c_str(), nullptr, nullptr);
      if (err != CL_SUCCESS) {
        std::size_t bytes = 0;
        std::string log;
        if (clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, 0, nullptr, &bytes) == CL_SUCCESS) {
          log.resize(bytes);
          clGetProgramBuildInfo(program, device, CL_PROGRAM_BUILD_LOG, bytes, log.data(), nullptr);
          while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
        }
        clReleaseProgram(program);
        fail(status, err, std::string("building ") + kernel_name + " failed: " + log);
        return nullptr;
      }
      if (binary == nullptr) c.keep_binary(made_for, program);
      // The two tables agree also when one of them cannot grow: then nothing is kept.
      try {
        cl_uint& held = c.held[context];
        try {
          c.programs.emplace(key, program);
        } catch (const std::bad_alloc&) {
          if (held == 0) c.held.erase(context);
          throw;
        }
        ++held;
      } catch (const std::bad_alloc&) {
        clReleaseProgram(program);
        throw;
      }
    }
    c.used(context);
    // Held past the lock, while another request may give the program up.
    clRetainProgram(program);
  }
  cl_kernel kernel = clCreateKernel(program, kernel_name, &err);
  clReleaseProgram(program);
  if (kernel == nullptr) {
    fail(status, err, std::string("the program holds no kernel ") + kernel_name);
    return nullptr;
  }
  if (status != nullptr) *status = CL_SUCCESS;
  *program_out = program;
  return kernel;
}

// Records of the SYCL service carry this mark in their second word.
constexpr std::uint64_t sycl_record = 1;

}  // namespace

qorv_gpu_kernel_struct_t* get_OCL_kernel(int* status, sycl::queue* queue, int kind, const char* source,
                                         const char* kernel_name, const char* options) {
  clear_kernel_log();
  if (queue == nullptr) return fail(status, CL_INVALID_COMMAND_QUEUE, "no queue");
  cl_context context = nullptr;
  cl_device_id device = nullptr;
  try {
    context = sycl::get_native<sycl::backend::opencl>(queue->get_context());
    device = sycl::get_native<sycl::backend::opencl>(queue->get_device());
  } catch (const sycl::exception& e) {
    return fail(status, CL_INVALID_CONTEXT, std::string("the queue's context has no OpenCL face: ") + e.what());
  }
  cl_program program = nullptr;
  cl_kernel kernel = built_kernel(status, context, device, kind, source, kernel_name, options, &program);
  if (kernel == nullptr) return nullptr;
  auto* made = new sycl::kernel(sycl::make_kernel<sycl::backend::opencl>(kernel, queue->get_context()));
  clReleaseKernel(kernel);  // the kernel object holds it now
  return new qorv_gpu_kernel_struct_t{program, sycl_record, made};
}

void release_kernel(int* status, qorv_gpu_kernel_struct_t* record) {
  if (status != nullptr) *status = 0;
  if (record == nullptr) return;
  delete static_cast<sycl::kernel*>(record->kernel);
  delete record;
}

}  // namespace tavrin::qorv::gpu

// A C caller cannot catch: a request that runs out of memory (the adapted source, the tables, the record) fails
// with CL_OUT_OF_HOST_MEMORY, and what it made so far is released.
extern "C" qorv_gpu_kernel_struct_t* qorv_serv_gpu_get_OCL_kernel(int* status, cl_command_queue queue, int kind,
                                                                  const char* source, const char* kernel_name,
                                                                  const char* options) {
  clear_kernel_log();
  if (queue == nullptr) return fail(status, CL_INVALID_COMMAND_QUEUE, "no command queue");
  cl_context context = nullptr;
  cl_device_id device = nullptr;
  cl_int err = clGetCommandQueueInfo(queue, CL_QUEUE_CONTEXT, sizeof context, &context, nullptr);
  if (err == CL_SUCCESS) err = clGetCommandQueueInfo(queue, CL_QUEUE_DEVICE, sizeof device, &device, nullptr);
  if (err != CL_SUCCESS) return fail(status, err, "the command queue answers no context or device");
  cl_program program = nullptr;
  cl_kernel kernel = nullptr;
  try {
    kernel = built_kernel(status, context, device, kind, source, kernel_name, options, &program);
  } catch (const std::bad_alloc&) {
    return fail(status, CL_OUT_OF_HOST_MEMORY, "out of host memory");
  }
  if (kernel == nullptr) return nullptr;
  auto* record = new (std::nothrow) qorv_gpu_kernel_struct_t{program, 0, kernel};
  if (record == nullptr) {
    clReleaseKernel(kernel);
    return fail(status, CL_OUT_OF_HOST_MEMORY, "out of host memory");
  }
  return record;
}

extern "C" void qorv_serv_gpu_release_kernel(int* status, qorv_gpu_kernel_struct_t* record) {
  if (status != nullptr) *status = CL_SUCCESS;
  if (record == nullptr) return;
  clReleaseKernel(static_cast<cl_kernel>(record->kernel));
  delete record;
}

// ---- Level-3 operations on buffers ---------------------------------------------------------------

struct qorv_cl_handle_st {
  cl_command_queue queue;
};

extern "C" int QORV_CL_Create_Handle(qorv_cl_handle_t* handle, cl_command_queue queue) {
  if (handle == nullptr) return CL_INVALID_VALUE;
  *handle = nullptr;
  if (queue == nullptr) return CL_INVALID_COMMAND_QUEUE;
  qorv_cl_handle_st* const made = new (std::nothrow) qorv_cl_handle_st{queue};
  if (made == nullptr) return CL_OUT_OF_HOST_MEMORY;
  clRetainCommandQueue(queue);
  *handle = made;
  return CL_SUCCESS;
}

extern "C" int QORV_CL_Destroy_Handle(qorv_cl_handle_t handle) {
  if (handle == nullptr) return CL_INVALID_VALUE;
  clReleaseCommandQueue(handle->queue);
  delete handle;
  return CL_SUCCESS;
}

namespace {

// One operand of a native command: its buffer, and where its first element and footprint lie.
struct cl_operand {
  cl_mem mem;
  std::int64_t offset;  // elements
  std::int64_t rows, cols, ld;
};

template <typename T>
bool footprint_fits(const cl_operand& o, std::int64_t count = 1, std::int64_t stride = 0) {
  if (o.rows == 0 || o.cols == 0 || count == 0) return true;
  if (o.mem == nullptr || o.offset < 0) return false;
  std::int64_t last = 0;
  if (__builtin_mul_overflow(o.cols - 1, o.ld, &last) || __builtin_add_overflow(last, o.rows, &last) ||
      __builtin_add_overflow(last, o.offset, &last))
    return false;
  if (count > 1) {
    std::int64_t span = 0;
    if (stride < 0 || __builtin_mul_overflow(count - 1, stride, &span) || __builtin_add_overflow(last, span, &last))
      return false;
  }
  std::size_t size = 0;
  if (clGetMemObjectInfo(o.mem, CL_MEM_SIZE, sizeof size, &size, nullptr) != CL_SUCCESS) return false;
  std::int64_t bytes = 0;
  return !__builtin_mul_overflow(last, static_cast<std::int64_t>(sizeof(T)), &bytes) &&
         static_cast<std::uint64_t>(bytes) <= size;
}

bool wait_list_sound(cl_uint count, const cl_event* list) {
  if ((count == 0) != (list == nullptr)) return false;
  for (cl_uint i = 0; i < count; ++i)
    if (list[i] == nullptr) return false;
  return true;
}

// The host work of one command runs on the calling thread on the buffers mapped into host memory
// (each distinct buffer once, whole): the calling thread waits for the wait list, then maps, and a marker
// after the unmaps is the command's event. (A native kernel would keep the call asynchronous, but this
// runtime hands a native kernel stale copies of buffers that kernels enqueued before it have written.) The
// wait comes before the maps rather than on them: it reports an event of the list that failed, where a
// blocking map answers success and a second map enqueued after that failure never runs.
template <typename Body>
int run_mapped(cl_command_queue queue, const Body& body, std::initializer_list<cl_mem> list, cl_uint num_events,
               const cl_event* wait_list, cl_event* event) {
  const cl_mem* const mems = list.begin();
  // Room for every buffer first: once one is mapped, nothing allocates until the unmaps are enqueued.
  std::vector<cl_mem> distinct;
  std::vector<void*> mapped;
  std::vector<cl_event> unmaps;
  try {
    distinct.reserve(list.size());
    mapped.reserve(list.size());
    unmaps.reserve(list.size());
  } catch (const std::bad_alloc&) {
    return CL_OUT_OF_HOST_MEMORY;
  }
  void* operands[3] = {};
  cl_int err = num_events != 0 ? clWaitForEvents(num_events, wait_list) : CL_SUCCESS;
  for (std::size_t i = 0; i < list.size() && err == CL_SUCCESS; ++i) {
    const auto found = std::find(distinct.begin(), distinct.end(), mems[i]);
    if (found != distinct.end()) {
      operands[i] = mapped[static_cast<std::size_t>(found - distinct.begin())];
      continue;
    }
    std::size_t size = 0;
    err = clGetMemObjectInfo(mems[i], CL_MEM_SIZE, sizeof size, &size, nullptr);
    void* p = err == CL_SUCCESS ? clEnqueueMapBuffer(queue, mems[i], CL_TRUE, CL_MAP_READ | CL_MAP_WRITE, 0, size, 0,
                                                     nullptr, nullptr, &err)
                                : nullptr;
    if (err != CL_SUCCESS) break;
    distinct.push_back(mems[i]);
    mapped.push_back(p);
    operands[i] = p;
  }
  // The host routine may fail (its host library cannot be had, or memory): the call then ends with a code once the
  // buffers are unmapped, since no exception may leave the C entries above.
  if (err == CL_SUCCESS) {
    try {
      body(operands);
    } catch (const std::bad_alloc&) {
      err = CL_OUT_OF_HOST_MEMORY;
    } catch (...) {
      err = CL_OUT_OF_RESOURCES;
    }
  }
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    cl_event e = nullptr;
    if (clEnqueueUnmapMemObject(queue, distinct[i], mapped[i], 0, nullptr, &e) == CL_SUCCESS) unmaps.push_back(e);
  }
  if (err == CL_SUCCESS)
    err = clEnqueueMarkerWithWaitList(queue, static_cast<cl_uint>(unmaps.size()), unmaps.data(), event);
  for (cl_event e : unmaps) clReleaseEvent(e);
  return err;
}

int empty_call(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event) {
  return clEnqueueMarkerWithWaitList(queue, num_events, wait_list, event);
}

template <typename T>
T* element(void* base, std::int64_t offset) {
  return static_cast<T*>(base) + offset;
}

char transpose_letter(QORV_TRANSPOSE t) { return t == QORV_TRANS ? 'T' : t == QORV_CONJTRANS ? 'C' : 'N'; }
bool transpose_ok(QORV_TRANSPOSE t) { return t == QORV_NOTRANS || t == QORV_TRANS || t == QORV_CONJTRANS; }
bool triangle_ok(QORV_SIDE s, QORV_UPLO u, QORV_TRANSPOSE t, QORV_DIAG d) {
  return (s == QORV_LEFT || s == QORV_RIGHT) && (u == QORV_UPPER || u == QORV_LOWER) && transpose_ok(t) &&
         (d == QORV_NONUNIT || d == QORV_UNIT);
}

template <typename T>
struct host_routines;
#define QORV_CL_HOST(p, T)                                  \
  template <>                                               \
  struct host_routines<T> {                                 \
    static constexpr auto gemm = &::qorv_blas_##p##gemm;    \
    static constexpr auto trmm = &::qorv_blas_##p##trmm;    \
    static constexpr auto trsm = &::qorv_blas_##p##trsm;    \
  };
QORV_CL_HOST(s, float)
QORV_CL_HOST(d, double)
QORV_CL_HOST(c, std::complex<float>)
QORV_CL_HOST(z, std::complex<double>)
#undef QORV_CL_HOST

template <typename T>
int gemm(qorv_cl_handle_t handle, QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, std::int64_t m, std::int64_t n,
         std::int64_t k, const T* alpha, cl_mem a, std::int64_t a_off, std::int64_t lda, cl_mem b,
         std::int64_t b_off, std::int64_t ldb, const T* beta, cl_mem c, std::int64_t c_off, std::int64_t ldc,
         cl_uint num_events, const cl_event* wait_list, cl_event* event) {
  if (handle == nullptr) return CL_INVALID_COMMAND_QUEUE;
  if (!wait_list_sound(num_events, wait_list)) return CL_INVALID_EVENT_WAIT_LIST;
  const bool ta = transa == QORV_NOTRANS, tb = transb == QORV_NOTRANS;
  const cl_operand A{a, a_off, ta ? m : k, ta ? k : m, lda}, B{b, b_off, tb ? k : n, tb ? n : k, ldb},
      C{c, c_off, m, n, ldc};
  if (!transpose_ok(transa) || !transpose_ok(transb) || m < 0 || n < 0 || k < 0 || alpha == nullptr ||
      beta == nullptr)
    return CL_INVALID_VALUE;
  if (m == 0 || n == 0) return empty_call(handle->queue, num_events, wait_list, event);
  const bool reads = k > 0;
  if (lda < std::max<std::int64_t>(1, A.rows) || ldb < std::max<std::int64_t>(1, B.rows) ||
      ldc < std::max<std::int64_t>(1, m) || (reads && (!footprint_fits<T>(A) || !footprint_fits<T>(B))) ||
      !footprint_fits<T>(C))
    return CL_INVALID_VALUE;
  struct body_t {
    char ta, tb;
    std::int64_t m, n, k, lda, ldb, ldc, a_off, b_off, c_off;
    T alpha, beta;
    void operator()(void** data) const {
      // A k of 0 leaves A and B unread; the host BLAS still wants addresses.
      T* pa = element<T>(data[0], a_off);
      T* pb = element<T>(data[1], b_off);
      host_routines<T>::gemm(&ta, &tb, &m, &n, &k, &alpha, pa, &lda, pb, &ldb, &beta, element<T>(data[2], c_off),
                             &ldc, 1, 1);
    }
  } body{transpose_letter(transa), transpose_letter(transb), m, n, k, lda, ldb, ldc, a_off, b_off, c_off, *alpha,
         *beta};
  if (!reads) body.a_off = body.b_off = 0;
  return run_mapped(handle->queue, body, {reads ? a : c, reads ? b : c, c}, num_events, wait_list, event);
}

template <typename T, bool Solve>
int triangular(qorv_cl_handle_t handle, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag,
               std::int64_t m, std::int64_t n, const T* alpha, cl_mem a, std::int64_t a_off, std::int64_t lda,
               std::int64_t stride_a, cl_mem b, std::int64_t b_off, std::int64_t ldb, std::int64_t stride_b,
               std::int64_t batch, cl_uint num_events, const cl_event* wait_list, cl_event* event) {
  if (handle == nullptr) return CL_INVALID_COMMAND_QUEUE;
  if (!wait_list_sound(num_events, wait_list)) return CL_INVALID_EVENT_WAIT_LIST;
  if (!triangle_ok(side, uplo, transa, diag) || m < 0 || n < 0 || batch < 0 || alpha == nullptr)
    return CL_INVALID_VALUE;
  const std::int64_t na = side == QORV_LEFT ? m : n;
  if (m == 0 || n == 0 || batch == 0) return empty_call(handle->queue, num_events, wait_list, event);
  const cl_operand A{a, a_off, na, na, lda}, B{b, b_off, m, n, ldb};
  if (lda < std::max<std::int64_t>(1, na) || ldb < std::max<std::int64_t>(1, m) ||
      (batch > 1 && (stride_a < 0 || stride_b < 0)) || !footprint_fits<T>(A, batch, stride_a) ||
      !footprint_fits<T>(B, batch, stride_b))
    return CL_INVALID_VALUE;
  struct body_t {
    char s, u, t, d;
    std::int64_t m, n, lda, ldb, a_off, b_off, stride_a, stride_b, batch;
    T alpha;
    void operator()(void** data) const {
      for (std::int64_t i = 0; i < batch; ++i) {
        T* pa = element<T>(data[0], a_off + i * stride_a);
        T* pb = element<T>(data[1], b_off + i * stride_b);
        if constexpr (Solve)
          host_routines<T>::trsm(&s, &u, &t, &d, &m, &n, &alpha, pa, &lda, pb, &ldb, 1, 1, 1, 1);
        else
          host_routines<T>::trmm(&s, &u, &t, &d, &m, &n, &alpha, pa, &lda, pb, &ldb, 1, 1, 1, 1);
      }
    }
  } body{side == QORV_RIGHT ? 'R' : 'L', uplo == QORV_LOWER ? 'L' : 'U', transpose_letter(transa),
         diag == QORV_UNIT ? 'U' : 'N', m, n, lda, ldb, a_off, b_off, stride_a, stride_b, batch, *alpha};
  return run_mapped(handle->queue, body, {a, b}, num_events, wait_list, event);
}

}  // namespace

#define QORV_BLAS_CL_DEFINE(p, T, H)                                                                            \
  extern "C" int qorv_blas_gpu_##p##gemm(qorv_cl_handle_t handle, QORV_TRANSPOSE transa, QORV_TRANSPOSE transb,  \
                                         int64_t m, int64_t n, int64_t k, const H* alpha, cl_mem a, int64_t a_off,  \
                                         int64_t lda, cl_mem b, int64_t b_off, int64_t ldb, const H* beta,        \
                                         cl_mem c, int64_t c_off, int64_t ldc, cl_uint num_events,                \
                                         const cl_event* wait_list, cl_event* event) {                            \
    return gemm<T>(handle, transa, transb, m, n, k, reinterpret_cast<const T*>(alpha), a, a_off, lda, b, b_off,   \
                   ldb, reinterpret_cast<const T*>(beta), c, c_off, ldc, num_events, wait_list, event);           \
  }                                                                                                               \
  extern "C" int qorv_blas_gpu_##p##trmm(qorv_cl_handle_t handle, QORV_SIDE side, QORV_UPLO uplo,                \
                                         QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m, int64_t n,             \
                                         const H* alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b,          \
                                         int64_t b_off, int64_t ldb, cl_uint num_events,                          \
                                         const cl_event* wait_list, cl_event* event) {                            \
    return triangular<T, false>(handle, side, uplo, transa, diag, m, n, reinterpret_cast<const T*>(alpha), a,     \
                                a_off, lda, 0, b, b_off, ldb, 0, 1, num_events, wait_list, event);                \
  }                                                                                                               \
  extern "C" int qorv_blas_gpu_##p##trsm(qorv_cl_handle_t handle, QORV_SIDE side, QORV_UPLO uplo,                \
                                         QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m, int64_t n,             \
                                         const H* alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b,          \
                                         int64_t b_off, int64_t ldb, cl_uint num_events,                          \
                                         const cl_event* wait_list, cl_event* event) {                            \
    return triangular<T, true>(handle, side, uplo, transa, diag, m, n, reinterpret_cast<const T*>(alpha), a,      \
                               a_off, lda, 0, b, b_off, ldb, 0, 1, num_events, wait_list, event);                 \
  }                                                                                                               \
  extern "C" int qorv_blas_gpu_##p##trsm_batch_strided(                                                           \
      qorv_cl_handle_t handle, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m, \
      int64_t n, const H* alpha, cl_mem a, int64_t lda, int64_t stride_a, cl_mem b, int64_t ldb,                  \
      int64_t stride_b, int64_t batch_size, cl_uint num_events, const cl_event* wait_list, cl_event* event) {     \
    return triangular<T, true>(handle, side, uplo, transa, diag, m, n, reinterpret_cast<const T*>(alpha), a, 0,   \
                               lda, stride_a, b, 0, ldb, stride_b, batch_size, num_events, wait_list, event);     \
  }
QORV_BLAS_CL_DEFINE(s, float, float)
QORV_BLAS_CL_DEFINE(d, double, double)
QORV_BLAS_CL_DEFINE(c, std::complex<float>, qorv_cl_complex8)
QORV_BLAS_CL_DEFINE(z, std::complex<double>, qorv_cl_complex16)
#undef QORV_BLAS_CL_DEFINE
