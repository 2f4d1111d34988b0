// What a call may touch: each operand laid out in one allocation with room around it (padding rows past its
// rows, gaps between batch members, elements past its documented end, the part of it a routine does not
// reference, the outputs it must not read). A call runs with the room and its scratchpad zero, then with
// both NaN and with both large (the scratchpad's tail past the answered size too): what the call may not
// write must come back bit for bit, and what it writes must be what the clean call wrote.
#pragma once

#include <sycl/sycl.hpp>

#include <gtest/gtest.h>

#include <tavrin/qorv/lapack.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace reach_kit {

using I = std::int64_t;
namespace lapack = tavrin::qorv::lapack;
template <typename T>
using real_t = lapack::real_t<T>;
template <typename T>
constexpr bool is_complex = lapack::is_complex_v<T>;

// What an element of an allocation is to the call: the caller's (neither read nor written), an operand's
// value (read, maybe written), or an output the call must not read (written, maybe).
enum class part : char { caller, value, output };

// What fills the room around the operands in the run that is not clean: a quiet NaN of a payload no arithmetic
// makes, which a read turns into NaN results, or a large number, which a read that ignores NaN (a largest
// magnitude, a comparison) still notices.
enum class fill { nan, large };
inline fill& room_fill() {
  static fill f = fill::nan;
  return f;
}

template <typename R>
R sentinel_real() {
  if (room_fill() == fill::large) return static_cast<R>(sizeof(R) == 4 ? 3e30 : 3e250);
  using U = std::conditional_t<sizeof(R) == 4, std::uint32_t, std::uint64_t>;
  const U bits = sizeof(R) == 4 ? U(0x7fc0beefu) : U(0x7ff80000deadbeefull);
  R r;
  std::memcpy(&r, &bits, sizeof r);
  return r;
}
template <typename T>
T sentinel() {
  if constexpr (is_complex<T>)
    return T(sentinel_real<real_t<T>>(), sentinel_real<real_t<T>>());
  else
    return sentinel_real<T>();
}

template <typename T>
bool same_bits(const T& x, const T& y) {
  return std::memcmp(&x, &y, sizeof(T)) == 0;
}

// One operand: `batch` members of rows x cols at leading dimension ld, `stride` apart, and `tail` elements
// past the last member's end, in one allocation. where(i, j) says what element (i, j) of a member is; every
// element outside the members' rows x cols is the caller's. values holds the members' elements compactly
// (rows x cols each, member after member); the caller's and output elements of it are not used.
template <typename T>
struct operand {
  std::string name;
  I rows = 0, cols = 1, ld = 1, stride = 0, batch = 1, tail = 8;
  std::function<part(I, I)> where = [](I, I) { return part::value; };
  std::vector<T> values;
  bool compared = true;  // whether what the call leaves in its members must repeat (not for a scratchpad)
  // What else the image of a run that is not clean holds that the call must not read (the imaginary parts of
  // a Hermitian matrix's diagonal, say), given the member's start and leading dimension.
  std::function<void(T*, I)> soil;
  // Whether the diagonal's imaginary parts may come back as they went in (LAPACK leaves them in a destroyed
  // or reduced triangle): they are not compared.
  bool free_diagonal_imag = false;

  I size() const { return stride * (batch - 1) + (rows == 0 || cols == 0 ? 0 : ld * (cols - 1) + rows) + tail; }
  part at(I e) const {
    const I b = stride > 0 ? std::min<I>(e / stride, batch - 1) : 0;
    const I r = e - b * stride;
    const I j = r / ld, i = r % ld;
    if (b >= batch || j >= cols || i >= rows) return part::caller;
    return where(i, j);
  }
  // The allocation's contents before a call: the room zero (clean) or the sentinel.
  std::vector<T> image(bool clean) const {
    std::vector<T> out(static_cast<std::size_t>(size()), clean ? T(0) : sentinel<T>());
    for (I b = 0; b < batch; ++b)
      for (I j = 0; j < cols; ++j)
        for (I i = 0; i < rows; ++i) {
          const I e = b * stride + j * ld + i;
          const part p = where(i, j);
          if (p == part::value) out[e] = values.empty() ? T(0) : values[(b * cols + j) * rows + i];
        }
    if (!clean && soil)
      for (I b = 0; b < batch; ++b) soil(out.data() + b * stride, ld);
    return out;
  }
};

// A scratchpad of size elements: every element the call's (NaN or zero before it), the tail the caller's.
template <typename T>
operand<T> scratchpad(I size) {
  operand<T> s;
  s.name = "scratchpad";
  s.rows = std::max<I>(size, 1);
  s.ld = s.rows;
  s.tail = 64;
  s.where = [](I, I) { return part::output; };
  s.compared = false;
  return s;
}

// A vector output of n elements (tau, w, s, d, e) with a tail past it.
template <typename T>
operand<T> output_vector(std::string name, I n) {
  operand<T> v;
  v.name = std::move(name);
  v.rows = n;
  v.ld = std::max<I>(n, 1);
  v.where = [](I, I) { return part::output; };
  return v;
}

// A batch of output vectors of n elements stride apart.
template <typename T>
operand<T> output_vectors(std::string name, I n, I stride, I batch) {
  operand<T> v = output_vector<T>(std::move(name), n);
  v.stride = stride;
  v.batch = batch;
  return v;
}

// A matrix operand of values, every element of its rows x cols read (and maybe written).
template <typename T>
operand<T> matrix(std::string name, I rows, I cols, I ld, const std::vector<T>& values, I stride = 0, I batch = 1) {
  operand<T> a;
  a.name = std::move(name);
  a.rows = rows, a.cols = cols, a.ld = std::max<I>(ld, 1), a.stride = stride, a.batch = batch;
  a.values = values;
  return a;
}

template <typename T>
std::vector<T> random_values(I count, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-1, 1);
  std::vector<T> out(static_cast<std::size_t>(count));
  for (T& x : out) {
    if constexpr (is_complex<T>) {
      const double re = d(gen);
      x = T(static_cast<real_t<T>>(re), static_cast<real_t<T>>(d(gen)));
    } else {
      x = static_cast<T>(d(gen));
    }
  }
  return out;
}

// A Hermitian (symmetric) matrix of order n, compact, diagonally heavy.
template <typename T>
std::vector<T> hermitian(I n, unsigned seed, double shift = 0) {
  std::vector<T> a = random_values<T>(n * n, seed);
  for (I j = 0; j < n; ++j) {
    for (I i = 0; i < j; ++i) {
      if constexpr (is_complex<T>)
        a[i + j * n] = std::conj(a[j + i * n]);
      else
        a[i + j * n] = a[j + i * n];
    }
    a[j + j * n] = T(static_cast<real_t<T>>(std::real(a[j + j * n]) + shift));
  }
  return a;
}

// The stored triangle (lower or upper) of a Hermitian matrix of order n at leading dimension ld, from its
// compact values; the other strict triangle is the caller's, or (other_written) an output. Its diagonal's
// imaginary parts hold the sentinel in a run that is not clean. The eigen-solvers take ld * n elements: the
// allocation holds the last column's padding rows too.
template <typename T>
operand<T> triangle(std::string name, bool lower, I n, I ld, const std::vector<T>& values, bool other_written) {
  operand<T> a = matrix<T>(std::move(name), n, n, ld, values);
  a.tail += ld - n;
  a.where = [lower, other_written](I i, I j) {
    if (lower ? i >= j : i <= j) return part::value;
    return other_written ? part::output : part::caller;
  };
  a.free_diagonal_imag = true;
  if constexpr (is_complex<T>)
    a.soil = [n](T* p, I ld) {
      for (I j = 0; j < n; ++j) p[j + j * ld] = T(std::real(p[j + j * ld]), sentinel_real<real_t<T>>());
    };
  return a;
}

// The scratchpad queries of the routine pairs named for the real and the complex types.
template <typename T>
I evd_size(sycl::queue& q, tavrin::qorv::job jz, tavrin::qorv::uplo u, I n, I lda) {
  if constexpr (is_complex<T>)
    return lapack::heevd_scratchpad_size<T>(q, jz, u, n, lda);
  else
    return lapack::syevd_scratchpad_size<T>(q, jz, u, n, lda);
}
template <typename T>
I gvd_size(sycl::queue& q, I itype, tavrin::qorv::job jz, tavrin::qorv::uplo u, I n, I lda, I ldb) {
  if constexpr (is_complex<T>)
    return lapack::hegvd_scratchpad_size<T>(q, itype, jz, u, n, lda, ldb);
  else
    return lapack::sygvd_scratchpad_size<T>(q, itype, jz, u, n, lda, ldb);
}
template <typename T>
I trd_size(sycl::queue& q, tavrin::qorv::uplo u, I n, I lda) {
  if constexpr (is_complex<T>)
    return lapack::hetrd_scratchpad_size<T>(q, u, n, lda);
  else
    return lapack::sytrd_scratchpad_size<T>(q, u, n, lda);
}
template <typename T>
I gqr_size(sycl::queue& q, I m, I n, I k, I lda) {
  if constexpr (is_complex<T>)
    return lapack::ungqr_scratchpad_size<T>(q, m, n, k, lda);
  else
    return lapack::orgqr_scratchpad_size<T>(q, m, n, k, lda);
}
template <typename T>
I mqr_size(sycl::queue& q, tavrin::qorv::side s, tavrin::qorv::transpose t, I m, I n, I k, I lda, I ldc) {
  if constexpr (is_complex<T>)
    return lapack::unmqr_scratchpad_size<T>(q, s, t, m, n, k, lda, ldc);
  else
    return lapack::ormqr_scratchpad_size<T>(q, s, t, m, n, k, lda, ldc);
}
template <typename T>
I mrq_size(sycl::queue& q, tavrin::qorv::side s, tavrin::qorv::transpose t, I m, I n, I k, I lda, I ldc) {
  if constexpr (is_complex<T>)
    return lapack::unmrq_scratchpad_size<T>(q, s, t, m, n, k, lda, ldc);
  else
    return lapack::ormrq_scratchpad_size<T>(q, s, t, m, n, k, lda, ldc);
}

// The operands of one call in its two element types.
template <typename T>
struct operands {
  std::vector<operand<T>> full;
  std::vector<operand<real_t<T>>> real;
};

template <typename X>
std::string describe(const X& x) {
  if constexpr (is_complex<X>)
    return "(" + std::to_string(std::real(x)) + ", " + std::to_string(std::imag(x)) + ")";
  else
    return std::to_string(x);
}

template <typename X>
bool on_diagonal(const operand<X>& op, I e) {
  const I r = op.stride > 0 ? e % op.stride : e;
  return r / op.ld == r % op.ld;
}

// Whether x and y are equal within tol of scale, NaN only where the other is NaN too.
template <typename X>
bool near(const X& x, const X& y, double tol, double scale) {
  const bool xn = std::isnan(std::abs(x)), yn = std::isnan(std::abs(y));
  if (xn || yn) return xn && yn;
  return std::abs(x - y) <= tol * scale;
}

// Checks one operand after the NaN run (dirty) against its image before the run (before) and the clean run's
// result (clean): what the call may not write bit for bit; what it writes bit for bit as well, or within `tol`
// of the largest magnitude of the clean result (the device roads' parallel products round apart from run to
// run), NaN where the clean result has NaN alone.
template <typename X>
void check_operand(const operand<X>& op, const std::vector<X>& before, const std::vector<X>& clean,
                   const std::vector<X>& dirty, double tol) {
  double scale = 0;
  for (I e = 0; e < op.size(); ++e)
    if (op.at(e) != part::caller && e < op.size() - op.tail && !std::isnan(std::abs(clean[e])))
      scale = std::max<double>(scale, std::abs(clean[e]));
  I changed = 0, differs = 0, first_changed = -1, first_differs = -1;
  for (I e = 0; e < op.size(); ++e) {
    const part p = op.at(e);
    if (p == part::caller || e >= op.size() - op.tail) {
      if (!same_bits(before[e], dirty[e])) {
        if (first_changed < 0) first_changed = e;
        ++changed;
      }
    } else if (op.compared && !same_bits(clean[e], dirty[e]) &&
               !(op.free_diagonal_imag && on_diagonal(op, e) && same_bits(std::real(clean[e]), std::real(dirty[e]))) &&
               !near(clean[e], dirty[e], tol, scale)) {
      if (first_differs < 0) first_differs = e;
      ++differs;
    }
  }
  EXPECT_EQ(changed, 0) << op.name << ": " << changed << " elements the call may not write changed, the first at "
                        << first_changed << " (now " << (first_changed >= 0 ? describe(dirty[first_changed]) : "")
                        << ")";
  EXPECT_EQ(differs, 0) << op.name << ": " << differs
                        << " elements differ from the clean call's (the call read what it may not), the first at "
                        << first_differs << " (clean " << (first_differs >= 0 ? describe(clean[first_differs]) : "")
                        << ", now " << (first_differs >= 0 ? describe(dirty[first_differs]) : "") << ")";
}

// Runs a call clean, then with the room NaN and with it large (run(clean, full results, real results)), and
// checks every operand after each.
template <typename T, typename Run>
void verify(const operands<T>& ops, Run run) {
  using R = real_t<T>;
  std::vector<std::vector<T>> cf;
  std::vector<std::vector<R>> cr;
  run(true, cf, cr);
  I order = 1;
  for (const auto& op : ops.full) order = std::max({order, op.rows, op.cols});
  const double tol = 30.0 * order * std::numeric_limits<R>::epsilon();
  for (const fill f : {fill::nan, fill::large}) {
    SCOPED_TRACE(f == fill::nan ? "room NaN" : "room large");
    room_fill() = f;
    std::vector<std::vector<T>> df;
    std::vector<std::vector<R>> dr;
    run(false, df, dr);
    for (std::size_t k = 0; k < ops.full.size(); ++k)
      check_operand(ops.full[k], ops.full[k].image(false), cf[k], df[k], tol);
    for (std::size_t k = 0; k < ops.real.size(); ++k)
      check_operand(ops.real[k], ops.real[k].image(false), cr[k], dr[k], tol);
    room_fill() = fill::nan;
  }
}

// The USM form: the call gets a pointer to the first member of each operand, in shared memory and then in
// device memory (the host-copy roads copy from either).
template <typename T>
using usm_call = std::function<void(sycl::queue&, const std::vector<T*>&, const std::vector<real_t<T>*>&)>;

template <typename X>
X* usm_image(sycl::queue& q, bool device, const std::vector<X>& im) {
  X* p = device ? sycl::malloc_device<X>(im.size(), q) : sycl::malloc_shared<X>(im.size(), q);
  if (p == nullptr) throw std::runtime_error("a USM allocation failed");
  q.memcpy(p, im.data(), im.size() * sizeof(X)).wait();
  return p;
}

template <typename X>
std::vector<X> usm_result(sycl::queue& q, X* p, I size) {
  std::vector<X> out(static_cast<std::size_t>(size));
  q.memcpy(out.data(), p, out.size() * sizeof(X)).wait();
  sycl::free(p, q);
  return out;
}

template <typename T>
void check_usm(sycl::queue& q, const operands<T>& ops, const usm_call<T>& call) {
  using R = real_t<T>;
  for (const bool device : {false, true}) {
    SCOPED_TRACE(device ? "device USM" : "shared USM");
    verify(ops, [&](bool clean, std::vector<std::vector<T>>& full, std::vector<std::vector<R>>& real) {
      std::vector<T*> fp;
      std::vector<R*> rp;
      for (const auto& op : ops.full) fp.push_back(usm_image(q, device, op.image(clean)));
      for (const auto& op : ops.real) rp.push_back(usm_image(q, device, op.image(clean)));
      call(q, fp, rp);
      q.wait_and_throw();
      for (std::size_t k = 0; k < fp.size(); ++k) full.push_back(usm_result(q, fp[k], ops.full[k].size()));
      for (std::size_t k = 0; k < rp.size(); ++k) real.push_back(usm_result(q, rp[k], ops.real[k].size()));
    });
  }
}

// The buffer form: a buffer over each operand's whole allocation. The eigen-solvers and the SVD take a
// scratchpad buffer of exactly its size (exact_scratchpad): it has no tail there.
template <typename T>
using buffer_call =
    std::function<void(sycl::queue&, std::vector<sycl::buffer<T>>&, std::vector<sycl::buffer<real_t<T>>>&)>;

template <typename T>
void check_buffers(sycl::queue& q, operands<T> ops, const buffer_call<T>& call, bool exact_scratchpad = false) {
  using R = real_t<T>;
  if (exact_scratchpad)
    for (auto& op : ops.full)
      if (!op.compared) op.tail = 0;
  const auto run = [&](bool clean, std::vector<std::vector<T>>& full, std::vector<std::vector<R>>& real) {
    for (const auto& op : ops.full) full.push_back(op.image(clean));
    for (const auto& op : ops.real) real.push_back(op.image(clean));
    {
      std::vector<sycl::buffer<T>> fb;
      std::vector<sycl::buffer<R>> rb;
      for (auto& v : full) fb.emplace_back(v.data(), sycl::range<1>(v.size()));
      for (auto& v : real) rb.emplace_back(v.data(), sycl::range<1>(v.size()));
      call(q, fb, rb);
      q.wait_and_throw();
    }
  };
  verify(ops, run);
}

}  // namespace reach_kit

namespace reach_kit {

// The padding rows of a rows x cols operand at leading dimension ld are the caller's while a call runs (a
// second matrix kept there): on a thread of its own call(a) runs over and over on the USM operand a, its
// elements restored from `input` (compact) before each call, while the calling thread writes a new mark into
// the padding rows forty times, each read back a millisecond later. Returns how many marks were lost.
template <typename T, typename Call>
long padding_overwritten(sycl::queue& q, bool shared, I rows, I cols, I ld, const std::vector<T>& input, Call call) {
  const I size = ld * cols;
  T* const a = shared ? sycl::malloc_shared<T>(size, q) : sycl::malloc_device<T>(size, q);
  T* const from = sycl::malloc_device<T>(std::max<I>(rows * cols, 1), q);
  q.memcpy(from, input.data(), input.size() * sizeof(T)).wait();
  q.fill(a, T(0), size).wait();
  std::atomic<bool> stop{false};
  std::thread solving([&] {
    while (!stop.load()) {
      q.parallel_for(sycl::range<2>(cols, rows), [=](sycl::item<2> it) {
         const I i = it[1], j = it[0];
         a[i + j * ld] = from[i + j * rows];
       }).wait();
      call(a);
    }
  });
  std::vector<T> after(static_cast<std::size_t>(size));
  long lost = 0;
  for (int k = 1; k <= 40; ++k) {
    const T mark = T(static_cast<real_t<T>>(-1000.0 - k));
    q.parallel_for(sycl::range<2>(cols, ld - rows), [=](sycl::item<2> it) {
       a[rows + it[1] + it[0] * ld] = mark;
     }).wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    q.memcpy(after.data(), a, after.size() * sizeof(T)).wait();
    for (I j = 0; j < cols; ++j)
      for (I i = rows; i < ld; ++i)
        if (!same_bits(after[i + j * ld], mark)) ++lost;
  }
  stop = true;
  solving.join();
  q.wait();
  sycl::free(a, q);
  sycl::free(from, q);
  return lost;
}

}  // namespace reach_kit
