// Test double of an OpenCL library that lacks clEnqueueSVMUnmap, the 15th function of the loader's
// table: every other function is exported and answers -4242 (or null), so a test can tell that a
// forwarder reached it.
#include <qorv/cl_loader.h>

#include <type_traits>

namespace {
template <typename R>
R answer() {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_pointer_v<R>) {
    return nullptr;
  } else {
    return -4242;
  }
}
}  // namespace

// Defined under another name, so that the library does not export it.
#define clEnqueueSVMUnmap frame_double_withheld_clEnqueueSVMUnmap
#define FRAME_DOUBLE(ret, name, params, args) \
  extern "C" ret CL_API_CALL name params { return answer<ret>(); }
QORV_CL_FUNCTIONS(FRAME_DOUBLE)
