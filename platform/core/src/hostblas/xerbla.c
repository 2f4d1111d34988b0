/* The private scope of the host BLAS: this module is opened with RTLD_LOCAL | RTLD_DEEPBIND and pulls the
 * ILP64 OpenBLAS (or, built as the threaded copy's scope, that copy) in as its dependency, so the library's
 * references to xerbla_ bind here first. LAPACK's
 * own handler prints and the callers of the host math core expect a silent negative info. */
#include <stddef.h>
#include <stdint.h>

__attribute__((visibility("default"))) void xerbla_(const char* name, const int64_t* info, size_t name_len) {
  (void)name;
  (void)info;
  (void)name_len;
}
