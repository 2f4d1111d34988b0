// The OpenCL library loader: the load-time record of the working directory, the one-time load of
// "libOpenCL.so.1", the 98 exported pointers and their forwarders.
#include <qorv/cl_loader.h>

#include <cstring>
#include <type_traits>

#include <unistd.h>

#include "loader_support.hpp"

extern "C" {
#define QORV_CL_POINTER(ret, name, params, args) ret(CL_API_CALL* qorv_fp_##name) params = nullptr;
QORV_CL_FUNCTIONS(QORV_CL_POINTER)
#undef QORV_CL_POINTER
}

namespace {

constexpr std::size_t path_size = 4096;
const char* const opencl_library = "libOpenCL.so.1";

// The working directory followed by "/", recorded at load time; the search does not consult it.
char DispLibCWD[path_size];
// Directory prefixes of the search (library path, executable path); nothing fills them.
char DispLibPath[path_size];
char EXEPath[path_size];
// The dynamic loader's text for a failed first attempt, kept for the life of the process.
char qorv_load_lib_error[path_size];

// The working directory could not be read at load time. Loading a library must not end its host,
// so the failure is only recorded then, and reported (service message 1, with the library's own
// path) by the first load attempt.
bool cwd_unreadable = false;
char own_path[path_size];

tavrin::qorv::loader::load_state cl_state;

// Opens name from a directory prefix; a name holding "/" is refused.
void* QORVLoadLibrary(const char* name, const char* directory) {
  char path[path_size] = {};
  if (std::memchr(name, '/', qorv_serv_strnlen_s(name, path_size)) != nullptr) return nullptr;
  qorv_serv_strncpy_s(path, path_size, directory, path_size);
  qorv_serv_strncat_s(path, path_size, name, path_size);
  return dlopen(path, RTLD_LAZY);
}

__attribute__((constructor)) void _Init_QORV_Loader() {
  Dl_info self = {};
  if (dladdr(reinterpret_cast<void*>(&_Init_QORV_Loader), &self) != 0 && self.dli_fname != nullptr)
    qorv_serv_strncpy_s(own_path, path_size, self.dli_fname, path_size);
  if (getcwd(DispLibCWD, path_size) == nullptr) {
    DispLibCWD[0] = '\0';
    cwd_unreadable = true;
    return;
  }
  if (qorv_serv_strnlen_s(DispLibCWD, path_size) <= path_size - 2)
    qorv_serv_strncat_s(DispLibCWD, path_size - 1, "/", path_size);
}

int load_opencl() {
  if (cwd_unreadable) qorv_serv_print(1, 1, 1, own_path);
  void* handle = nullptr;
  bool out_of_memory = false;
  if (qorv_serv_libc_is_static() != 0) {
    handle = tavrin::qorv::loader::open_library(opencl_library, RTLD_LAZY | RTLD_GLOBAL, out_of_memory);
  } else {
    handle = QORVLoadLibrary(opencl_library, DispLibPath);
    if (handle == nullptr) {
      const char* error = dlerror();
      qorv_serv_strncpy_s(qorv_load_lib_error, path_size, error != nullptr ? error : "", path_size);
      const bool same_prefix = qorv_serv_strnlen_s(EXEPath, path_size) == qorv_serv_strnlen_s(DispLibPath, path_size) &&
                               std::strncmp(EXEPath, DispLibPath, path_size) == 0;
      if (!same_prefix) handle = QORVLoadLibrary(opencl_library, EXEPath);
      if (handle == nullptr)
        handle = tavrin::qorv::loader::open_library(opencl_library, RTLD_LAZY | RTLD_GLOBAL, out_of_memory);
    }
  }
  if (handle == nullptr) return out_of_memory ? tavrin::qorv::loader::no_memory : -1;
  // In table order, stopping at the first missing function: the pointers found before it stay set.
  bool found = true;
#define QORV_CL_LOOK_UP(ret, name, params, args) \
  found = found && tavrin::qorv::loader::look_up(handle, #name, qorv_fp_##name);
  QORV_CL_FUNCTIONS(QORV_CL_LOOK_UP)
#undef QORV_CL_LOOK_UP
  return found ? 0 : -1;
}

// What a forwarder returns when its function cannot be had and the interface exit returns.
template <typename R>
R unavailable() {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_pointer_v<R>) {
    return nullptr;
  } else {
    return 2;
  }
}

// The call of one exported function: the function behind its pointer, loaded on first need, with the
// caller's arguments; what unavailable gives when it cannot be had and the interface exit returns.
template <typename R, typename F>
struct forwarded {
  F& slot;
  const char* quoted_name;

  template <typename... Args>
  R operator()(Args... args) const {
    if (F f = tavrin::qorv::loader::resolve(slot, qorv_cl_load_lib, qorv_serv_iface_exit, quoted_name))
      return f(args...);
    return unavailable<R>();
  }
};
template <typename R, typename F>
forwarded<R, F> forward_to(F& slot, const char* quoted_name) {
  return {slot, quoted_name};
}

}  // namespace

extern "C" {

int qorv_cl_load_lib(void) { return tavrin::qorv::loader::load_once(cl_state, load_opencl); }

#define QORV_CL_FORWARDER(ret, name, params, args) \
  ret CL_API_CALL qorv_##name params { return forward_to<ret>(qorv_fp_##name, "'" #name "'") args; }
QORV_CL_FUNCTIONS(QORV_CL_FORWARDER)
#undef QORV_CL_FORWARDER

}  // extern "C"
