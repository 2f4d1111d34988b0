// What the two run-time loaders (OpenCL library, OpenMP offload runtime) share: one attempt per
// process under a lock of the host service library (an attempt that failed for want of memory
// excepted), and function pointers that are set once under that lock and read without it, always
// as whole words.
#pragma once

#include <dlfcn.h>

#include <cerrno>
#include <cstring>

#include <qorv_core_service.h>

namespace tavrin::qorv::loader {

template <typename F>
F read_word(F& slot) {
  return __atomic_load_n(&slot, __ATOMIC_RELAXED);
}

// Looks name up in handle and stores the result in slot, also when it is null; true when found.
template <typename F>
bool look_up(void* handle, const char* name, F& slot) {
  F f = reinterpret_cast<F>(dlsym(handle, name));
  __atomic_store_n(&slot, f, __ATOMIC_RELAXED);
  return f != nullptr;
}

struct load_state {
  int lock = 0;
  int initialized = 0;  // 0 not tried, 1 loaded, -1 failed
  int status = -1;
};

// What an attempt answers when it failed for want of memory: no verdict on the library, which may
// well be there.
constexpr int no_memory = -2;

// Opens `file` as dlopen does, and tells whether a failure was for want of memory (the loader's
// error then carries ENOMEM's text, or errno is ENOMEM; the loader's own "out of memory" when even
// its message could not be had) rather than a missing or unloadable library.
inline void* open_library(const char* file, int mode, bool& out_of_memory) {
  errno = 0;
  void* handle = dlopen(file, mode);
  const int error_number = errno;
  out_of_memory = false;
  if (handle != nullptr) return handle;
  const char* error = dlerror();
  out_of_memory = error_number == ENOMEM ||
                  (error != nullptr && (std::strstr(error, std::strerror(ENOMEM)) != nullptr ||
                                        std::strstr(error, "out of memory") != nullptr));
  return nullptr;
}

// Runs attempt() (0 success, -1 failure, no_memory) on the first call of the process and returns
// its status on every call (-1 for no_memory); a failed load is never retried, unless it failed for
// want of memory: then the next call tries again, since one allocation that failed must not leave
// the library unloadable for the rest of the process.
template <typename Attempt>
int load_once(load_state& state, Attempt attempt) {
  qorv_serv_lock(&state.lock);
  if (state.initialized == 0) {
    const int outcome = attempt();
    state.status = outcome == 0 ? 0 : -1;
    if (outcome != no_memory) state.initialized = outcome == 0 ? 1 : -1;
  } else {
    state.status = state.initialized == 1 ? 0 : -1;
  }
  const int status = state.status;
  qorv_serv_unlock(&state.lock);
  return status;
}

// Whether the attempts so far have given a verdict on the library (loaded, or missing a piece); one
// that failed for want of memory gives none.
inline bool decided(load_state& state) {
  qorv_serv_lock(&state.lock);
  const bool verdict = state.initialized != 0;
  qorv_serv_unlock(&state.lock);
  return verdict;
}

// The function behind slot, loading on first need (load() attempts with state). When the library
// lacks it: service message 3 with the quoted name, the given exit with code 2 (which reports the
// end and returns), and null, for which the forwarder answers its failure result. When the attempt
// failed for want of memory, null at once and quietly: the function may well be there for the next
// call, which loads again.
template <typename F>
F resolve(F& slot, load_state& state, int (*load)(), void (*exit_with)(int), const char* quoted_name) {
  F f = read_word(slot);
  if (f != nullptr) return f;
  load();
  f = read_word(slot);
  if (f != nullptr || !decided(state)) return f;
  qorv_serv_print(0, 3, 1, quoted_name);
  exit_with(2);
  return nullptr;
}

}  // namespace tavrin::qorv::loader
