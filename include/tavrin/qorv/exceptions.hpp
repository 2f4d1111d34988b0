// Exceptions of the library. Every failure of the C++ interface is reported by throwing one of them.
//
// The library family (namespace tavrin::qorv) names the kind of failure; what() reads
// "tavrin::qorv::<domain>::<function>: <text>", a part being left out when it is empty.
// The LAPACK family (namespace tavrin::qorv::lapack) adds the numeric codes info() and detail():
//   lapack::invalid_argument   info() = minus the position of the offending parameter (queue = 1)
//   lapack::computation_error  info() = the LAPACK info value (> 0)
//   lapack::batch_error        info() = number of failed problems; ids() and exs() list them
// Each LAPACK class is both its library class and a lapack::exception, so a handler for either
// catches it.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv {

class exception : public std::exception {
 public:
  exception(const std::string& domain, const std::string& function, const std::string& info);
  ~exception() override;
  const char* what() const noexcept override;

 private:
  std::string msg_;
};

class invalid_argument : public exception {
 public:
  invalid_argument(const std::string& domain, const std::string& function, const std::string& info);
  ~invalid_argument() override;
};

class computation_error : public exception {
 public:
  computation_error(const std::string& domain, const std::string& function, const std::string& info);
  ~computation_error() override;
};

class batch_error : public exception {
 public:
  batch_error(const std::string& domain, const std::string& function, const std::string& info);
  ~batch_error() override;
};

class unimplemented : public exception {
 public:
  unimplemented(const std::string& domain, const std::string& function, const std::string& info);
  ~unimplemented() override;
};

class unsupported_device : public exception {
 public:
  unsupported_device(const std::string& domain, const std::string& function, const sycl::device& device);
  ~unsupported_device() override;
};

class device_bad_alloc : public exception {
 public:
  device_bad_alloc(const std::string& domain, const std::string& function, const sycl::device& device);
  ~device_bad_alloc() override;
};

class host_bad_alloc : public exception {
 public:
  host_bad_alloc(const std::string& domain, const std::string& function);
  ~host_bad_alloc() override;
};

namespace lapack {

// The numeric codes shared by the LAPACK exceptions. Not polymorphic on its own: it is the second
// base of one of the classes below, and what() reaches the message of the same object. It can also
// be copied on its own (catch by value): such a copy keeps a copy of the message, so its what()
// stays valid after the original is gone.
class exception {
 public:
  exception(const exception& other)
      : info_(other.info_), detail_(other.detail_), self_(nullptr), owned_(own(other)) {
    self_ = owned_.get();
  }
  exception& operator=(const exception& other) {
    info_ = other.info_;
    detail_ = other.detail_;
    // Inside a LAPACK class the message is assigned through the primary base; alone, take a copy.
    if (owned_ != nullptr && &other != this) {
      owned_ = own(other);
      self_ = owned_.get();
    }
    return *this;
  }
  ~exception() = default;

  std::int64_t info() const noexcept { return info_; }
  std::int64_t detail() const noexcept { return detail_; }
  const char* what() const noexcept { return self_->what(); }

 protected:
  exception(std::int64_t info, const tavrin::qorv::exception* self) noexcept : info_(info), detail_(0), self_(self) {}
  // The base of a copied LAPACK class: points at the copy's own message, never at the original's.
  exception(const exception& other, const tavrin::qorv::exception* self) noexcept
      : info_(other.info_), detail_(other.detail_), self_(self) {}

 private:
  static std::shared_ptr<const tavrin::qorv::exception> own(const exception& other) {
    return std::make_shared<const tavrin::qorv::exception>(*other.self_);
  }

  std::int64_t info_;
  std::int64_t detail_;
  const tavrin::qorv::exception* self_;
  // Set only for a copy made of the mixin alone; self_ then points into it.
  std::shared_ptr<const tavrin::qorv::exception> owned_;
};

class invalid_argument : public tavrin::qorv::invalid_argument, public lapack::exception {
 public:
  invalid_argument(const std::string& function, const std::string& info_text, std::int64_t info);
  invalid_argument(const invalid_argument& other);
  invalid_argument& operator=(const invalid_argument& other) = default;
  ~invalid_argument() override;
  using tavrin::qorv::exception::what;
};

class computation_error : public tavrin::qorv::computation_error, public lapack::exception {
 public:
  computation_error(const std::string& function, const std::string& info_text, std::int64_t info);
  computation_error(const computation_error& other);
  computation_error& operator=(const computation_error& other) = default;
  ~computation_error() override;
  using tavrin::qorv::exception::what;
};

class batch_error : public tavrin::qorv::batch_error, public lapack::exception {
 public:
  batch_error(const std::string& function, const std::string& info_text, std::int64_t info,
              std::vector<std::int64_t> ids, std::vector<std::exception_ptr> exs);
  batch_error(const batch_error& other);
  batch_error& operator=(const batch_error& other) = default;
  ~batch_error() override;
  using tavrin::qorv::exception::what;

  // Indices of the failed problems and their exceptions, in the same order.
  const std::vector<std::int64_t>& ids() const noexcept { return ids_; }
  const std::vector<std::exception_ptr>& exs() const noexcept { return exs_; }

 private:
  std::vector<std::int64_t> ids_;
  std::vector<std::exception_ptr> exs_;
};

}  // namespace lapack
}  // namespace tavrin::qorv
#pragma GCC visibility pop
