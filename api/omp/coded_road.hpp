// The road of the OpenMP C entries that answer in info with a code rather than LAPACK's info alone:
// the batched inverses and solves (a code reaches every matrix's info entry) and the least-squares,
// QR and Cholesky entries (a code reaches info[0]). Like omp_road it resolves the interop object,
// runs the body, logs and completes; besides, a shared-virtual-memory interop is told so in info,
// a code always follows the call's own writes to info, and the fill that writes a code into more
// than one entry (omp::report) never launches a kernel over more work-items than a range may hold.
#pragma once

#include <algorithm>
#include <cstdint>
#include <qorv/checks.hpp>
#include <qorv/events.hpp>
#include <qorv/kernels.hpp>
#include <qorv/omp_bridge.hpp>
#include <qorv/types.hpp>
#include <string>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <vector>

#include "backend.hpp"

namespace tavrin::qorv::lapack::internal::omp {

// Codes the LP64 batched bodies write themselves when their 64-bit copies cannot be had.
enum : int { LP64_ERROR_HOST_ALLOCATION = 1000, LP64_ERROR_DEVICE_ALLOCATION = 1002 };

// Where a call's code goes and what it must follow.
template <typename I>
struct codes {
  // A count whose entries no memory holds (their bytes past 64 bits) is taken as a negative one: the call
  // refuses such a batch, and its code must not be written past the one entry the caller surely has.
  explicit codes(I* info_, std::int64_t count_ = 1)
      : info(info_), count(utility::addressable<I>(count_) ? count_ : -1) {}
  I* info = nullptr;
  // The entries a code reaches; a negative count (a refused batch size or group sum) still reaches
  // info[0], an empty batch none.
  std::int64_t count = 1;
  // The call's last command that writes the caller's info, which a code is ordered after.
  sycl::event last_write;
  // The entries a failure's code reaches where they are not count's (0: count's): a batch whose refusals
  // reach info[0] alone, once it has checked its arguments.
  std::int64_t failed_count = 0;
  // Set by a body that ends without a line (an allocation failure of an LP64 batch).
  bool quiet = false;
  // Where the road writes `code` (below zero a refusal, else a failure, 0 one the completion may find):
  // the entries c reaches, after the call's own writes; OpenCL writes it for a shared-virtual-memory interop.
  info_target target(int code = 0) const {
    return {info, sizeof(I), code >= 0 && failed_count > 0 ? failed_count : count, last_write, true};
  }
};

// Runs launch(first, n) over [0, count) in pieces a kernel range holds; the join of the pieces, or
// of deps when count < 1.
template <typename Launch>
sycl::event in_pieces(sycl::queue& queue, std::int64_t count, const std::vector<sycl::event>& deps, Launch&& launch) {
  constexpr std::int64_t piece = std::int64_t(1) << 30;
  if (count <= 0) return usm::coalesce(queue, deps);
  if (count <= piece) return launch(std::int64_t(0), count);
  std::vector<sycl::event> parts;
  for (std::int64_t first = 0; first < count; first += piece)
    parts.push_back(launch(first, std::min(piece, count - first)));
  return usm::coalesce(queue, parts);
}

// x[i] = value for i < count, after deps.
template <typename V>
sycl::event fill(sycl::queue& queue, V* x, std::int64_t count, V value, const std::vector<sycl::event>& deps) {
  return in_pieces(queue, count, deps, [&](std::int64_t first, std::int64_t n) {
    V* p = x + first;
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.parallel_for(sycl::range<1>(static_cast<std::size_t>(n)), [=](sycl::id<1> i) { p[i] = value; });
    });
  });
}

// dst[i] = src[i] converted, for i < count, after deps.
template <typename S, typename D>
sycl::event convert(sycl::queue& queue, const S* src, D* dst, std::int64_t count,
                    const std::vector<sycl::event>& deps) {
  return in_pieces(queue, count, deps, [&](std::int64_t first, std::int64_t n) {
    const S* s = src + first;
    D* d = dst + first;
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.parallel_for(sycl::range<1>(static_cast<std::size_t>(n)), [=](sycl::id<1> i) { d[i] = static_cast<D>(s[i]); });
    });
  });
}

// The road (entry_road) with the codes of c: body(queue) zeroes info and notes its writes in c;
// lines() gives the call's verbose lines, none when the body asked for quiet.
template <typename I, typename Body, typename Lines>
void coded_road(void* interop, codes<I>& c, Body&& body, Lines&& lines) noexcept {
  entry_road(
      interop, std::forward<Body>(body),
      [&] { return c.quiet ? std::vector<std::string>{} : std::vector<std::string>(lines()); },
      [&](int code) { return c.target(code); });
}

}  // namespace tavrin::qorv::lapack::internal::omp
