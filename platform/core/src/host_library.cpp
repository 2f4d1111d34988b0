// Private load of the ILP64 host BLAS and LAPACK.
//
// The ILP64 OpenBLAS exports the same symbol names as the system's 32-bit LAPACK, so it must never enter
// the global scope: it is reached only through the scope module, opened with RTLD_LOCAL (its symbols stay
// out of the global scope) and RTLD_DEEPBIND (its own references resolve inside the private scope first,
// which also routes its error handler to the scope module's silent one).
//
// The sanitizer runtimes end any process that uses RTLD_DEEPBIND. Sanitized builds therefore open the
// scope with RTLD_LOCAL alone: the host library's references then resolve through the global scope
// first, so a sanitized process must not hold another BLAS or LAPACK in its global scope.
#include "host_library.hpp"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "qorv_core_service.h"
#include "qorv_core_test.h"

namespace qorv_core {
namespace {

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int private_scope = RTLD_LOCAL;
#else
constexpr int private_scope = RTLD_LOCAL | RTLD_DEEPBIND;
#endif

// The directory of libqorv_core.so followed by `file`.
std::string beside_us(const char* file) {
  Dl_info self{};
  std::string path = file;
  if (dladdr(reinterpret_cast<void*>(&host_symbol_or_null), &self) != 0 && self.dli_fname != nullptr) {
    const std::string own = self.dli_fname;
    const auto slash = own.rfind('/');
    if (slash != std::string::npos) path = own.substr(0, slash + 1) + path;
  }
  return path;
}

// What opening a copy of the host library gave: its handle, or the loader's error when there is none.
struct opened {
  void* handle = nullptr;
  std::string error;
};

// dlopen(path, mode); a failure for want of memory (the loader's error carries ENOMEM's text, or errno is ENOMEM;
// its own "out of memory" when even the message could not be had) throws std::bad_alloc. Every open is made inside
// the initialization of a function-local static, which a throw leaves uninitialized: the next call opens again, so
// that one allocation that failed does not decide the rest of the process. Any other failure is kept for the life
// of the process: a file that is missing or unloadable now does not become loadable by asking again.
opened open_unless_short_of_memory(const std::string& path, int mode) {
  errno = 0;
  void* handle = dlopen(path.c_str(), mode);
  const int error_number = errno;
  if (handle != nullptr) return {handle, {}};
  const char* error = dlerror();
  if (error_number == ENOMEM || (error != nullptr && (std::strstr(error, std::strerror(ENOMEM)) != nullptr ||
                                                      std::strstr(error, "out of memory") != nullptr)))
    throw std::bad_alloc();
  return {nullptr, error != nullptr ? error : ""};
}

// Calls that could not run (host_symbol threw, or count_failed_call was called), over the process.
std::atomic<std::uint64_t> failed_calls{0};

// The single-threaded copy: every call runs on its caller's thread. The host routines are called from many
// threads at once (every host task and every kernel of the SYCL runtime), and a pool of the host library would
// only compete with them: on a loaded machine a small threaded getrf takes many times longer than on one thread.
// Its scope module answers the library's read of its thread count with one (src/hostblas/settings.c), so the open
// starts no pool, and so no thread that could fail to start and end the process (sanitized builds, which cannot
// deep-bind, leave the library its own default). Large calls that have the machine go to the threaded copy
// instead (call_threads.hpp).
struct single_copy {
  void* handle = nullptr;
  std::string failure;  // why there is no handle, as service message 2 says it
};

single_copy open_host_library() {
  const std::string path = beside_us(QORV_CORE_HOSTBLAS_FILE);
  const opened library = open_unless_short_of_memory(path, RTLD_NOW | private_scope);
  if (library.handle == nullptr) {
    qorv_serv_print(1, 2, 2, path.c_str(), library.error.c_str());
    return {nullptr, "the library " + path + " could not be loaded: " + library.error};
  }
  // A pool the user sized (OPENBLAS_NUM_THREADS) is left to sleep: the calls still run on their callers' threads.
  if (auto set_threads = reinterpret_cast<void (*)(int)>(dlsym(library.handle, "openblas_set_num_threads")))
    set_threads(1);
  return {library.handle, {}};
}

// Never destroyed: detached host-task threads and the threaded copy's helpers may still call in (and read the
// failure) while the process runs its static destructors. A throw (std::bad_alloc, from the open or from new)
// leaves the static uninitialized, so the next call opens again.
const single_copy& host_library() {
  static const single_copy* const library = new single_copy(open_host_library());
  return *library;
}

// The threaded copy: a second file of the same ILP64 OpenBLAS, so that the loader gives it its own state and thread
// pool, whose size the call that holds it sets. It is reached through a scope module of its own, opened like the
// single copy's, so its argument errors are as silent as the single copy's (a call of any routine may go to it with
// whatever arguments it was given) and its settings are answered alike: no pool at the open, and the short wait of
// its helpers described below. Optional: without it (or in sanitized builds, which cannot deep-bind) every call
// runs on one thread.
//
// Between calls the copy's helpers spin for the next job before they sleep: 2^28 clock cycles (a tenth of a second)
// by the host library's default. A team of the copy forms only on cores that the device's workers leave idle, but
// the device takes them again as soon as the call ends, and for a tenth of a second its workers then shared their
// cores with spinning helpers, which made the hybrid LU of the data-centre GPU, whose host factors panels while the
// device updates, markedly slower than with the wait below. The helpers wait 2^23 cycles (some milliseconds)
// instead, unless the user set the wait (OPENBLAS_THREAD_TIMEOUT). That is long enough for the steps of a blocked
// routine: ormqr, getrf, potrf, syevd and gels on the CPU device kept their speed against the same library called
// directly (an earlier measurement, on a virtual machine whose host was busy, had found 2^22 and 2^25 cycles slower
// there).
void* open_team_library() {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  return nullptr;
#else
  // The single copy first: its scope module's dependency must resolve to the library's own file, not to the
  // copy, which carries the same soname.
  host_symbol_or_null("dgemm_");
  return open_unless_short_of_memory(beside_us(QORV_CORE_TEAMSCOPE_FILE), RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND)
      .handle;
#endif
}

}  // namespace

void* host_symbol_or_null(const char* name) {
  const single_copy& library = host_library();
  return library.handle != nullptr ? dlsym(library.handle, name) : nullptr;
}

void* team_symbol_or_null(const char* name) {
  static void* const handle = open_team_library();
  return handle != nullptr ? dlsym(handle, name) : nullptr;
}

void* host_symbol(const char* name) {
  const single_copy& library = host_library();
  if (library.handle == nullptr) {
    failed_calls.fetch_add(1, std::memory_order_relaxed);
    throw std::runtime_error(library.failure);
  }
  void* symbol = dlsym(library.handle, name);
  if (symbol == nullptr) {
    failed_calls.fetch_add(1, std::memory_order_relaxed);
    const std::string quoted = std::string("'") + name + "'";
    qorv_serv_print(1, 3, 1, quoted.c_str());
    throw std::runtime_error("the function " + quoted + " could not be found");
  }
  return symbol;
}

void count_failed_call() { failed_calls.fetch_add(1, std::memory_order_relaxed); }

}  // namespace qorv_core

extern "C" uint64_t qorv_serv_host_library_failures(void) {
  return qorv_core::failed_calls.load(std::memory_order_relaxed);
}

extern "C" void* qorv_core_test_host_symbol(const char* name) { return qorv_core::host_symbol_or_null(name); }
extern "C" void* qorv_core_test_team_symbol(const char* name) { return qorv_core::team_symbol_or_null(name); }
