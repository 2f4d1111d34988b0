// Kernel objects: kernels whose body the platform supplies (the emulated GPU's machine code, or an
// OpenCL kernel run on the device's OpenCL face), run over an nd_range with the arguments set with
// handler::set_arg.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sycl {

namespace detail {
struct impl_access;

// One argument of a kernel object as handler::set_arg received it.
struct kernel_argument {
  enum class kind : unsigned char {
    bytes,        // a plain value: its bytes
    usm_pointer,  // a pointer: its bytes hold the address
    buffer        // an accessor: its bytes hold the address of the buffer's storage, `span` bytes long
  };
  kind k = kind::bytes;
  std::vector<unsigned char> bytes;
  std::size_t span = 0;
  bool writes = false;
};

// A kernel body the platform supplies.
struct native_kernel {
  virtual ~native_kernel() = default;
  virtual std::string name() const = 0;
  // Refuses arguments the body cannot take, when the command is submitted (throws sycl::exception).
  virtual void check(const std::vector<kernel_argument>&) const {}
  virtual void launch(const std::size_t* global, const std::size_t* local, int dims,
                      const std::vector<kernel_argument>& arguments) const = 0;
};
}  // namespace detail

class kernel {
 public:
  kernel(const kernel&) = default;
  kernel& operator=(const kernel&) = default;
  bool operator==(const kernel& o) const { return impl_ == o.impl_; }
  bool operator!=(const kernel& o) const { return impl_ != o.impl_; }
  std::string name() const { return impl_->name(); }

 private:
  friend class handler;
  friend struct detail::impl_access;
  friend kernel make_native_kernel(std::shared_ptr<detail::native_kernel>);
  explicit kernel(std::shared_ptr<detail::native_kernel> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<detail::native_kernel> impl_;
};

// Stand-in extension: a kernel object over a platform-supplied body (the sibling GPU BLAS library's
// binary-kernel service builds these).
inline kernel make_native_kernel(std::shared_ptr<detail::native_kernel> impl) {
  return kernel(std::move(impl));
}

}  // namespace sycl
