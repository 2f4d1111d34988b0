// The equilibration of least squares as the host LAPACK's gels does it, for the device roads: A whose
// largest magnitude lies outside [smlnum, bignum] (smlnum = safe minimum / precision) is scaled to the
// nearer bound first, B likewise, and the solution is scaled back. Besides keeping the QR factorization
// in range, this gives the device roads the host routine's answers where the data are extreme: an
// infinite entry makes the scaled A zero apart from NaN, so the zero diagonal of R it leaves is
// reported as rank deficiency exactly where the host routine reports it, and a zero A gives the zero
// solution. The magnitudes follow the host routine's max-norm (a NaN anywhere makes it NaN, which
// scales nothing), and each scaling multiplies by the same factors, in the same steps, as its lascl.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/operand.hpp>
#include <qorv/operand_kernels.hpp>
#include <qorv/safe_range.hpp>
#include <qorv/types.hpp>
#include <qorv/events.hpp>

namespace tavrin::qorv::lapack::ucf::gels_scaling {

namespace safe_range = internal::safe_range;

using I = std::int64_t;

using safe_range::max_rule;

// The factors, in order, by which lascl takes a matrix from cfrom to cto without overflow or
// underflow on the way (none when the one factor would be 1).
template <typename R>
std::vector<R> lascl_factors(R cfrom, R cto) {
  const R small = std::numeric_limits<R>::min(), big = R(1) / small;
  std::vector<R> factors;
  for (bool done = false; !done;) {
    const R cfrom1 = cfrom * small;
    R mul;
    if (cfrom1 == cfrom) {  // cfrom is infinite: a correctly signed zero (NaN for an infinite cto)
      mul = cto / cfrom;
      done = true;
    } else {
      const R cto1 = cto / big;
      if (cto1 == cto) {  // cto is 0 or infinite
        mul = cto;
        done = true;
      } else if (std::abs(cfrom1) > std::abs(cto) && cto != R(0)) {
        mul = small;
        done = false;
        cfrom = cfrom1;
      } else if (std::abs(cto1) > std::abs(cfrom)) {
        mul = big;
        done = false;
        cto = cto1;
      } else {
        mul = cto / cfrom;
        done = true;
        if (mul == R(1)) break;
      }
    }
    factors.push_back(mul);
  }
  return factors;
}

// The max-norm of the rows x cols matrix x, by columns into `slots` elements of the scratchpad
// (their real parts), read back and folded on the host. Waits.
template <typename T, typename S>
real_t<T> max_norm(sycl::queue& queue, I rows, I cols, internal::operand<S> in, I ld, internal::operand<S> out,
                   I slot_count, const std::vector<sycl::event>& deps) {
  using R = real_t<T>;
  R value = 0;
  if (rows <= 0 || cols <= 0) return value;
  std::vector<T> maxima(static_cast<std::size_t>(std::min(cols, slot_count)));
  std::vector<sycl::event> after = deps;
  for (I first = 0; first < cols; first += slot_count) {
    const I count = std::min(slot_count, cols - first);
    sycl::event e = queue.submit([&](sycl::handler& h) {
      internal::step::after(h, in, after);
      auto src = internal::step::read_handle(h, in);
      auto dst = internal::step::write_handle(h, out);
      const I src_at = in.offset + first * ld, dst_at = out.offset;
      h.parallel_for(sycl::range<1>(static_cast<std::size_t>(count)), [=](sycl::id<1> id) {
        const I j = static_cast<I>(id[0]);
        R v = 0;
        for (I i = 0; i < rows; ++i) v = max_rule(v, static_cast<R>(std::abs(src[src_at + i + j * ld])));
        dst[dst_at + j] = T(v);
      });
    });
    if constexpr (internal::operand<S>::model == internal::memory::usm) {
      queue.memcpy(maxima.data(), out.base + out.offset, static_cast<std::size_t>(count) * sizeof(T), e).wait();
    } else {
      sycl::host_accessor<T, 1, sycl::access_mode::read> acc(out.base, sycl::range<1>(static_cast<std::size_t>(count)),
                                                              sycl::id<1>(static_cast<std::size_t>(out.offset)));
      for (I j = 0; j < count; ++j) maxima[static_cast<std::size_t>(j)] = acc[static_cast<std::size_t>(j)];
    }
    for (I j = 0; j < count; ++j) value = max_rule(value, static_cast<R>(std::real(maxima[static_cast<std::size_t>(j)])));
    after = {};
  }
  return value;
}

// x := x * cto / cfrom for the rows x cols matrix, in lascl's steps. Returns the last step's event
// (USM; the join of deps when there is nothing to do).
template <typename T, typename S>
sycl::event rescale(sycl::queue& queue, real_t<T> cfrom, real_t<T> cto, I rows, I cols, internal::operand<S> target,
                    I ld, const std::vector<sycl::event>& deps) {
  using R = real_t<T>;
  sycl::event e = utility::fold(queue, deps);
  if (rows <= 0 || cols <= 0) return e;
  for (R mul : lascl_factors(cfrom, cto)) {
    e = queue.submit([&](sycl::handler& h) {
      internal::step::after(h, target, {e});
      auto dst = internal::step::write_handle(h, target);
      const I at = target.offset;
      h.parallel_for(sycl::range<2>(static_cast<std::size_t>(cols), static_cast<std::size_t>(rows)),
                     [=](sycl::id<2> id) { dst[at + static_cast<I>(id[1]) + static_cast<I>(id[0]) * ld] *= mul; });
    });
  }
  return e;
}

// How a matrix was scaled: its max-norm and the bound it was taken to (none: to = 0).
template <typename R>
struct scaled {
  R norm = 0, to = 0;
};

// Takes the rows x cols matrix x into range as the host routine does: a max-norm below smlnum (but
// not zero) to smlnum, above bignum to bignum.
template <typename T, typename S>
scaled<real_t<T>> into_range(sycl::queue& queue, I rows, I cols, internal::operand<S> x, I ld,
                             internal::operand<S> slots, I slot_count, const std::vector<sycl::event>& deps,
                             sycl::event& done) {
  using R = real_t<T>;
  scaled<R> s;
  s.norm = max_norm<T, S>(queue, rows, cols, x, ld, slots, slot_count, deps);
  if (s.norm > R(0) && s.norm < safe_range::small_number<R>()) {
    s.to = safe_range::small_number<R>();
  } else if (s.norm > safe_range::big_number<R>()) {
    s.to = safe_range::big_number<R>();
  }
  done = s.to != R(0) ? rescale<T, S>(queue, s.norm, s.to, rows, cols, x, ld, deps) : utility::fold(queue, deps);
  return s;
}

// The solution's rows scaled back: first for A's scaling, then for B's.
template <typename T, typename S>
sycl::event out_of_range(sycl::queue& queue, const scaled<real_t<T>>& a, const scaled<real_t<T>>& b, I rows, I nrhs,
                         internal::operand<S> x, I ld, const std::vector<sycl::event>& deps) {
  sycl::event e = utility::fold(queue, deps);
  if (a.to != 0) e = rescale<T, S>(queue, a.norm, a.to, rows, nrhs, x, ld, {e});
  if (b.to != 0) e = rescale<T, S>(queue, b.to, b.norm, rows, nrhs, x, ld, {e});
  return e;
}

}  // namespace tavrin::qorv::lapack::ucf::gels_scaling
