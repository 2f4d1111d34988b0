// The OpenCL library loader: the load-time record of the working directory, the one-time load of
// "libOpenCL.so.1", the 98 exported pointers and their forwarders.
#include <qorv/cancellation.hpp>
#include <qorv/cl_loader.h>

#include <cstring>
#include <type_traits>

#include <unistd.h>

#include "loader_support.hpp"

extern "C" {
// Each entry of the list in cl_loader.h becomes one global function pointer: the entry for clFlush
// defines qorv_fp_clFlush. The args parameter is accepted because the list passes four items per
// entry, but a pointer definition has no use for it. A null start value is constant
// initialization, so the pointers already read as null when load-time constructors run.
#define QORV_CL_POINTER(ret, name, params, args) ret(CL_API_CALL* qorv_fp_##name) params = nullptr;
// Definitions and forwarders draw on the same list of names, but the look-ups in load_opencl are
// written out by hand. A function added to the list therefore gets its pointer here at once, and
// stays null until a row for it is added there too.
QORV_CL_FUNCTIONS(QORV_CL_POINTER)
#undef QORV_CL_POINTER
}

namespace {

// Shared size of the path buffers and of the error text, counting the terminating null, so the
// longest string that fits has 4095 characters. The bounds passed to the string helpers below use
// the same constant, so a buffer given another size would need its own bound at each use.
constexpr std::size_t path_size = 4096;
// A bare file name on purpose: QORVLoadLibrary refuses a name with a "/", and dlopen searches the
// system's usual library locations only when the string it gets holds no "/".
const char* const opencl_library = "libOpenCL.so.1";

// The working directory followed by "/", recorded at load time; the search does not consult it.
char DispLibCWD[path_size];
// Directory prefixes of the search (library path, executable path); nothing fills them.
char DispLibPath[path_size];
// Static storage starts as zeros, so this array and DispLibPath compare equal and load_opencl
// skips the attempt that would use this one. Anything that fills either array has to end the text
// with "/", because the library name is joined on directly.
char EXEPath[path_size];
// The dynamic loader's text for a failed first attempt, kept for the life of the process.
char qorv_load_lib_error[path_size];

// The working directory could not be read at load time. Loading a library must not end its host,
// so the failure is only recorded then, and reported (service message 1, with the library's own
// path) by the first load attempt.
bool cwd_unreadable = false;
// Written once by the load-time constructor and read by load_opencl only when cwd_unreadable is
// set. It stays an empty string when dladdr cannot name the object that holds this code.
char own_path[path_size];

// One state for the whole table. qorv_cl_load_lib and the forwarders pass this same object, so an
// explicit load and a load started by the first forwarded call are counted as one, not as separate
// loads per function.
tavrin::qorv::loader::load_state cl_state;

// Opens name from a directory prefix; a name holding "/" is refused.
void* QORVLoadLibrary(const char* name, const char* directory) {
  // Zeroed in full, so the buffer is a valid empty string before the two copies below build the
  // path in it.
  char path[path_size] = {};
  // The length is bounded by path_size, so the scan stops there even for an unterminated name. A
  // "/" in the name would let it lead out of the given directory. The refusal comes before dlopen
  // is called, so it leaves no dynamic loader error behind for dlerror to report.
  if (std::memchr(name, '/', qorv_serv_strnlen_s(name, path_size)) != nullptr) return nullptr;
  // The prefix goes in first and the name is appended, with no separator added: "/opt/lib/" gives
  // "/opt/lib/libOpenCL.so.1", while "/opt/lib" would give "/opt/liblibOpenCL.so.1". An empty
  // prefix leaves the bare name, and dlopen then makes its ordinary search.
  qorv_serv_strncpy_s(path, path_size, directory, path_size);
  qorv_serv_strncat_s(path, path_size, name, path_size);
  // Without RTLD_GLOBAL the library's symbols stay out of the scope used to resolve later loaded
  // objects; the open_library calls in load_opencl do ask for it. RTLD_LAZY puts off binding the
  // library's own function references until they are first used. The caller gets the handle and
  // owns it.
  return dlopen(path, RTLD_LAZY);
}

// Runs when the object holding this code is loaded, in an ordinary program before main. It only
// records facts for later: it opens no library and leaves cl_state alone, so a program that makes
// no OpenCL call pays for two queries and no more.
__attribute__((constructor)) void _Init_QORV_Loader() noexcept {
  // Zeroed so that dli_fname has a defined value before dladdr fills the structure.
  Dl_info self = {};
  // Looking up this function's own address finds the file that contains it, whether that is a
  // shared library or the program itself. dladdr returns 0 on failure, the reverse of most calls
  // here. This step has to come before getcwd: the early return below is taken in just the case
  // where own_path is needed for the message.
  if (dladdr(reinterpret_cast<void*>(&_Init_QORV_Loader), &self) != 0 && self.dli_fname != nullptr)
    qorv_serv_strncpy_s(own_path, path_size, self.dli_fname, path_size);
  // getcwd gives null when, for example, the directory has been removed or its path with the
  // terminator does not fit in 4096 bytes.
  if (getcwd(DispLibCWD, path_size) == nullptr) {
    // After a failed getcwd the contents of the buffer are undefined, so it is set back to an
    // empty string.
    DispLibCWD[0] = '\0';
    // This flag is what carries the failure over to load_opencl; nothing in these functions sets
    // it back to false.
    cwd_unreadable = true;
    // Leaves before the slash is added. Otherwise a failed read would be recorded as "/", which
    // looks like the root directory.
    return;
  }
  // "/srv/app" is recorded as "/srv/app/". A path of 4095 characters already fills the buffer
  // together with its terminator, so it fails this test and is kept without the slash.
  if (qorv_serv_strnlen_s(DispLibCWD, path_size) <= path_size - 2)
    qorv_serv_strncat_s(DispLibCWD, path_size - 1, "/", path_size);
}

// The work behind qorv_cl_load_lib: find the library, then fill the table. The return value is 0
// when every function was found, no_memory when the library could not be opened for want of
// memory, and -1 for any other failure. It takes no lock and does not check whether it ran before,
// so it should be reached through load_once and not called directly.
int load_opencl() noexcept {
  // The message does not decide the result: there is no return here, and the search below does not
  // use the working directory, so the load can still succeed.
  if (cwd_unreadable) qorv_serv_print(1, 1, 1, own_path);
  void* handle = nullptr;
  // Handed to open_library, the one helper here that can report a shortage of memory.
  // QORVLoadLibrary has no such output, so a failure of its attempts alone leaves this false.
  bool out_of_memory = false;
  // With a statically linked C library the directory attempts are left out, and a single open by
  // plain name decides the outcome.
  if (qorv_serv_libc_is_static() != 0) {
    // The same call as the last resort of the other branch, so both kinds of program end with the
    // same search and the same flags.
    handle = tavrin::qorv::loader::open_library(opencl_library, RTLD_LAZY | RTLD_GLOBAL, out_of_memory);
  } else {
    // First of up to three attempts: the DispLibPath prefix, the EXEPath prefix if it differs,
    // then the plain name with global symbols. The first handle found ends the search.
    handle = QORVLoadLibrary(opencl_library, DispLibPath);
    // The error text is saved only for this first attempt; failures of the later attempts do not
    // replace it.
    if (handle == nullptr) {
      // Has to be read before another dlopen is tried. dlerror hands out the latest error only
      // once, and its text may be overwritten by the next call into the dynamic loader.
      const char* error = dlerror();
      // dlerror returns null when no error is pending, so the pointer is tested before it is used
      // as a string.
      qorv_serv_strncpy_s(qorv_load_lib_error, path_size, error != nullptr ? error : "", path_size);
      // Trying an equal prefix would repeat the dlopen that has just failed. Length and content
      // are both compared within path_size, so a full array without a terminator is not read past
      // its end. With both arrays still zeroed the lengths are 0 and 0, strncmp gives 0, and the
      // second attempt is skipped.
      const bool same_prefix = qorv_serv_strnlen_s(EXEPath, path_size) == qorv_serv_strnlen_s(DispLibPath, path_size) &&
                               std::strncmp(EXEPath, DispLibPath, path_size) == 0;
      // When the prefixes are equal, handle is still null from the first attempt and control falls
      // through to the last one.
      if (!same_prefix) handle = QORVLoadLibrary(opencl_library, EXEPath);
      // Reached with a null handle either because the second attempt failed or because it was
      // skipped; both lead to the search by plain name.
      if (handle == nullptr)
        handle = tavrin::qorv::loader::open_library(opencl_library, RTLD_LAZY | RTLD_GLOBAL, out_of_memory);
    }
  }
  // The flag matters only if no handle was obtained. Callers that need the reason can tell a
  // memory shortage from an absent library here, while qorv_cl_init turns any non-zero result into
  // its own -1.
  if (handle == nullptr) return out_of_memory ? tavrin::qorv::loader::no_memory : -1;
  // In table order, stopping at the first missing function: the pointers found before it stay set.
  bool found = true;
  // Because && stops at the first false, look_up is no longer called once a row has failed. The
  // function name is a string that the compiler cannot check against the pointer beside it, so
  // both halves of a row must be kept in step by hand. A wrong name shows up only at run time, as
  // a failed load or as a pointer to a different function.
  found = found && tavrin::qorv::loader::look_up(handle, "clGetSupportedImageFormats", qorv_fp_clGetSupportedImageFormats);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetKernelInfo", qorv_fp_clGetKernelInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clCompileProgram", qorv_fp_clCompileProgram);
  found = found && tavrin::qorv::loader::look_up(handle, "clUnloadPlatformCompiler", qorv_fp_clUnloadPlatformCompiler);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetPlatformIDs", qorv_fp_clGetPlatformIDs);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueBarrierWithWaitList", qorv_fp_clEnqueueBarrierWithWaitList);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueMapBuffer", qorv_fp_clEnqueueMapBuffer);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueWriteBufferRect", qorv_fp_clEnqueueWriteBufferRect);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetKernelArgInfo", qorv_fp_clGetKernelArgInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clReleaseCommandQueue", qorv_fp_clReleaseCommandQueue);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueCopyImageToBuffer", qorv_fp_clEnqueueCopyImageToBuffer);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetContextInfo", qorv_fp_clGetContextInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clRetainCommandQueue", qorv_fp_clRetainCommandQueue);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueWriteImage", qorv_fp_clEnqueueWriteImage);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueSVMUnmap", qorv_fp_clEnqueueSVMUnmap);
  found = found && tavrin::qorv::loader::look_up(handle, "clCreateProgramWithBinary", qorv_fp_clCreateProgramWithBinary);
  found = found && tavrin::qorv::loader::look_up(handle, "clReleaseSampler", qorv_fp_clReleaseSampler);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetDeviceIDs", qorv_fp_clGetDeviceIDs);
  found = found && tavrin::qorv::loader::look_up(handle, "clCreateCommandQueueWithProperties", qorv_fp_clCreateCommandQueueWithProperties);
  found = found && tavrin::qorv::loader::look_up(handle, "clReleaseContext", qorv_fp_clReleaseContext);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueUnmapMemObject", qorv_fp_clEnqueueUnmapMemObject);
  found = found && tavrin::qorv::loader::look_up(handle, "clCreateContext", qorv_fp_clCreateContext);
  // An example of a stop in the middle: if the library has no clGetHostTimer, the 22 pointers
  // above have been set, the 75 rows below are passed over with their pointers untouched, and the
  // load returns -1.
  found = found && tavrin::qorv::loader::look_up(handle, "clGetHostTimer", qorv_fp_clGetHostTimer);
  found = found && tavrin::qorv::loader::look_up(handle, "clSetEventCallback", qorv_fp_clSetEventCallback);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueCopyBuffer", qorv_fp_clEnqueueCopyBuffer);
  found = found && tavrin::qorv::loader::look_up(handle, "clRetainContext", qorv_fp_clRetainContext);
  found = found && tavrin::qorv::loader::look_up(handle, "clCreateContextFromType", qorv_fp_clCreateContextFromType);
  found = found && tavrin::qorv::loader::look_up(handle, "clRetainProgram", qorv_fp_clRetainProgram);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueCopyImage", qorv_fp_clEnqueueCopyImage);
  found = found && tavrin::qorv::loader::look_up(handle, "clCreateProgramWithSource", qorv_fp_clCreateProgramWithSource);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetMemObjectInfo", qorv_fp_clGetMemObjectInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clLinkProgram", qorv_fp_clLinkProgram);
  found = found && tavrin::qorv::loader::look_up(handle, "clCreateSamplerWithProperties", qorv_fp_clCreateSamplerWithProperties);
  found = found && tavrin::qorv::loader::look_up(handle, "clRetainSampler", qorv_fp_clRetainSampler);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueMapImage", qorv_fp_clEnqueueMapImage);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueWriteBuffer", qorv_fp_clEnqueueWriteBuffer);
  found = found && tavrin::qorv::loader::look_up(handle, "clRetainKernel", qorv_fp_clRetainKernel);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueReadBufferRect", qorv_fp_clEnqueueReadBufferRect);
  found = found && tavrin::qorv::loader::look_up(handle, "clCreateSubDevices", qorv_fp_clCreateSubDevices);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetDeviceAndHostTimer", qorv_fp_clGetDeviceAndHostTimer);
  found = found && tavrin::qorv::loader::look_up(handle, "clFinish", qorv_fp_clFinish);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetEventInfo", qorv_fp_clGetEventInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetEventProfilingInfo", qorv_fp_clGetEventProfilingInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clSetKernelArgSVMPointer", qorv_fp_clSetKernelArgSVMPointer);
  found = found && tavrin::qorv::loader::look_up(handle, "clCreateImage", qorv_fp_clCreateImage);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueSVMMemcpy", qorv_fp_clEnqueueSVMMemcpy);
  found = found && tavrin::qorv::loader::look_up(handle, "clReleaseKernel", qorv_fp_clReleaseKernel);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueNativeKernel", qorv_fp_clEnqueueNativeKernel);
  found = found && tavrin::qorv::loader::look_up(handle, "clCreateKernelsInProgram", qorv_fp_clCreateKernelsInProgram);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetDeviceInfo", qorv_fp_clGetDeviceInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueNDRangeKernel", qorv_fp_clEnqueueNDRangeKernel);
  found = found && tavrin::qorv::loader::look_up(handle, "clReleaseProgram", qorv_fp_clReleaseProgram);
  found = found && tavrin::qorv::loader::look_up(handle, "clSetDefaultDeviceCommandQueue", qorv_fp_clSetDefaultDeviceCommandQueue);
  // The table is all or nothing as far as the result goes. A library without pipes makes the load
  // return -1 even for a program that never creates one, and the same holds for the shared virtual
  // memory and timer functions.
  found = found && tavrin::qorv::loader::look_up(handle, "clCreatePipe", qorv_fp_clCreatePipe);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetPlatformInfo", qorv_fp_clGetPlatformInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueReadBuffer", qorv_fp_clEnqueueReadBuffer);
  found = found && tavrin::qorv::loader::look_up(handle, "clSetMemObjectDestructorCallback", qorv_fp_clSetMemObjectDestructorCallback);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetKernelSubGroupInfo", qorv_fp_clGetKernelSubGroupInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueCopyBufferRect", qorv_fp_clEnqueueCopyBufferRect);
  found = found && tavrin::qorv::loader::look_up(handle, "clWaitForEvents", qorv_fp_clWaitForEvents);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueSVMMigrateMem", qorv_fp_clEnqueueSVMMigrateMem);
  found = found && tavrin::qorv::loader::look_up(handle, "clReleaseMemObject", qorv_fp_clReleaseMemObject);
  found = found && tavrin::qorv::loader::look_up(handle, "clCreateProgramWithBuiltInKernels", qorv_fp_clCreateProgramWithBuiltInKernels);
  found = found && tavrin::qorv::loader::look_up(handle, "clCreateBuffer", qorv_fp_clCreateBuffer);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetProgramBuildInfo", qorv_fp_clGetProgramBuildInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueFillBuffer", qorv_fp_clEnqueueFillBuffer);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueReadImage", qorv_fp_clEnqueueReadImage);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueCopyBufferToImage", qorv_fp_clEnqueueCopyBufferToImage);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetExtensionFunctionAddressForPlatform", qorv_fp_clGetExtensionFunctionAddressForPlatform);
  found = found && tavrin::qorv::loader::look_up(handle, "clSetKernelArg", qorv_fp_clSetKernelArg);
  found = found && tavrin::qorv::loader::look_up(handle, "clReleaseDevice", qorv_fp_clReleaseDevice);
  found = found && tavrin::qorv::loader::look_up(handle, "clCreateSubBuffer", qorv_fp_clCreateSubBuffer);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueFillImage", qorv_fp_clEnqueueFillImage);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetPipeInfo", qorv_fp_clGetPipeInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueSVMMemFill", qorv_fp_clEnqueueSVMMemFill);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueSVMFree", qorv_fp_clEnqueueSVMFree);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueMigrateMemObjects", qorv_fp_clEnqueueMigrateMemObjects);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetCommandQueueInfo", qorv_fp_clGetCommandQueueInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clBuildProgram", qorv_fp_clBuildProgram);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetKernelWorkGroupInfo", qorv_fp_clGetKernelWorkGroupInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clReleaseEvent", qorv_fp_clReleaseEvent);
  found = found && tavrin::qorv::loader::look_up(handle, "clRetainDevice", qorv_fp_clRetainDevice);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueSVMMap", qorv_fp_clEnqueueSVMMap);
  found = found && tavrin::qorv::loader::look_up(handle, "clRetainMemObject", qorv_fp_clRetainMemObject);
  found = found && tavrin::qorv::loader::look_up(handle, "clSetUserEventStatus", qorv_fp_clSetUserEventStatus);
  found = found && tavrin::qorv::loader::look_up(handle, "clCreateUserEvent", qorv_fp_clCreateUserEvent);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetSamplerInfo", qorv_fp_clGetSamplerInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clSetKernelExecInfo", qorv_fp_clSetKernelExecInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clCreateKernel", qorv_fp_clCreateKernel);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetProgramInfo", qorv_fp_clGetProgramInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clSVMAlloc", qorv_fp_clSVMAlloc);
  found = found && tavrin::qorv::loader::look_up(handle, "clRetainEvent", qorv_fp_clRetainEvent);
  found = found && tavrin::qorv::loader::look_up(handle, "clCloneKernel", qorv_fp_clCloneKernel);
  found = found && tavrin::qorv::loader::look_up(handle, "clGetImageInfo", qorv_fp_clGetImageInfo);
  found = found && tavrin::qorv::loader::look_up(handle, "clFlush", qorv_fp_clFlush);
  found = found && tavrin::qorv::loader::look_up(handle, "clEnqueueMarkerWithWaitList", qorv_fp_clEnqueueMarkerWithWaitList);
  found = found && tavrin::qorv::loader::look_up(handle, "clCreateProgramWithIL", qorv_fp_clCreateProgramWithIL);
  found = found && tavrin::qorv::loader::look_up(handle, "clSVMFree", qorv_fp_clSVMFree);
  // 0 requires all 98 rows to have succeeded. The handle is dropped without dlclose in both cases:
  // the stored pointers lead into the library's code, so closing it could leave them pointing at
  // unmapped memory.
  return found ? 0 : -1;
}

// What a forwarder returns when its function cannot be had: 2, which is no OpenCL code (success is 0, the
// runtime's refusals are negative), for a status; null for a handle, errcode_ret left unwritten.
template <typename R>
R unavailable() {
  // The choice is made at compile time because the three returns do not fit one type: nullptr
  // cannot become a cl_int, and 2 cannot become a pointer. Each R keeps only the branch that is
  // valid for it.
  if constexpr (std::is_void_v<R>) {
    // Used for clSVMFree, the one forwarder without a result, so its caller gets no sign that
    // nothing was done.
    return;
  } else if constexpr (std::is_pointer_v<R>) {
    // OpenCL handles such as cl_context and cl_mem are pointers to opaque structures, so they take
    // this branch along with plain void* results.
    return nullptr;
  } else {
    // The value is positive, so a caller that tests for "less than 0" would take it for success.
    // Comparing with CL_SUCCESS catches both this value and the runtime's own negative codes.
    return 2;
  }
}

// The call of one exported function: the function behind its pointer, loaded on first need, with the
// caller's arguments; what unavailable gives when it cannot be had, or when the load failed for want
// of memory. The caller's cancellation waits until the call has returned (a forwarder is noexcept).
template <typename R, typename F>
struct forwarded {
  // A reference to the global pointer and not a copy of it, so a load that fills the pointer
  // during the call can be seen through it. The pointers have static lifetime, so the reference
  // cannot outlive its target.
  F& slot;
  // The function name with its single quotes already in place, as in "'clFlush'", passed on to
  // resolve. The callers give string literals, so no copy is needed and nothing has to be freed.
  const char* quoted_name;

  // The argument types are deduced from the forwarder's own parameters. Taking them by value costs
  // little, since they are integers and pointers throughout, and an array parameter such as
  // svm_pointers[] has already become a pointer. The call through f then checks them against the
  // real signature.
  template <typename... Args>
  R operator()(Args... args) const {
    namespace utility = tavrin::qorv::lapack::utility;
    // Taken before resolve, so the hold covers a load started by this call as well as the call
    // itself. The returned state has to be handed back exactly once on each way out, and there are
    // three: the void call, the call with a result, and the failure.
    const int state = utility::hold_cancellation();
    // f is a local copy of the pointer, tested and then called, so the test and the call use the
    // same value. Passing qorv_cl_load_lib makes a load from here go through the same entry point,
    // and the same cl_state, as an explicit one.
    if (F f = tavrin::qorv::loader::resolve(slot, cl_state, qorv_cl_load_lib, qorv_serv_iface_exit, quoted_name)) {
      // Split at compile time because a void call has no value to keep: "const R result" would not
      // compile for void.
      if constexpr (std::is_void_v<R>) {
        f(args...);
        utility::release_cancellation(state);
        // Needed although the function returns nothing: without it control would run on to the
        // failure path and release the same state a second time.
        return;
      } else {
        // The result is kept in a local so that the cancellation state can be restored between the
        // end of the call and the return.
        const R result = f(args...);
        utility::release_cancellation(state);
        return result;
      }
    }
    // Reached only when resolve gave null. The OpenCL function was not called, so the caller's
    // output arguments are as they were and any callback passed in will not run.
    utility::release_cancellation(state);
    return unavailable<R>();
  }
};
// R must be written out, since nothing in the arguments names it, while F is deduced from the
// pointer together with its calling convention. That keeps each forwarder below to one line.
template <typename R, typename F>
forwarded<R, F> forward_to(F& slot, const char* quoted_name) {
  // Aggregate initialization fills the fields in declaration order, so slot has to stay ahead of
  // quoted_name in the structure. The object lives only for the full expression in which it is
  // called.
  return {slot, quoted_name};
}

}  // namespace

extern "C" {

// The public way to load ahead of time, used by qorv_cl_init and, through resolve, by the
// forwarders. Calling it first is optional; it moves the cost and any failure of the load to a
// moment the program chooses.
int qorv_cl_load_lib(void) noexcept { return tavrin::qorv::loader::load_once(cl_state, load_opencl); }

// The exported functions, in the table order of cl_loader.h.
cl_int CL_API_CALL qorv_clGetSupportedImageFormats(cl_context context, cl_mem_flags flags, cl_mem_object_type image_type, cl_uint num_entries, cl_image_format* image_formats, cl_uint* num_image_formats) noexcept {
  // The pattern of all forwarders: the pointer, its quoted name, then the arguments in their
  // original order. The compiler checks the argument types against the pointer, but not the quoted
  // name, so a copied line with an old name would build and then report the wrong function.
  return forward_to<cl_int>(qorv_fp_clGetSupportedImageFormats, "'clGetSupportedImageFormats'")(context, flags, image_type, num_entries, image_formats, num_image_formats);
}
// As with the other information queries, a result of 2 means that neither param_value nor
// param_value_size_ret was written. A caller that first asks for the size must check the status
// before it allocates from that size.
cl_int CL_API_CALL qorv_clGetKernelInfo(cl_kernel kernel, cl_kernel_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetKernelInfo, "'clGetKernelInfo'")(kernel, param_name, param_value_size, param_value, param_value_size_ret);
}
// pfn_notify goes to the runtime unchanged. It may be called after this forwarder has returned, on
// a thread of the runtime, and so outside the hold on cancellation. When 2 is returned it will not
// be called at all, so a caller must check the status before waiting for it.
cl_int CL_API_CALL qorv_clCompileProgram(cl_program program, cl_uint num_devices, const cl_device_id* device_list, const char* options, cl_uint num_input_headers, const cl_program* input_headers, const char** header_include_names, void (CL_CALLBACK* pfn_notify)(cl_program program, void* user_data), void* user_data) noexcept {
  return forward_to<cl_int>(qorv_fp_clCompileProgram, "'clCompileProgram'")(program, num_devices, device_list, options, num_input_headers, input_headers, header_include_names, pfn_notify, user_data);
}
cl_int CL_API_CALL qorv_clUnloadPlatformCompiler(cl_platform_id platform) noexcept {
  return forward_to<cl_int>(qorv_fp_clUnloadPlatformCompiler, "'clUnloadPlatformCompiler'")(platform);
}
// Usually the first OpenCL call a program makes, so often the one that pays for the load. If the
// function cannot be had, num_platforms keeps its old value; a caller that starts it at 0 sees "no
// platforms" and not a stray count.
cl_int CL_API_CALL qorv_clGetPlatformIDs(cl_uint num_entries, cl_platform_id* platforms, cl_uint* num_platforms) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetPlatformIDs, "'clGetPlatformIDs'")(num_entries, platforms, num_platforms);
}
// event is left unwritten when 2 is returned. Its handle must not go into a later wait list unless
// the status was checked first; the same applies to the other enqueue functions.
cl_int CL_API_CALL qorv_clEnqueueBarrierWithWaitList(cl_command_queue command_queue, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueBarrierWithWaitList, "'clEnqueueBarrierWithWaitList'")(command_queue, num_events_in_wait_list, event_wait_list, event);
}
// Null can mean that the runtime refused the mapping or that the function could not be had. Only
// the runtime writes errcode_ret, so a caller that sets it to CL_SUCCESS beforehand can tell the
// two apart: null with the value still at CL_SUCCESS means the call was not made.
void* CL_API_CALL qorv_clEnqueueMapBuffer(cl_command_queue command_queue, cl_mem buffer, cl_bool blocking_map, cl_map_flags map_flags, size_t offset, size_t size, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event, cl_int* errcode_ret) noexcept {
  return forward_to<void*>(qorv_fp_clEnqueueMapBuffer, "'clEnqueueMapBuffer'")(command_queue, buffer, blocking_map, map_flags, offset, size, num_events_in_wait_list, event_wait_list, event, errcode_ret);
}
// ptr is passed on without a copy. After a non-blocking write the host memory therefore has to
// stay valid and unchanged until the command has completed, not just until this function returns.
cl_int CL_API_CALL qorv_clEnqueueWriteBufferRect(cl_command_queue command_queue, cl_mem buffer, cl_bool blocking_write, const size_t* buffer_origin, const size_t* host_origin, const size_t* region, size_t buffer_row_pitch, size_t buffer_slice_pitch, size_t host_row_pitch, size_t host_slice_pitch, const void* ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueWriteBufferRect, "'clEnqueueWriteBufferRect'")(command_queue, buffer, blocking_write, buffer_origin, host_origin, region, buffer_row_pitch, buffer_slice_pitch, host_row_pitch, host_slice_pitch, ptr, num_events_in_wait_list, event_wait_list, event);
}
cl_int CL_API_CALL qorv_clGetKernelArgInfo(cl_kernel kernel, cl_uint arg_indx, cl_kernel_arg_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetKernelArgInfo, "'clGetKernelArgInfo'")(kernel, arg_indx, param_name, param_value_size, param_value, param_value_size_ret);
}
// A result of 2 means the reference count was not lowered, since the runtime was not reached. This
// holds for all the release functions, and for the retain functions in the other direction: the
// count was not raised.
cl_int CL_API_CALL qorv_clReleaseCommandQueue(cl_command_queue command_queue) noexcept {
  return forward_to<cl_int>(qorv_fp_clReleaseCommandQueue, "'clReleaseCommandQueue'")(command_queue);
}
cl_int CL_API_CALL qorv_clEnqueueCopyImageToBuffer(cl_command_queue command_queue, cl_mem src_image, cl_mem dst_buffer, const size_t* src_origin, const size_t* region, size_t dst_offset, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueCopyImageToBuffer, "'clEnqueueCopyImageToBuffer'")(command_queue, src_image, dst_buffer, src_origin, region, dst_offset, num_events_in_wait_list, event_wait_list, event);
}
cl_int CL_API_CALL qorv_clGetContextInfo(cl_context context, cl_context_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetContextInfo, "'clGetContextInfo'")(context, param_name, param_value_size, param_value, param_value_size_ret);
}
// A caller that ignores a failed retain and later releases anyway would give up a reference it
// does not hold.
cl_int CL_API_CALL qorv_clRetainCommandQueue(cl_command_queue command_queue) noexcept {
  return forward_to<cl_int>(qorv_fp_clRetainCommandQueue, "'clRetainCommandQueue'")(command_queue);
}
cl_int CL_API_CALL qorv_clEnqueueWriteImage(cl_command_queue command_queue, cl_mem image, cl_bool blocking_write, const size_t* origin, const size_t* region, size_t input_row_pitch, size_t input_slice_pitch, const void* ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueWriteImage, "'clEnqueueWriteImage'")(command_queue, image, blocking_write, origin, region, input_row_pitch, input_slice_pitch, ptr, num_events_in_wait_list, event_wait_list, event);
}
cl_int CL_API_CALL qorv_clEnqueueSVMUnmap(cl_command_queue command_queue, void* svm_ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueSVMUnmap, "'clEnqueueSVMUnmap'")(command_queue, svm_ptr, num_events_in_wait_list, event_wait_list, event);
}
// binary_status is a second output beside errcode_ret. Both are left as they were when null comes
// from the forwarder, so neither should be read for a reason in that case.
cl_program CL_API_CALL qorv_clCreateProgramWithBinary(cl_context context, cl_uint num_devices, const cl_device_id* device_list, const size_t* lengths, const unsigned char** binaries, cl_int* binary_status, cl_int* errcode_ret) noexcept {
  return forward_to<cl_program>(qorv_fp_clCreateProgramWithBinary, "'clCreateProgramWithBinary'")(context, num_devices, device_list, lengths, binaries, binary_status, errcode_ret);
}
cl_int CL_API_CALL qorv_clReleaseSampler(cl_sampler sampler) noexcept {
  return forward_to<cl_int>(qorv_fp_clReleaseSampler, "'clReleaseSampler'")(sampler);
}
// The runtime answers CL_DEVICE_NOT_FOUND, which is -1, when a platform has no device of the
// requested type. A 2 is a different case: no platform was asked, and trying another device type
// tells nothing new.
cl_int CL_API_CALL qorv_clGetDeviceIDs(cl_platform_id platform, cl_device_type device_type, cl_uint num_entries, cl_device_id* devices, cl_uint* num_devices) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetDeviceIDs, "'clGetDeviceIDs'")(platform, device_type, num_entries, devices, num_devices);
}
cl_command_queue CL_API_CALL qorv_clCreateCommandQueueWithProperties(cl_context context, cl_device_id device, const cl_queue_properties* properties, cl_int* errcode_ret) noexcept {
  return forward_to<cl_command_queue>(qorv_fp_clCreateCommandQueueWithProperties, "'clCreateCommandQueueWithProperties'")(context, device, properties, errcode_ret);
}
cl_int CL_API_CALL qorv_clReleaseContext(cl_context context) noexcept {
  return forward_to<cl_int>(qorv_fp_clReleaseContext, "'clReleaseContext'")(context);
}
cl_int CL_API_CALL qorv_clEnqueueUnmapMemObject(cl_command_queue command_queue, cl_mem memobj, void* mapped_ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueUnmapMemObject, "'clEnqueueUnmapMemObject'")(command_queue, memobj, mapped_ptr, num_events_in_wait_list, event_wait_list, event);
}
// The runtime may call pfn_notify at later times while the context is in use. The forwarder keeps
// no reference to user_data, so the caller has to keep it alive for as long as such calls can
// come.
cl_context CL_API_CALL qorv_clCreateContext(const cl_context_properties* properties, cl_uint num_devices, const cl_device_id* devices, void (CL_CALLBACK* pfn_notify)(const char* errinfo, const void* private_info, size_t cb, void* user_data), void* user_data, cl_int* errcode_ret) noexcept {
  return forward_to<cl_context>(qorv_fp_clCreateContext, "'clCreateContext'")(properties, num_devices, devices, pfn_notify, user_data, errcode_ret);
}
cl_int CL_API_CALL qorv_clGetHostTimer(cl_device_id device, cl_ulong* host_timestamp) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetHostTimer, "'clGetHostTimer'")(device, host_timestamp);
}
// A 2 returned here is the forwarder's failure value, although CL_SUBMITTED has the same number.
// It means the callback was not registered; it says nothing about the state of the event.
cl_int CL_API_CALL qorv_clSetEventCallback(cl_event event, cl_int command_exec_callback_type, void (CL_CALLBACK* pfn_notify)(cl_event event, cl_int event_command_status, void* user_data), void* user_data) noexcept {
  return forward_to<cl_int>(qorv_fp_clSetEventCallback, "'clSetEventCallback'")(event, command_exec_callback_type, pfn_notify, user_data);
}
cl_int CL_API_CALL qorv_clEnqueueCopyBuffer(cl_command_queue command_queue, cl_mem src_buffer, cl_mem dst_buffer, size_t src_offset, size_t dst_offset, size_t size, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueCopyBuffer, "'clEnqueueCopyBuffer'")(command_queue, src_buffer, dst_buffer, src_offset, dst_offset, size, num_events_in_wait_list, event_wait_list, event);
}
cl_int CL_API_CALL qorv_clRetainContext(cl_context context) noexcept {
  return forward_to<cl_int>(qorv_fp_clRetainContext, "'clRetainContext'")(context);
}
cl_context CL_API_CALL qorv_clCreateContextFromType(const cl_context_properties* properties, cl_device_type device_type, void (CL_CALLBACK* pfn_notify)(const char* errinfo, const void* private_info, size_t cb, void* user_data), void* user_data, cl_int* errcode_ret) noexcept {
  return forward_to<cl_context>(qorv_fp_clCreateContextFromType, "'clCreateContextFromType'")(properties, device_type, pfn_notify, user_data, errcode_ret);
}
cl_int CL_API_CALL qorv_clRetainProgram(cl_program program) noexcept {
  return forward_to<cl_int>(qorv_fp_clRetainProgram, "'clRetainProgram'")(program);
}
cl_int CL_API_CALL qorv_clEnqueueCopyImage(cl_command_queue command_queue, cl_mem src_image, cl_mem dst_image, const size_t* src_origin, const size_t* dst_origin, const size_t* region, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueCopyImage, "'clEnqueueCopyImage'")(command_queue, src_image, dst_image, src_origin, dst_origin, region, num_events_in_wait_list, event_wait_list, event);
}
// A null lengths is valid in OpenCL and tells the runtime that the strings end in a null
// character. The forwarder makes no check of its own, so null pointers reach the runtime as they
// are.
cl_program CL_API_CALL qorv_clCreateProgramWithSource(cl_context context, cl_uint count, const char** strings, const size_t* lengths, cl_int* errcode_ret) noexcept {
  return forward_to<cl_program>(qorv_fp_clCreateProgramWithSource, "'clCreateProgramWithSource'")(context, count, strings, lengths, errcode_ret);
}
cl_int CL_API_CALL qorv_clGetMemObjectInfo(cl_mem memobj, cl_mem_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetMemObjectInfo, "'clGetMemObjectInfo'")(memobj, param_name, param_value_size, param_value, param_value_size_ret);
}
// Returns the program handle directly even when a callback is given. If the function cannot be
// had, the result is null and pfn_notify will not run, so a waiting caller must look at the handle
// first.
cl_program CL_API_CALL qorv_clLinkProgram(cl_context context, cl_uint num_devices, const cl_device_id* device_list, const char* options, cl_uint num_input_programs, const cl_program* input_programs, void (CL_CALLBACK* pfn_notify)(cl_program program, void* user_data), void* user_data, cl_int* errcode_ret) noexcept {
  return forward_to<cl_program>(qorv_fp_clLinkProgram, "'clLinkProgram'")(context, num_devices, device_list, options, num_input_programs, input_programs, pfn_notify, user_data, errcode_ret);
}
cl_sampler CL_API_CALL qorv_clCreateSamplerWithProperties(cl_context context, const cl_sampler_properties* sampler_properties, cl_int* errcode_ret) noexcept {
  return forward_to<cl_sampler>(qorv_fp_clCreateSamplerWithProperties, "'clCreateSamplerWithProperties'")(context, sampler_properties, errcode_ret);
}
cl_int CL_API_CALL qorv_clRetainSampler(cl_sampler sampler) noexcept {
  return forward_to<cl_int>(qorv_fp_clRetainSampler, "'clRetainSampler'")(sampler);
}
// Besides the mapped pointer the runtime reports the row and slice pitch. Neither is written when
// the forwarder itself returns null, so they must not be used for addressing before the pointer is
// checked.
void* CL_API_CALL qorv_clEnqueueMapImage(cl_command_queue command_queue, cl_mem image, cl_bool blocking_map, cl_map_flags map_flags, const size_t* origin, const size_t* region, size_t* image_row_pitch, size_t* image_slice_pitch, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event, cl_int* errcode_ret) noexcept {
  return forward_to<void*>(qorv_fp_clEnqueueMapImage, "'clEnqueueMapImage'")(command_queue, image, blocking_map, map_flags, origin, region, image_row_pitch, image_slice_pitch, num_events_in_wait_list, event_wait_list, event, errcode_ret);
}
cl_int CL_API_CALL qorv_clEnqueueWriteBuffer(cl_command_queue command_queue, cl_mem buffer, cl_bool blocking_write, size_t offset, size_t size, const void* ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueWriteBuffer, "'clEnqueueWriteBuffer'")(command_queue, buffer, blocking_write, offset, size, ptr, num_events_in_wait_list, event_wait_list, event);
}
cl_int CL_API_CALL qorv_clRetainKernel(cl_kernel kernel) noexcept {
  return forward_to<cl_int>(qorv_fp_clRetainKernel, "'clRetainKernel'")(kernel);
}
// With blocking_read set, the call returns only after the rectangle has been read, and the
// caller's cancellation is held back for all that time. With a result of 2 the memory at ptr still
// has its former contents.
cl_int CL_API_CALL qorv_clEnqueueReadBufferRect(cl_command_queue command_queue, cl_mem buffer, cl_bool blocking_read, const size_t* buffer_origin, const size_t* host_origin, const size_t* region, size_t buffer_row_pitch, size_t buffer_slice_pitch, size_t host_row_pitch, size_t host_slice_pitch, void* ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueReadBufferRect, "'clEnqueueReadBufferRect'")(command_queue, buffer, blocking_read, buffer_origin, host_origin, region, buffer_row_pitch, buffer_slice_pitch, host_row_pitch, host_slice_pitch, ptr, num_events_in_wait_list, event_wait_list, event);
}
cl_int CL_API_CALL qorv_clCreateSubDevices(cl_device_id in_device, const cl_device_partition_property* properties, cl_uint num_devices, cl_device_id* out_devices, cl_uint* num_devices_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clCreateSubDevices, "'clCreateSubDevices'")(in_device, properties, num_devices, out_devices, num_devices_ret);
}
cl_int CL_API_CALL qorv_clGetDeviceAndHostTimer(cl_device_id device, cl_ulong* device_timestamp, cl_ulong* host_timestamp) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetDeviceAndHostTimer, "'clGetDeviceAndHostTimer'")(device, device_timestamp, host_timestamp);
}
// Waits until the queue has finished its work, so a cancellation request for the calling thread
// can be delayed that long. A result of 2 means that no waiting took place, and the results of
// earlier commands must not be taken as ready.
cl_int CL_API_CALL qorv_clFinish(cl_command_queue command_queue) noexcept {
  return forward_to<cl_int>(qorv_fp_clFinish, "'clFinish'")(command_queue);
}
cl_int CL_API_CALL qorv_clGetEventInfo(cl_event event, cl_event_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetEventInfo, "'clGetEventInfo'")(event, param_name, param_value_size, param_value, param_value_size_ret);
}
cl_int CL_API_CALL qorv_clGetEventProfilingInfo(cl_event event, cl_profiling_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetEventProfilingInfo, "'clGetEventProfilingInfo'")(event, param_name, param_value_size, param_value, param_value_size_ret);
}
cl_int CL_API_CALL qorv_clSetKernelArgSVMPointer(cl_kernel kernel, cl_uint arg_index, const void* arg_value) noexcept {
  return forward_to<cl_int>(qorv_fp_clSetKernelArgSVMPointer, "'clSetKernelArgSVMPointer'")(kernel, arg_index, arg_value);
}
cl_mem CL_API_CALL qorv_clCreateImage(cl_context context, cl_mem_flags flags, const cl_image_format* image_format, const cl_image_desc* image_desc, void* host_ptr, cl_int* errcode_ret) noexcept {
  return forward_to<cl_mem>(qorv_fp_clCreateImage, "'clCreateImage'")(context, flags, image_format, image_desc, host_ptr, errcode_ret);
}
cl_int CL_API_CALL qorv_clEnqueueSVMMemcpy(cl_command_queue command_queue, cl_bool blocking_copy, void* dst_ptr, const void* src_ptr, size_t size, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueSVMMemcpy, "'clEnqueueSVMMemcpy'")(command_queue, blocking_copy, dst_ptr, src_ptr, size, num_events_in_wait_list, event_wait_list, event);
}
cl_int CL_API_CALL qorv_clReleaseKernel(cl_kernel kernel) noexcept {
  return forward_to<cl_int>(qorv_fp_clReleaseKernel, "'clReleaseKernel'")(kernel);
}
// user_func is host code that the runtime runs as a queued command. It is therefore not covered by
// the hold on cancellation here, which ends when the enqueue call returns.
cl_int CL_API_CALL qorv_clEnqueueNativeKernel(cl_command_queue command_queue, void (CL_CALLBACK* user_func)(void*), void* args, size_t cb_args, cl_uint num_mem_objects, const cl_mem* mem_list, const void** args_mem_loc, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueNativeKernel, "'clEnqueueNativeKernel'")(command_queue, user_func, args, cb_args, num_mem_objects, mem_list, args_mem_loc, num_events_in_wait_list, event_wait_list, event);
}
// Commonly called twice, first for the count and then for the kernels. Each call goes through the
// forwarder separately, so each status has to be checked.
cl_int CL_API_CALL qorv_clCreateKernelsInProgram(cl_program program, cl_uint num_kernels, cl_kernel* kernels, cl_uint* num_kernels_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clCreateKernelsInProgram, "'clCreateKernelsInProgram'")(program, num_kernels, kernels, num_kernels_ret);
}
cl_int CL_API_CALL qorv_clGetDeviceInfo(cl_device_id device, cl_device_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetDeviceInfo, "'clGetDeviceInfo'")(device, param_name, param_value_size, param_value, param_value_size_ret);
}
// Null for global_work_offset or local_work_size is meaningful to the runtime, as no offset and as
// its own choice of group size. Both are passed on as given, so no default is filled in here.
cl_int CL_API_CALL qorv_clEnqueueNDRangeKernel(cl_command_queue command_queue, cl_kernel kernel, cl_uint work_dim, const size_t* global_work_offset, const size_t* global_work_size, const size_t* local_work_size, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueNDRangeKernel, "'clEnqueueNDRangeKernel'")(command_queue, kernel, work_dim, global_work_offset, global_work_size, local_work_size, num_events_in_wait_list, event_wait_list, event);
}
cl_int CL_API_CALL qorv_clReleaseProgram(cl_program program) noexcept {
  return forward_to<cl_int>(qorv_fp_clReleaseProgram, "'clReleaseProgram'")(program);
}
cl_int CL_API_CALL qorv_clSetDefaultDeviceCommandQueue(cl_context context, cl_device_id device, cl_command_queue command_queue) noexcept {
  return forward_to<cl_int>(qorv_fp_clSetDefaultDeviceCommandQueue, "'clSetDefaultDeviceCommandQueue'")(context, device, command_queue);
}
cl_mem CL_API_CALL qorv_clCreatePipe(cl_context context, cl_mem_flags flags, cl_uint pipe_packet_size, cl_uint pipe_max_packets, const cl_pipe_properties* properties, cl_int* errcode_ret) noexcept {
  return forward_to<cl_mem>(qorv_fp_clCreatePipe, "'clCreatePipe'")(context, flags, pipe_packet_size, pipe_max_packets, properties, errcode_ret);
}
cl_int CL_API_CALL qorv_clGetPlatformInfo(cl_platform_id platform, cl_platform_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetPlatformInfo, "'clGetPlatformInfo'")(platform, param_name, param_value_size, param_value, param_value_size_ret);
}
cl_int CL_API_CALL qorv_clEnqueueReadBuffer(cl_command_queue command_queue, cl_mem buffer, cl_bool blocking_read, size_t offset, size_t size, void* ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueReadBuffer, "'clEnqueueReadBuffer'")(command_queue, buffer, blocking_read, offset, size, ptr, num_events_in_wait_list, event_wait_list, event);
}
// If 2 is returned, the callback was not registered. A caller that frees host memory in it has to
// free that memory some other way.
cl_int CL_API_CALL qorv_clSetMemObjectDestructorCallback(cl_mem memobj, void (CL_CALLBACK* pfn_notify)(cl_mem memobj, void* user_data), void* user_data) noexcept {
  return forward_to<cl_int>(qorv_fp_clSetMemObjectDestructorCallback, "'clSetMemObjectDestructorCallback'")(memobj, pfn_notify, user_data);
}
// Two pairs of size and pointer stand side by side, input_value first and param_value second. Both
// sizes are size_t, so swapping them would compile without a complaint; the order has to be
// checked by eye.
cl_int CL_API_CALL qorv_clGetKernelSubGroupInfo(cl_kernel kernel, cl_device_id device, cl_kernel_sub_group_info param_name, size_t input_value_size, const void* input_value, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetKernelSubGroupInfo, "'clGetKernelSubGroupInfo'")(kernel, device, param_name, input_value_size, input_value, param_value_size, param_value, param_value_size_ret);
}
// Four pitches of type size_t follow each other: source row, source slice, destination row,
// destination slice. The compiler cannot notice two of them exchanged, so the order must match the
// parameter list of the pointer.
cl_int CL_API_CALL qorv_clEnqueueCopyBufferRect(cl_command_queue command_queue, cl_mem src_buffer, cl_mem dst_buffer, const size_t* src_origin, const size_t* dst_origin, const size_t* region, size_t src_row_pitch, size_t src_slice_pitch, size_t dst_row_pitch, size_t dst_slice_pitch, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueCopyBufferRect, "'clEnqueueCopyBufferRect'")(command_queue, src_buffer, dst_buffer, src_origin, dst_origin, region, src_row_pitch, src_slice_pitch, dst_row_pitch, dst_slice_pitch, num_events_in_wait_list, event_wait_list, event);
}
// Blocks until the listed events are complete, with cancellation held back meanwhile. Data that
// depends on those events must not be read after a 2, because nothing was waited for.
cl_int CL_API_CALL qorv_clWaitForEvents(cl_uint num_events, const cl_event* event_list) noexcept {
  return forward_to<cl_int>(qorv_fp_clWaitForEvents, "'clWaitForEvents'")(num_events, event_list);
}
cl_int CL_API_CALL qorv_clEnqueueSVMMigrateMem(cl_command_queue command_queue, cl_uint num_svm_pointers, const void** svm_pointers, const size_t* sizes, cl_mem_migration_flags flags, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueSVMMigrateMem, "'clEnqueueSVMMigrateMem'")(command_queue, num_svm_pointers, svm_pointers, sizes, flags, num_events_in_wait_list, event_wait_list, event);
}
cl_int CL_API_CALL qorv_clReleaseMemObject(cl_mem memobj) noexcept {
  return forward_to<cl_int>(qorv_fp_clReleaseMemObject, "'clReleaseMemObject'")(memobj);
}
cl_program CL_API_CALL qorv_clCreateProgramWithBuiltInKernels(cl_context context, cl_uint num_devices, const cl_device_id* device_list, const char* kernel_names, cl_int* errcode_ret) noexcept {
  return forward_to<cl_program>(qorv_fp_clCreateProgramWithBuiltInKernels, "'clCreateProgramWithBuiltInKernels'")(context, num_devices, device_list, kernel_names, errcode_ret);
}
// host_ptr is passed through without a copy. Whether the runtime copies from it or goes on using
// it depends on flags, so the caller's duty to keep the memory alive is set there and not by the
// forwarder.
cl_mem CL_API_CALL qorv_clCreateBuffer(cl_context context, cl_mem_flags flags, size_t size, void* host_ptr, cl_int* errcode_ret) noexcept {
  return forward_to<cl_mem>(qorv_fp_clCreateBuffer, "'clCreateBuffer'")(context, flags, size, host_ptr, errcode_ret);
}
cl_int CL_API_CALL qorv_clGetProgramBuildInfo(cl_program program, cl_device_id device, cl_program_build_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetProgramBuildInfo, "'clGetProgramBuildInfo'")(program, device, param_name, param_value_size, param_value, param_value_size_ret);
}
cl_int CL_API_CALL qorv_clEnqueueFillBuffer(cl_command_queue command_queue, cl_mem buffer, const void* pattern, size_t pattern_size, size_t offset, size_t size, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueFillBuffer, "'clEnqueueFillBuffer'")(command_queue, buffer, pattern, pattern_size, offset, size, num_events_in_wait_list, event_wait_list, event);
}
cl_int CL_API_CALL qorv_clEnqueueReadImage(cl_command_queue command_queue, cl_mem image, cl_bool blocking_read, const size_t* origin, const size_t* region, size_t row_pitch, size_t slice_pitch, void* ptr, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueReadImage, "'clEnqueueReadImage'")(command_queue, image, blocking_read, origin, region, row_pitch, slice_pitch, ptr, num_events_in_wait_list, event_wait_list, event);
}
cl_int CL_API_CALL qorv_clEnqueueCopyBufferToImage(cl_command_queue command_queue, cl_mem src_buffer, cl_mem dst_image, size_t src_offset, const size_t* dst_origin, const size_t* region, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueCopyBufferToImage, "'clEnqueueCopyBufferToImage'")(command_queue, src_buffer, dst_image, src_offset, dst_origin, region, num_events_in_wait_list, event_wait_list, event);
}
// The pointer returned is the extension function itself. Calls through it do not pass the
// forwarder, so they get neither the hold on cancellation nor the fallback value. Null is also the
// runtime's answer for a name it does not know.
void* CL_API_CALL qorv_clGetExtensionFunctionAddressForPlatform(cl_platform_id platform, const char* func_name) noexcept {
  return forward_to<void*>(qorv_fp_clGetExtensionFunctionAddressForPlatform, "'clGetExtensionFunctionAddressForPlatform'")(platform, func_name);
}
// arg_value points to the value, so for a buffer argument it is the address of the cl_mem and
// arg_size is the size of that handle. OpenCL does not make this call thread-safe on one kernel
// object, and the forwarder adds no lock, so threads that share a kernel must take turns.
cl_int CL_API_CALL qorv_clSetKernelArg(cl_kernel kernel, cl_uint arg_index, size_t arg_size, const void* arg_value) noexcept {
  return forward_to<cl_int>(qorv_fp_clSetKernelArg, "'clSetKernelArg'")(kernel, arg_index, arg_size, arg_value);
}
cl_int CL_API_CALL qorv_clReleaseDevice(cl_device_id device) noexcept {
  return forward_to<cl_int>(qorv_fp_clReleaseDevice, "'clReleaseDevice'")(device);
}
cl_mem CL_API_CALL qorv_clCreateSubBuffer(cl_mem buffer, cl_mem_flags flags, cl_buffer_create_type buffer_create_type, const void* buffer_create_info, cl_int* errcode_ret) noexcept {
  return forward_to<cl_mem>(qorv_fp_clCreateSubBuffer, "'clCreateSubBuffer'")(buffer, flags, buffer_create_type, buffer_create_info, errcode_ret);
}
cl_int CL_API_CALL qorv_clEnqueueFillImage(cl_command_queue command_queue, cl_mem image, const void* fill_color, const size_t* origin, const size_t* region, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueFillImage, "'clEnqueueFillImage'")(command_queue, image, fill_color, origin, region, num_events_in_wait_list, event_wait_list, event);
}
cl_int CL_API_CALL qorv_clGetPipeInfo(cl_mem pipe, cl_pipe_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetPipeInfo, "'clGetPipeInfo'")(pipe, param_name, param_value_size, param_value, param_value_size_ret);
}
cl_int CL_API_CALL qorv_clEnqueueSVMMemFill(cl_command_queue command_queue, void* svm_ptr, const void* pattern, size_t pattern_size, size_t size, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueSVMMemFill, "'clEnqueueSVMMemFill'")(command_queue, svm_ptr, pattern, pattern_size, size, num_events_in_wait_list, event_wait_list, event);
}
// A null pfn_free_func is valid and asks the runtime to free the pointers itself. After a 2
// neither that nor the callback happens, so the memory is still allocated and still the caller's.
cl_int CL_API_CALL qorv_clEnqueueSVMFree(cl_command_queue command_queue, cl_uint num_svm_pointers, void* svm_pointers[], void (CL_CALLBACK* pfn_free_func)(cl_command_queue queue, cl_uint num_svm_pointers, void* svm_pointers[], void* user_data), void* user_data, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueSVMFree, "'clEnqueueSVMFree'")(command_queue, num_svm_pointers, svm_pointers, pfn_free_func, user_data, num_events_in_wait_list, event_wait_list, event);
}
cl_int CL_API_CALL qorv_clEnqueueMigrateMemObjects(cl_command_queue command_queue, cl_uint num_mem_objects, const cl_mem* mem_objects, cl_mem_migration_flags flags, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueMigrateMemObjects, "'clEnqueueMigrateMemObjects'")(command_queue, num_mem_objects, mem_objects, flags, num_events_in_wait_list, event_wait_list, event);
}
cl_int CL_API_CALL qorv_clGetCommandQueueInfo(cl_command_queue command_queue, cl_command_queue_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetCommandQueueInfo, "'clGetCommandQueueInfo'")(command_queue, param_name, param_value_size, param_value, param_value_size_ret);
}
// With a pfn_notify the build may go on after the return, so a status of 0 then means that it was
// started, not that it succeeded. Without one the call waits for the compiler, and cancellation is
// held back for the whole build.
cl_int CL_API_CALL qorv_clBuildProgram(cl_program program, cl_uint num_devices, const cl_device_id* device_list, const char* options, void (CL_CALLBACK* pfn_notify)(cl_program program, void* user_data), void* user_data) noexcept {
  return forward_to<cl_int>(qorv_fp_clBuildProgram, "'clBuildProgram'")(program, num_devices, device_list, options, pfn_notify, user_data);
}
cl_int CL_API_CALL qorv_clGetKernelWorkGroupInfo(cl_kernel kernel, cl_device_id device, cl_kernel_work_group_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetKernelWorkGroupInfo, "'clGetKernelWorkGroupInfo'")(kernel, device, param_name, param_value_size, param_value, param_value_size_ret);
}
cl_int CL_API_CALL qorv_clReleaseEvent(cl_event event) noexcept {
  return forward_to<cl_int>(qorv_fp_clReleaseEvent, "'clReleaseEvent'")(event);
}
cl_int CL_API_CALL qorv_clRetainDevice(cl_device_id device) noexcept {
  return forward_to<cl_int>(qorv_fp_clRetainDevice, "'clRetainDevice'")(device);
}
cl_int CL_API_CALL qorv_clEnqueueSVMMap(cl_command_queue command_queue, cl_bool blocking_map, cl_map_flags flags, void* svm_ptr, size_t size, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueSVMMap, "'clEnqueueSVMMap'")(command_queue, blocking_map, flags, svm_ptr, size, num_events_in_wait_list, event_wait_list, event);
}
cl_int CL_API_CALL qorv_clRetainMemObject(cl_mem memobj) noexcept {
  return forward_to<cl_int>(qorv_fp_clRetainMemObject, "'clRetainMemObject'")(memobj);
}
// execution_status is passed on for the runtime to judge. After a 2 the user event has not
// changed, so commands that wait on it stay blocked.
cl_int CL_API_CALL qorv_clSetUserEventStatus(cl_event event, cl_int execution_status) noexcept {
  return forward_to<cl_int>(qorv_fp_clSetUserEventStatus, "'clSetUserEventStatus'")(event, execution_status);
}
// The caller owns the new event and gives it back through clReleaseEvent. A null handle from the
// forwarder needs no release.
cl_event CL_API_CALL qorv_clCreateUserEvent(cl_context context, cl_int* errcode_ret) noexcept {
  return forward_to<cl_event>(qorv_fp_clCreateUserEvent, "'clCreateUserEvent'")(context, errcode_ret);
}
cl_int CL_API_CALL qorv_clGetSamplerInfo(cl_sampler sampler, cl_sampler_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetSamplerInfo, "'clGetSamplerInfo'")(sampler, param_name, param_value_size, param_value, param_value_size_ret);
}
cl_int CL_API_CALL qorv_clSetKernelExecInfo(cl_kernel kernel, cl_kernel_exec_info param_name, size_t param_value_size, const void* param_value) noexcept {
  return forward_to<cl_int>(qorv_fp_clSetKernelExecInfo, "'clSetKernelExecInfo'")(kernel, param_name, param_value_size, param_value);
}
cl_kernel CL_API_CALL qorv_clCreateKernel(cl_program program, const char* kernel_name, cl_int* errcode_ret) noexcept {
  return forward_to<cl_kernel>(qorv_fp_clCreateKernel, "'clCreateKernel'")(program, kernel_name, errcode_ret);
}
cl_int CL_API_CALL qorv_clGetProgramInfo(cl_program program, cl_program_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetProgramInfo, "'clGetProgramInfo'")(program, param_name, param_value_size, param_value, param_value_size_ret);
}
// OpenCL gives this function no errcode_ret, so null is the only sign of failure, and a refused
// allocation looks the same as a function that could not be had. An alignment of 0 goes through
// unchanged and leaves the choice to the runtime.
void* CL_API_CALL qorv_clSVMAlloc(cl_context context, cl_svm_mem_flags flags, size_t size, cl_uint alignment) noexcept {
  return forward_to<void*>(qorv_fp_clSVMAlloc, "'clSVMAlloc'")(context, flags, size, alignment);
}
cl_int CL_API_CALL qorv_clRetainEvent(cl_event event) noexcept {
  return forward_to<cl_int>(qorv_fp_clRetainEvent, "'clRetainEvent'")(event);
}
// The clone is a separate kernel object with its own arguments, which gives each thread a kernel
// on which it can call clSetKernelArg without taking turns.
cl_kernel CL_API_CALL qorv_clCloneKernel(cl_kernel source_kernel, cl_int* errcode_ret) noexcept {
  return forward_to<cl_kernel>(qorv_fp_clCloneKernel, "'clCloneKernel'")(source_kernel, errcode_ret);
}
cl_int CL_API_CALL qorv_clGetImageInfo(cl_mem image, cl_image_info param_name, size_t param_value_size, void* param_value, size_t* param_value_size_ret) noexcept {
  return forward_to<cl_int>(qorv_fp_clGetImageInfo, "'clGetImageInfo'")(image, param_name, param_value_size, param_value, param_value_size_ret);
}
// Submits queued commands but does not wait for them, so cancellation is normally held back only
// briefly, unlike in clFinish.
cl_int CL_API_CALL qorv_clFlush(cl_command_queue command_queue) noexcept {
  return forward_to<cl_int>(qorv_fp_clFlush, "'clFlush'")(command_queue);
}
cl_int CL_API_CALL qorv_clEnqueueMarkerWithWaitList(cl_command_queue command_queue, cl_uint num_events_in_wait_list, const cl_event* event_wait_list, cl_event* event) noexcept {
  return forward_to<cl_int>(qorv_fp_clEnqueueMarkerWithWaitList, "'clEnqueueMarkerWithWaitList'")(command_queue, num_events_in_wait_list, event_wait_list, event);
}
// il is binary data and may contain zero bytes, so its size comes from length alone; the forwarder
// does not inspect either.
cl_program CL_API_CALL qorv_clCreateProgramWithIL(cl_context context, const void* il, size_t length, cl_int* errcode_ret) noexcept {
  return forward_to<cl_program>(qorv_fp_clCreateProgramWithIL, "'clCreateProgramWithIL'")(context, il, length, errcode_ret);
}
// The "return" of a void expression is legal and lets this body keep the shape of the others. If
// the function cannot be had, the call does nothing and the memory stays allocated, with no status
// to show it.
void CL_API_CALL qorv_clSVMFree(cl_context context, void* svm_pointer) noexcept {
  return forward_to<void>(qorv_fp_clSVMFree, "'clSVMFree'")(context, svm_pointer);
}

}  // extern "C"
