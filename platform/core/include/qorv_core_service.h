/* Service functions of the host math core library. C linkage; every function may be called from any
 * thread. */
#ifndef QORV_CORE_SERVICE_H
#define QORV_CORE_SERVICE_H

#include "qorv_core_types.h"

QORV_CORE_EXTERN_C_BEGIN

/* The process's verbose mode: 0 off, 1 one line per call, 2 one line per call with its elapsed time.
 * Initialised from the environment variable QORV_CORE_VERBOSE ("0", "1" or "2"; anything else is 0) on
 * first use; the int behind the pointer may be changed at any time and is meant to be read afresh. */
QORV_CORE_API int* qorv_serv_verbose_mode(void);

/* Wall-clock seconds from an arbitrary, fixed origin; only differences are meaningful. */
QORV_CORE_API double qorv_serv_dsecnd(void);

/* Reads the environment variable `name`. When it is set, copies its value (truncated to size - 1
 * characters) with a terminating zero into `buffer` and returns the number of bytes written, terminator
 * included (so at least 1). Returns 0 when the variable is not set and -1 when name or buffer is null or
 * size is below 1. */
QORV_CORE_API int qorv_serv_getenv(const char* name, char* buffer, int size);

/* Host memory of `bytes` bytes aligned to `alignment` (rounded up to a power of two, at least the
 * alignment of a pointer), or null when it cannot be had. Released with qorv_serv_free, which accepts a
 * null pointer and then does nothing. */
QORV_CORE_API void* qorv_serv_malloc(size_t bytes, int alignment);
QORV_CORE_API void qorv_serv_free(void* block);

/* Mutual exclusion on a 32-bit lock word that starts at 0. The lock is not recursive. */
QORV_CORE_API void qorv_serv_lock(int* lock_word);
QORV_CORE_API void qorv_serv_unlock(int* lock_word);

/* Prints the numbered message `number` of this library as one line on standard error, with `count`
 * string arguments (const char*): "qorv core error <number>: <text>" for a non-zero flag, "qorv core
 * warning <number>: <text>" for flag 0. The first argument fills the text's gap; further arguments follow
 * after ": ". Texts:
 *   1 "the library <argument> could not be initialised"
 *   2 "the library <argument> could not be loaded"
 *   3 "the function <argument> could not be found"
 *   4 "out of memory"
 *   5 "the use of the library's interface ends with code <argument>"
 *   6 "the library's work ends with code <argument>"
 * Any other number prints "message" and its arguments. */
QORV_CORE_API void qorv_serv_print(int flag, int number, int count, ...);

/* Report the end of the use of the library's interface (qorv_serv_iface_exit: service message 5) or of the
 * library's work (qorv_serv_exit: message 6) with the given code, as an error line on standard error, and
 * return: neither ends the process, whose caller goes on with the failure result of the call that could not
 * be made. */
QORV_CORE_API void qorv_serv_iface_exit(int code);
QORV_CORE_API void qorv_serv_exit(int code);

/* Host routine calls so far, over the process, that could not run: the host library could not be loaded, or lacks
 * the routine, or the copy the call needed could not be had (see qorv_core.h). */
QORV_CORE_API uint64_t qorv_serv_host_library_failures(void);

/* Caps the cores that each later host routine called from the calling thread may use (0: no cap of its
 * own, the default) and returns the previous cap. A host routine runs on its calling thread alone unless it is large
 * and the process's budget of cores (QORV_CORE_THREADS, default every processor the process may run on) has others
 * free; code that is already parallel (one call per worker thread) sets 1. */
QORV_CORE_API int qorv_serv_thread_cap(int cap);

/* Shares the process's cores with another thread pool of the process (a device runtime's workers, one per core):
 * `busy` tells how many of the pool's threads are running work now, and `on_pool` whether the calling thread is
 * one of them. The budget leaves the cores of the pool's busy threads to the pool, and a call made on a pool thread
 * runs on that thread's core, which the budget does not count again. Nulls end the sharing. */
QORV_CORE_API void qorv_serv_share_cores(int (*busy)(void), int (*on_pool)(void));

/* With such a pool, a host routine called from a thread outside it tells the pool which processor it computes on
 * for its length: `begin` at its start returns a token (the processor, or -1 for none), `end` takes it back at its
 * end, so that the pool's thread there leaves it the processor meanwhile. Nulls end it. */
QORV_CORE_API void qorv_serv_share_processors(int (*begin)(void), void (*end)(int));

/* Non-zero when the C run-time library is linked statically into the process. */
QORV_CORE_API int qorv_serv_libc_is_static(void);

/* Bounded memory and string operations. None of them writes outside dest[0 .. dest_size - 1].
 * memcpy_s copies count bytes when count <= dest_size (overlap allowed) and returns 0; otherwise it
 * zeroes the destination and returns a non-zero error code. strnlen_s is the length of the string,
 * at most bound (0 for null). strncpy_s copies at most count characters of src and strncat_s appends at
 * most count characters of src to dest; both always leave a terminated string in dest and return 0 when
 * everything fitted, or a non-zero code when the result was truncated to dest_size - 1 characters or an
 * argument was unusable (null, zero size, or a dest that is not terminated within dest_size, which is
 * then left as the empty string). */
QORV_CORE_API int qorv_serv_memcpy_s(void* dest, size_t dest_size, const void* src, size_t count);
QORV_CORE_API size_t qorv_serv_strnlen_s(const char* s, size_t bound);
QORV_CORE_API int qorv_serv_strncpy_s(char* dest, size_t dest_size, const char* src, size_t count);
QORV_CORE_API int qorv_serv_strncat_s(char* dest, size_t dest_size, const char* src, size_t count);

QORV_CORE_EXTERN_C_END

#endif
