// Kernel objects: kernels whose body the platform supplies (the emulated GPU's machine code), run over
// an nd_range with the bytes of their arguments as set with handler::set_arg.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sycl {

namespace detail {
// A kernel body the platform supplies.
struct native_kernel {
  virtual ~native_kernel() = default;
  virtual std::string name() const = 0;
  virtual void launch(const std::size_t* global, const std::size_t* local, int dims,
                      const std::vector<std::vector<unsigned char>>& arguments) const = 0;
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
