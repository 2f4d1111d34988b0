// The back ends a SYCL object can belong to (the values of the runtime's get_backend).
#pragma once

namespace sycl {
enum class backend : char { host = 0, opencl = 1, ext_kuvo = 2 };
}  // namespace sycl
