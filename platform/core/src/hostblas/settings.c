/* The settings a copy of the host BLAS reads while it is loaded, answered without writing the process's environment
 * (which the library's and the user's threads read at any time: setenv beside a getenv may free the string the
 * reader holds).
 *
 * A copy reads its settings with getenv once, while it is loaded. Its scope module is opened with RTLD_DEEPBIND, so
 * the copy's references bind in the module's own scope first: this getenv answers them, and no other object of the
 * process sees it. It answers what the environment holds, and for two settings the user left unset a value of our
 * own:
 *   - OPENBLAS_NUM_THREADS "1": a copy starts its thread pool while it is loaded, one thread per processor by
 *     default, and a thread it cannot start then raises SIGINT, which ends the process. With one, the open starts
 *     none: the single copy never has helpers, and the call that holds the threaded copy grows its pool to its
 *     team (call_threads.hpp).
 *   - OPENBLAS_THREAD_TIMEOUT "23": the threaded copy's helpers spin for 2^23 cycles (some milliseconds) after a
 *     job before they sleep, instead of 2^28 (a tenth of a second), so that they leave their cores to the device's
 *     workers soon after the call (see host_library.cpp).
 * Sanitized builds cannot deep-bind: there the single copy reads the environment itself and starts its pool, and
 * there is no threaded copy. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <string.h>

typedef char* (*getenv_fn)(const char*);

/* The C library's getenv: the next definition after this module in its own scope. (The process's environ variable
 * itself cannot be read from here: deep-bound, this module would see the C library's original of it, not the
 * program's copy that the program's own references may have moved it to.) */
static char* environment_value(const char* name) {
  static getenv_fn next = NULL;
  getenv_fn f = __atomic_load_n(&next, __ATOMIC_ACQUIRE);
  if (f == NULL) {
    f = (getenv_fn)dlsym(RTLD_NEXT, "getenv");
    if (f == NULL) return NULL;
    __atomic_store_n(&next, f, __ATOMIC_RELEASE);
  }
  return f(name);
}

__attribute__((visibility("default"))) char* getenv(const char* name) {
  static char one_thread[] = "1";
  static char short_wait[] = "23";
  if (name == NULL) return NULL;  /* the C library's getenv reads the name before any test of its own */
  char* value = environment_value(name);
  if (value != NULL) return value;
  if (strcmp(name, "OPENBLAS_NUM_THREADS") == 0) return one_thread;
  if (strcmp(name, "OPENBLAS_THREAD_TIMEOUT") == 0) return short_wait;
  return NULL;
}
