// The one way in which an argument error, a LAPACK info value or a failed batch leaves the library.
// Parameters are numbered by their position in the C++ call, the sycl::queue being parameter 1.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include <tavrin/qorv/exceptions.hpp>

#include <qorv/export.hpp>

namespace tavrin::qorv::lapack {

namespace internal {
// Error path of the older layer. A negative info is a LAPACK-style argument code: shift 1 when it
// counts the parameters after the queue, 0 when it already is minus the C++ position. A positive
// info is a computation error and is never shifted. Returns 0 when info is 0, throws otherwise.
QORV_EXPORT std::int64_t error_sycl(const char* name, std::int64_t info, std::int64_t shift);
}  // namespace internal

namespace utility {
// lapack::invalid_argument for parameter `position`, also naming it when `name` is not empty.
[[noreturn]] QORV_EXPORT void throw_invalid_argument(const std::string& function, std::int64_t position,
                                                     const std::string& name);
// lapack::computation_error "info = <info>", followed by ": <text>" when text is not empty.
[[noreturn]] QORV_EXPORT void throw_computation_error(const std::string& function, std::int64_t info,
                                                      const std::string& text);
// Returns for info 0; a negative info is an argument error at position -info, a positive one a
// computation error.
QORV_EXPORT void throw_info(const std::string& function, std::int64_t info);
// lapack::batch_error over the failed problems: exs[i] is the exception of problem ids[i]. The
// message quotes the first ten of them.
[[noreturn]] QORV_EXPORT void throw_batch_error(const std::string& function, const std::vector<std::exception_ptr>& exs,
                                                const std::vector<std::int64_t>& ids);
}  // namespace utility

}  // namespace tavrin::qorv::lapack
