// The host LAPACK of the host math core library as one overload set per routine, so that a template
// over the element type calls host::getrf(...) and reaches qorv_lapack_sgetrf, _dgetrf, _cgetrf or
// _zgetrf. The arguments are those of the C functions (everything by address, 64-bit integers,
// hidden character lengths last); complex matrices go through host_ptr, which views
// std::complex<float> / std::complex<double> storage as the library's complex structs of the same
// layout. A routine the host core cannot have ends in the library's exception (host_routine.hpp).
#pragma once

#include <algorithm>
#include <complex>
#include <cstddef>
#include <type_traits>
#include <vector>

#include <qorv_core.h>

#include <qorv/host_routine.hpp>

namespace tavrin::qorv::lapack::internal::host {

template <typename T>
struct host_element {
  using type = T;
};
template <>
struct host_element<std::complex<float>> {
  using type = QORV_Complex8;
};
template <>
struct host_element<std::complex<double>> {
  using type = QORV_Complex16;
};

// p viewed as the host library's element type (const is kept).
template <typename T>
auto host_ptr(T* p) {
  using E = typename host_element<std::remove_const_t<T>>::type;
  using P = std::conditional_t<std::is_const_v<T>, const E*, E*>;
  return reinterpret_cast<P>(p);
}
template <typename T>
auto host_ptr(T* const* p) {
  using E = typename host_element<std::remove_const_t<T>>::type;
  using P = std::conditional_t<std::is_const_v<T>, const E* const*, E* const*>;
  return reinterpret_cast<P>(p);
}

// A caller's array of `count` entries (a grouped batch's per-group values) as a host task reads it
// that runs after the call has returned: a copy taken during the call, of at least one entry so that
// its address is never null.
template <typename I>
std::vector<I> array_copy(const I* p, I count) {
  std::vector<I> v(static_cast<std::size_t>(std::max<I>(count, 1)), I(0));
  if (p != nullptr && count > 0) std::copy(p, p + count, v.begin());
  return v;
}

// While it lives, the host routines this thread calls run on this thread alone. For host steps that run
// beside the device's own work: the host core forms a team only on the cores the device's workers leave
// free, but a team formed in a gap between two of the device's commands shares its cores with the next
// one, and both then wait for their slowest thread.
class single_core_calls {
 public:
  single_core_calls() : previous_(qorv_serv_thread_cap(1)) {}
  ~single_core_calls() { qorv_serv_thread_cap(previous_); }
  single_core_calls(const single_core_calls&) = delete;
  single_core_calls& operator=(const single_core_calls&) = delete;

 private:
  int previous_;
};

#define QORV_HOST_LAPACK_OVERLOAD(p, stem, params, args, query) QORV_HOST_ROUTINE(qorv_lapack_, p, stem, params, args)
QORV_CORE_LAPACK_TABLE(QORV_HOST_LAPACK_OVERLOAD)
QORV_CORE_LAPACK_OWN_TABLE(QORV_HOST_LAPACK_OVERLOAD)
QORV_CORE_LAPACK_CHECKED_TABLE(QORV_HOST_LAPACK_OVERLOAD)
#undef QORV_HOST_LAPACK_OVERLOAD

}  // namespace tavrin::qorv::lapack::internal::host
