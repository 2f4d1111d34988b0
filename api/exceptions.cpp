// The exception classes of the library; their destructors live here so that the type information
// every catching program compares against is emitted once, by the library.
#include <tavrin/qorv/exceptions.hpp>

#include <utility>

namespace tavrin::qorv {
namespace {

// Builds the message text of the library's exceptions and defines their constructors and
// destructors. A general class puts its fixed lead in front of the caller's detail, using
// with_info or device_name, and passes the result to the base exception, which adds the domain and
// function and keeps the finished string. The lapack classes fix the domain to "lapack" and add a
// second base, lapack::exception, that receives the numeric info and the object's own address.
// Because of that address they define their copy constructors by hand.
std::string with_info(const char* lead, const std::string& info) {
  std::string text(lead);
  if (!info.empty()) text.append(": ").append(info);
  return text;
}

std::string device_name(const sycl::device& device) { return device.get_info<sycl::info::device::name>(); }

}  // namespace

// Empty parts are left out with their separators. Domain "lapack", function "getrf" and info
// "invalid argument: a" give "tavrin::qorv::lapack::getrf: invalid argument: a".
exception::exception(const std::string& domain, const std::string& function, const std::string& info)
    : msg_("tavrin::qorv") {
  if (!domain.empty()) msg_.append("::").append(domain);
  if (!function.empty()) msg_.append("::").append(function);
  if (!info.empty()) msg_.append(": ").append(info);
}
exception::~exception() = default;
// The text was completed in the constructor, so nothing is allocated here; the pointer is valid
// only as long as this exception object lives.
const char* exception::what() const noexcept { return msg_.c_str(); }

invalid_argument::invalid_argument(const std::string& domain, const std::string& function, const std::string& info)
    : exception(domain, function, with_info("invalid argument", info)) {}
invalid_argument::~invalid_argument() = default;

computation_error::computation_error(const std::string& domain, const std::string& function, const std::string& info)
    : exception(domain, function, with_info("computation error", info)) {}
computation_error::~computation_error() = default;

batch_error::batch_error(const std::string& domain, const std::string& function, const std::string& info)
    : exception(domain, function, with_info("batch error", info)) {}
batch_error::~batch_error() = default;

unimplemented::unimplemented(const std::string& domain, const std::string& function, const std::string& info)
    : exception(domain, function, with_info("unimplemented functionality", info)) {}
unimplemented::~unimplemented() = default;

unsupported_device::unsupported_device(const std::string& domain, const std::string& function,
                                       const sycl::device& device)
    : exception(domain, function, "unsupported device: " + device_name(device)) {}
unsupported_device::~unsupported_device() = default;

device_bad_alloc::device_bad_alloc(const std::string& domain, const std::string& function, const sycl::device& device)
    : exception(domain, function, "cannot allocate memory on " + device_name(device)) {}
device_bad_alloc::~device_bad_alloc() = default;

host_bad_alloc::host_bad_alloc(const std::string& domain, const std::string& function)
    : exception(domain, function, "cannot allocate memory on host") {}
host_bad_alloc::~host_bad_alloc() = default;

namespace lapack {

invalid_argument::invalid_argument(const std::string& function, const std::string& info_text, std::int64_t info)
    : tavrin::qorv::invalid_argument("lapack", function, info_text), lapack::exception(info, this) {}
// The second base is built from the source together with the new object's this, so a copy, such as
// one made by throwing or catching by value, is tied to its own address and not to the source's.
invalid_argument::invalid_argument(const invalid_argument& other)
    : tavrin::qorv::invalid_argument(other), lapack::exception(other, this) {}
invalid_argument::~invalid_argument() = default;

computation_error::computation_error(const std::string& function, const std::string& info_text, std::int64_t info)
    : tavrin::qorv::computation_error("lapack", function, info_text), lapack::exception(info, this) {}
computation_error::computation_error(const computation_error& other)
    : tavrin::qorv::computation_error(other), lapack::exception(other, this) {}
computation_error::~computation_error() = default;

// ids and exs are taken by value and moved into the members, so a caller that passes temporaries
// pays for no copy of the vectors.
batch_error::batch_error(const std::string& function, const std::string& info_text, std::int64_t info,
                         std::vector<std::int64_t> ids, std::vector<std::exception_ptr> exs)
    : tavrin::qorv::batch_error("lapack", function, info_text),
      lapack::exception(info, this),
      ids_(std::move(ids)),
      exs_(std::move(exs)) {}
// Copying exs_ copies exception pointers, so both batch errors refer to the same stored
// exceptions.
batch_error::batch_error(const batch_error& other)
    : tavrin::qorv::batch_error(other), lapack::exception(other, this), ids_(other.ids_), exs_(other.exs_) {}
batch_error::~batch_error() = default;

}  // namespace lapack
}  // namespace tavrin::qorv
