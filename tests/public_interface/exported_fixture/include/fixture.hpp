// The interface the fixture's symbol table is checked against: two exception classes, getrf and its query for
// the real types, sygvd for the real types and its query, a template without a constraint, which exists for
// those two by its routine.
#pragma once

#include <exception>
#include <type_traits>

namespace sycl {
class queue;
}  // namespace sycl

namespace tavrin::qorv {
class exception : public std::exception {
 public:
  const char* what() const noexcept override;
};
}  // namespace tavrin::qorv

namespace tavrin::qorv::lapack {

class invalid_argument : public exception {
 public:
  long info() const noexcept;
};

void getrf(float* a, long n);
void getrf(double* a, long n);
template <typename T, typename = std::enable_if_t<std::is_floating_point_v<T>>>
long getrf_scratchpad_size(sycl::queue& queue, long m, long n, long lda);

void sygvd(float* a, long n);
void sygvd(double* a, long n);
template <typename T>
long sygvd_scratchpad_size(long n);

}  // namespace tavrin::qorv::lapack
