/*
 * Ties the errc values to the standard error_code machinery and builds the exceptions that carry
 * them. make_error_code pairs a value with the single category object, whose message() turns it
 * back into text. The exception constructors all end in the one that takes a code and a string,
 * which keeps the text in a shared, immutable string.
 */
#include <sycl/detail/exception.hpp>

namespace sycl {
namespace {
class category_impl final : public std::error_category {
 public:
  const char* name() const noexcept override { return "sycl"; }
  std::string message(int ev) const override {
    // A value that matches no enumerator, possible because an error_code holds a plain int, leaves
    // the switch and gets the generic text.
    switch (static_cast<errc>(ev)) {
      case errc::success: return "success";
      case errc::runtime: return "runtime error";
      case errc::kernel: return "kernel error";
      case errc::accessor: return "accessor error";
      case errc::nd_range: return "nd_range error";
      case errc::event: return "event error";
      case errc::kernel_argument: return "kernel argument error";
      case errc::build: return "build error";
      case errc::invalid: return "invalid";
      case errc::memory_allocation: return "memory allocation error";
      case errc::platform: return "platform error";
      case errc::profiling: return "profiling error";
      case errc::feature_not_supported: return "feature not supported";
      case errc::kernel_not_supported: return "kernel not supported";
      case errc::backend_mismatch: return "backend mismatch";
    }
    return "unknown error";
  }
};
}  // namespace

const std::error_category& sycl_category() noexcept {
  // Error categories compare by address, so there must be exactly one object for codes to compare
  // equal.
  static const category_impl cat;
  return cat;
}

std::error_code make_error_code(errc e) noexcept { return {static_cast<int>(e), sycl_category()}; }

exception::exception(std::error_code ec, const std::string& what_arg)
    : code_(ec), what_(std::make_shared<const std::string>(what_arg)) {}
exception::exception(std::error_code ec, const char* what_arg) : exception(ec, std::string(what_arg)) {}
// With no text given, the code's own category supplies it.
exception::exception(std::error_code ec) : exception(ec, ec.message()) {}
exception::exception(int ev, const std::error_category& cat, const std::string& what_arg)
    : exception(std::error_code(ev, cat), what_arg) {}
exception::exception(int ev, const std::error_category& cat, const char* what_arg)
    : exception(std::error_code(ev, cat), std::string(what_arg)) {}
exception::exception(int ev, const std::error_category& cat) : exception(std::error_code(ev, cat)) {}

}  // namespace sycl
