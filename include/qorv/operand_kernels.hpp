// The small device steps of the algorithm bodies on operand handles: the same call on both memory
// models. USM steps start after deps and return their event; buffer steps are ordered by the
// runtime's tracking of the buffers and return an empty event (deps is not used, but by laswp).
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/kernels.hpp>
#include <qorv/laswp.hpp>
#include <qorv/operand.hpp>
#include <qorv/plans/laswp.hpp>

namespace tavrin::qorv::lapack::internal::step {

// x[0] := value
template <typename S, typename V>
sycl::event set(sycl::queue& queue, V value, operand<S> x, const std::vector<sycl::event>& deps) {
  if constexpr (operand<S>::model == memory::usm) {
    return usm::set(queue, value, x.base + x.offset, deps);
  } else {
    buf::set(queue, value, x.base, x.offset);
    return sycl::event();
  }
}

// B := A for the m x n blocks (leading dimensions lda and ldb).
template <typename I, typename SA, typename SB>
sycl::event copy(sycl::queue& queue, I m, I n, operand<SA> a, I lda, operand<SB> b, I ldb,
                 const std::vector<sycl::event>& deps) {
  if constexpr (operand<SB>::model == memory::usm) {
    using T = typename operand<SB>::element;
    return usm::copy(queue, m, n, static_cast<const T*>(a.base + a.offset), lda, b.base + b.offset, ldb, deps);
  } else {
    buf::copy(queue, m, n, a.base, I(a.offset), lda, b.base, I(b.offset), ldb);
    return sycl::event();
  }
}

// x[0 .. n) += inc
template <typename I, typename S, typename V>
sycl::event incr(sycl::queue& queue, I n, V inc, operand<S> x, const std::vector<sycl::event>& deps) {
  if constexpr (operand<S>::model == memory::usm) {
    return usm::incr(queue, n, inc, x.base + x.offset, deps);
  } else {
    buf::incr(queue, n, inc, x.base, I(x.offset));
    return sycl::event();
  }
}

// Rows k1 .. k2 of the n columns of A interchanged as ipiv says (forward for incx > 0), on the plan
// of the interchanges its routine's front built; a pivot outside 1..m names no row and is skipped.
// On buffers too the step starts after deps (and after the earlier users of what it touches).
template <typename T, typename I, typename R, typename SA, typename SP>
sycl::event laswp(const laswp_plan<T>& plan, sycl::queue& queue, I n, operand<SA> a, I lda, I m, I k1, I k2,
                  operand<SP> ipiv, I incx, const std::vector<sycl::event>& deps) {
  if constexpr (operand<SA>::model == memory::usm) {
    return usm::laswp<T, I, R>(plan, queue, n, a.base + a.offset, lda, m, k1, k2, ipiv.base + ipiv.offset, incx,
                               deps);
  } else {
    buf::laswp<T, I, R>(plan, queue, n, a.base, I(a.offset), lda, m, k1, k2, ipiv.base, I(ipiv.offset), incx, deps);
    return sycl::event();
  }
}

// The leading m x n block of A := beta on the diagonal, alpha elsewhere (uplo 'A'), or only its
// uplo triangle.
template <typename T, typename I, typename R, typename S>
sycl::event laset(sycl::queue& queue, char uplo, I m, I n, T alpha, T beta, operand<S> a, I lda,
                  const std::vector<sycl::event>& deps) {
  if constexpr (operand<S>::model == memory::usm) {
    return usm::laset<T, I, R>(queue, uplo, m, n, alpha, beta, a.base + a.offset, lda, deps);
  } else {
    buf::laset<T, I, R>(queue, uplo, m, n, alpha, beta, a.base, I(a.offset), lda);
    return sycl::event();
  }
}

// Inside a command group: wait for deps (USM; buffers are ordered by their accessors), and a kernel's
// read-only or read-write handle on an operand (index it from x.offset on).
template <typename S>
void after(sycl::handler& h, const operand<S>&, const std::vector<sycl::event>& deps) {
  if constexpr (operand<S>::model == memory::usm) h.depends_on(deps);
}
template <typename S>
auto read_handle(sycl::handler& h, operand<S>& x) {
  if constexpr (operand<S>::model == memory::usm) {
    return static_cast<const typename operand<S>::element*>(x.base);
  } else {
    return sycl::accessor<typename operand<S>::element, 1, sycl::access_mode::read>(x.base, h);
  }
}
template <typename S>
auto write_handle(sycl::handler& h, operand<S>& x) {
  if constexpr (operand<S>::model == memory::usm) {
    return x.base;
  } else {
    return get_accessor(h, x.base);
  }
}

// Inside a kernel: the address behind a handle from write_handle or read_handle (the pointer itself,
// or the start of the accessor's storage), for bodies that walk one matrix by pointer.
template <typename T>
T* address(T* p) {
  return p;
}
template <typename Acc>
auto address(const Acc& acc) {
  return acc.template get_multi_ptr<sycl::access::decorated::no>().get();
}

// Inside a host task's command group: the operand's handle (the USM pointer, or a read-write host
// accessor that orders the task against every other user of the buffer), and the host address
// behind it, from which the task indexes from x.offset on.
template <typename S>
auto host_handle(sycl::handler& h, operand<S>& x) {
  if constexpr (operand<S>::model == memory::usm) {
    return x.base;
  } else {
    return x.base.get_host_access(h, sycl::read_write);
  }
}
template <typename T>
T* host_address(T* p) {
  return p;
}
template <typename Acc>
auto host_address(const Acc& acc) {
  return acc.get_pointer();
}

}  // namespace tavrin::qorv::lapack::internal::step
