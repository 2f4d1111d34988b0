// What the entry suites share: shared-USM arrays, the queue behind a fake interop object, and the
// element type's letter.
#pragma once

#include "interop_fixture.hpp"

#include <tavrin/qorv/lapack.hpp>

#include <gtest/gtest.h>

#include <complex>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qorv_test::omp {

template <typename T>
constexpr char letter() {
  if constexpr (std::is_same_v<T, float>) return 's';
  if constexpr (std::is_same_v<T, double>) return 'd';
  if constexpr (std::is_same_v<T, std::complex<float>>) return 'c';
  return 'z';
}

// An array of shared USM on the default device, filled from a host vector.
template <typename T>
class usm {
 public:
  usm(sycl::queue& q, const std::vector<T>& init) : q_(q), n_(init.size()) {
    p_ = sycl::malloc_shared<T>(init.empty() ? 1 : init.size(), q);
    if (!init.empty()) std::memcpy(static_cast<void*>(p_), init.data(), init.size() * sizeof(T));
  }
  usm(sycl::queue& q, std::size_t n, T fill = T()) : usm(q, std::vector<T>(n, fill)) {}
  ~usm() { sycl::free(p_, q_); }
  usm(const usm&) = delete;
  usm& operator=(const usm&) = delete;
  T* get() const { return p_; }
  std::vector<T> values() const { return std::vector<T>(p_, p_ + n_); }

 private:
  sycl::queue& q_;
  std::size_t n_;
  T* p_;
};

// The queue an interop object resolves to.
inline sycl::queue queue_of(const interop& io) {
  sycl::queue* q = nullptr;
  tavrin::qorv::lapack::interop_query(io.get(), &q, nullptr, nullptr, nullptr);
  return *q;
}

// Empty vectors may hold no storage at all, and memcmp must not be given a null pointer even for no bytes.
template <typename T>
bool bit_equal(const std::vector<T>& x, const std::vector<T>& y) {
  return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(T)) == 0);
}

// The text of a captured verbose line: between "[qorv] " (and the depth's indent) and " (device...)".
inline std::string text_of(const std::string& line) {
  std::string t = line.substr(line.find("] ") + 2);
  t.erase(0, t.find_first_not_of(' '));
  return t.substr(0, t.rfind(" ("));
}

template <typename A>
std::vector<long> as_long(const std::vector<A>& x) {
  return std::vector<long>(x.begin(), x.end());
}

}  // namespace qorv_test::omp
