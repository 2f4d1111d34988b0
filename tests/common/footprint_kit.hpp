// What a call reads and writes of its operands, for the footprint and reach suites: operands laid out as a caller
// of a larger array lays them out (rows past the matrix in every column, the other triangle, gaps between batch
// members, room past the scratchpad, the pivots and each documented length), each element marked with what the
// call may do with it. A case runs clean, with zeros wherever the call may not read, and dirty, with NaN there (NaN
// in the whole scratchpad, and in output-only pivots and info a value that could be one), and where the case asks,
// once more with a large number there, which a read that ignores NaN (a largest magnitude, a comparison) still
// notices. What the call may not write must come back bit for bit, and what it writes must be the clean run's.
// Then the call runs over and over while marks are written into what it may not write (a read-only matrix, and
// what it may not read either): a call that copies such elements and writes the copy back loses marks.
#pragma once

#include <sycl/sycl.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <qorv/types.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack.hpp>

#include "test_kit.hpp"
#include "test_values.hpp"

namespace footprint {

using I = std::int64_t;
namespace lapack = tavrin::qorv::lapack;
template <typename T>
using real_t = lapack::real_t<T>;
template <typename T>
constexpr bool is_complex = lapack::is_complex_v<T>;

// The info a call ends with: 0, a computation error's, or a batch error's plus 1000 (so the two never compare equal).
template <typename F>
I info_of(F&& f) {
  try {
    f();
  } catch (const tavrin::qorv::lapack::computation_error& e) {
    return e.info();
  } catch (const tavrin::qorv::lapack::batch_error& e) {
    return 1000 + e.info();
  }
  return 0;
}

inline char letter(tavrin::qorv::uplo u) { return u == tavrin::qorv::uplo::lower ? 'L' : 'U'; }
inline const char* letter(tavrin::qorv::transpose t) {
  return t == tavrin::qorv::transpose::nontrans ? "N" : t == tavrin::qorv::transpose::trans ? "T" : "C";
}

// What the cases built next add to the rows past each matrix (gap) and put before each scratchpad (scratch_lead,
// where 1 puts a float one off an 8-byte boundary). A gap of 64 bytes and more makes the library's compact copies
// narrower than the caller's columns.
struct layout {
  I extra_gap, scratch_lead;
};
inline const layout layouts[] = {{0, 0}, {61, 1}};
inline layout current{0, 0};
inline I gap(I k) { return k + current.extra_gap; }
// Whether the cases built next are the first layout's, which alone takes the largest orders and batches.
inline bool first_layout() { return current.extra_gap == layouts[0].extra_gap && current.scratch_lead == 0; }
inline std::string name_of(const layout& l) {
  return "gap +" + std::to_string(l.extra_gap) + ", scratchpad at element " + std::to_string(l.scratch_lead);
}

// What a call may do with an element.
enum class part : std::uint8_t {
  written,  // read (unless output only) and written
  output,   // written, never read: its dirty value is garbage
  read,     // read, never written
  apart,    // neither read nor written (padding, the other triangle, gaps, room past an array)
  unit,     // a unit diagonal: neither read nor written, the dirty run puts NaN there
  diag_im,  // a Hermitian diagonal: read for its real part alone, written
  diag_re,  // a Hermitian diagonal: read for its real part alone, its imaginary part may come back as it went in
            // (LAPACK leaves it so in a destroyed or reduced triangle) and is not compared
  scratch,  // the scratchpad's answered size: the library's own, NaN in the dirty run
};

// What fills the dirty run's elements the call may not read: NaN, or a large number.
enum class fill { nan, large };

// What the dirty run puts where the call may not read: NaN, and for pivots and info a value that could be one
// (a row to interchange with, a positive info), which a guard for pivots out of range would not skip.
template <typename E>
E dirty_value() {
  if constexpr (std::is_integral_v<E>) {
    return E(2);
  } else {
    return qorv_test::nan_value<E>();
  }
}

template <typename R>
R large_real() {
  return static_cast<R>(sizeof(R) == 4 ? 3e30 : 3e250);
}

// A NaN with a payload of its own: a pass-through copy keeps it, arithmetic does not make it.
template <typename E>
E sentinel() {
  if constexpr (std::is_integral_v<E>) {
    return E(0x7a11ed5e77a11ed5);
  } else {
    using R = qorv_test::kit_real_t<E>;
    R r;
    if constexpr (std::is_same_v<R, float>) {
      const std::uint32_t bits = 0x7fa5a5a5u;
      std::memcpy(&r, &bits, sizeof r);
    } else {
      const std::uint64_t bits = 0x7ff5a5a5a5a5a5a5ull;
      std::memcpy(&r, &bits, sizeof r);
    }
    return qorv_test::make_value<E>(r, r);
  }
}

// One array of a call: its clean and dirty contents and each element's part.
template <typename E>
struct array {
  std::string name;
  std::vector<E> clean, dirty;
  std::vector<part> parts;
  I lead = 0;  // elements before what the call is handed (a scratchpad off an 8-byte boundary)

  array(std::string what, I count) : name(std::move(what)), clean(count), dirty(count), parts(count, part::apart) {
    std::fill(dirty.begin(), dirty.end(), sentinel<E>());
    std::fill(clean.begin(), clean.end(), sentinel<E>());
  }
  I size() const { return static_cast<I>(parts.size()); }
  // Sets element k to value v with part p in both runs, as the part says each run holds it.
  void set(I k, part p, E v) {
    parts[k] = p;
    clean[k] = v;
    switch (p) {
      case part::written:
      case part::read:
        dirty[k] = v;
        break;
      case part::output:
      case part::scratch:
        clean[k] = E{};
        dirty[k] = dirty_value<E>();
        break;
      case part::apart:
        dirty[k] = sentinel<E>();
        clean[k] = E{};
        break;
      case part::unit:
        clean[k] = E{};
        dirty[k] = dirty_value<E>();
        break;
      case part::diag_im:
      case part::diag_re:
        if constexpr (!std::is_integral_v<E>) {
          using R = qorv_test::kit_real_t<E>;
          if constexpr (std::is_same_v<E, std::complex<R>>) {
            if (p == part::diag_im) clean[k] = E(std::real(v), R(0));
            dirty[k] = E(std::real(v), std::numeric_limits<R>::quiet_NaN());
          } else {
            dirty[k] = v;
          }
        }
        break;
    }
  }
  // The dirty run's contents with fill f: with a large number where the NaN run has NaN or the sentinel (the
  // integers keep theirs).
  std::vector<E> dirty_with(fill f) const {
    if (f == fill::nan || std::is_integral_v<E>) return dirty;
    std::vector<E> out = dirty;
    if constexpr (!std::is_integral_v<E>) {
      using R = qorv_test::kit_real_t<E>;
      const R big = large_real<R>();
      for (I k = 0; k < size(); ++k) switch (parts[k]) {
          case part::output:
          case part::scratch:
          case part::apart:
          case part::unit:
            out[k] = qorv_test::make_value<E>(big, big);
            break;
          case part::diag_im:
          case part::diag_re:
            if constexpr (!std::is_same_v<E, R>) out[k] = E(std::real(out[k]), big);
            break;
          default:
            break;
        }
    }
    return out;
  }
};

// An m x n matrix at leading dimension ld placed at element offset `at` of arr: each element's part from
// part_of(i, j), its value from values (m x n at leading dimension m). Elements i >= m of each column below ld
// stay apart.
template <typename E, typename P>
void place(array<E>& arr, I at, I m, I n, I ld, const std::vector<E>& values, P part_of) {
  for (I j = 0; j < n; ++j)
    for (I i = 0; i < ld; ++i) {
      const I k = at + i + j * ld;
      if (k >= arr.size()) break;
      if (i < m)
        arr.set(k, part_of(i, j), values[i + j * m]);
      else
        arr.set(k, part::apart, E{});
    }
}

// The parts of a triangular operand: uplo 'L' or 'U' names the referenced triangle, unit a diagonal not
// referenced, hermitian a diagonal whose imaginary parts are not read; p is the part of what is referenced.
inline std::function<part(I, I)> triangle(char uplo, part p, bool unit = false, bool hermitian = false) {
  return [=](I i, I j) {
    if (i == j) return unit ? part::unit : hermitian ? part::diag_im : p;
    const bool in = uplo == 'L' ? i > j : i < j;
    return in ? p : part::apart;
  };
}
inline std::function<part(I, I)> whole(part p) {
  return [=](I, I) { return p; };
}

// One operand described by its shape: `batch` members of rows x cols at leading dimension ld, `stride` apart, and
// `tail` elements past the last member's end (and `lead` before the first), in one array. where(i, j) is the part
// of element (i, j) of a member; every element outside the members' rows x cols is apart. values holds the
// members' elements compactly (rows x cols each, member after member; none: zeros). It becomes the array it
// describes where one is wanted.
template <typename T>
struct operand {
  std::string name;
  I rows = 0, cols = 1, ld = 1, stride = 0, batch = 1, tail = 8, lead = 0;
  std::function<part(I, I)> where = whole(part::written);
  std::vector<T> values;

  I size() const { return stride * (batch - 1) + (rows == 0 || cols == 0 ? 0 : ld * (cols - 1) + rows) + tail; }
  operator array<T>() const {
    array<T> a(name, lead + size());
    a.lead = lead;
    for (I e = 0; e < size(); ++e) {
      const I b = stride > 0 ? std::min<I>(e / stride, batch - 1) : 0;
      const I r = e - b * stride;
      const I j = r / ld, i = r % ld;
      if (j >= cols || i >= rows)
        a.set(lead + e, part::apart, T{});
      else
        a.set(lead + e, where(i, j), values.empty() ? T(0) : values[(b * cols + j) * rows + i]);
    }
    return a;
  }
};

// A scratchpad of `size` elements followed by `room` the call may not write (and the layout's lead before it).
template <typename T>
operand<T> scratchpad(I size, I room = 64) {
  operand<T> s;
  s.name = "scratchpad";
  s.rows = size, s.ld = std::max<I>(size, 1), s.tail = room, s.lead = current.scratch_lead;
  s.where = whole(part::scratch);
  return s;
}

// A vector output of n elements (tau, w, s, d, e) with a tail past it.
template <typename T>
operand<T> output_vector(std::string name, I n) {
  operand<T> v;
  v.name = std::move(name);
  v.rows = n;
  v.ld = std::max<I>(n, 1);
  v.where = whole(part::output);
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

// The stored triangle (lower or upper) of a Hermitian matrix of order n at leading dimension ld, from its
// compact values; the other strict triangle is apart, or (other_written) an output. Its diagonal's imaginary
// parts are not read and may come back as they went in. The eigen-solvers take ld * n elements: the array holds
// the last column's padding rows too.
template <typename T>
operand<T> stored_triangle(std::string name, bool lower, I n, I ld, const std::vector<T>& values, bool other_written) {
  operand<T> a = matrix<T>(std::move(name), n, n, ld, values);
  a.tail += ld - n;
  a.where = [lower, other_written](I i, I j) {
    if (i == j) return part::diag_re;
    if (lower ? i > j : i < j) return part::written;
    return other_written ? part::output : part::apart;
  };
  return a;
}

// A pivot a factorization may have left at row i (from 0) of n: a row at or below it, counted from 1.
inline I some_pivot(std::mt19937& gen, I i, I n) {
  return i + 1 + static_cast<I>(gen() % static_cast<unsigned>(n - i));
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

// The compact square a of order n made Hermitian (symmetric): its lower triangle mirrored above the diagonal,
// the diagonal's real part plus shift on it.
template <typename T>
std::vector<T> mirrored(std::vector<T> a, I n, double shift = 0) {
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

// A Hermitian (symmetric) matrix of order n, compact, diagonally heavy.
template <typename T>
std::vector<T> hermitian(I n, unsigned seed, double shift = 0) {
  return mirrored(random_values<T>(n * n, seed), n, shift);
}

// n values of a general matrix, diagonally dominant so that every factor and solve stays tame.
template <typename T>
std::vector<T> dominant(I m, I n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<T> v = qorv_test::random_matrix<T>(m, n, m, gen, T(0));
  for (I i = 0; i < std::min(m, n); ++i) v[i + i * m] += T(2 * std::max(m, n));
  return v;
}

// A Hermitian (symmetric) positive definite matrix of order n.
template <typename T>
std::vector<T> positive_definite(I n, unsigned seed) {
  return mirrored(dominant<T>(n, n, seed), n);
}

// A triangular factor of order n: a dominant, positive real diagonal, small entries off it.
template <typename T>
std::vector<T> factor(I n, unsigned seed) {
  std::vector<T> v = dominant<T>(n, n, seed);
  for (I i = 0; i < n; ++i) v[i + i * n] = T(std::abs(v[i + i * n]));
  return v;
}

// The mismatches of one dirty run (its contents before the call: dirty_in) against the clean run: what was not to
// be written and changed in either, what was written and differs from the clean run. Written elements match when
// their bits do, or within slack_eps ulps of the largest written element (the host core picks its threads by the
// machine's load, and a threaded call rounds apart from one on a single core; the device roads' parallel products
// round apart from run to run); NaN matches only NaN of the same bits. Returns a description of the first few,
// empty when none.
template <typename E>
std::string compare(const array<E>& a, const std::vector<E>& clean_out, const std::vector<E>& dirty_in,
                    const std::vector<E>& dirty_out, bool compared = true, double slack_eps = 1000) {
  std::string out;
  int shown = 0;
  I bad_kept = 0, bad_written = 0;
  double slack = 0;
  if constexpr (!std::is_integral_v<E>) {
    for (I k = 0; k < a.size(); ++k)
      if (a.parts[k] == part::written || a.parts[k] == part::output || a.parts[k] == part::diag_im ||
          a.parts[k] == part::diag_re)
        slack = std::max<double>(slack, std::abs(clean_out[k]));
    slack *= slack_eps * std::numeric_limits<qorv_test::kit_real_t<E>>::epsilon();
  }
  for (I k = 0; k < a.size(); ++k) {
    const part p = a.parts[k];
    bool ok = true;
    bool kept = false;
    switch (p) {
      case part::read:
      case part::apart:
      case part::unit:
        ok = qorv_test::same_bits(dirty_out[k], dirty_in[k]) && qorv_test::same_bits(clean_out[k], a.clean[k]);
        kept = true;
        break;
      case part::written:
      case part::output:
      case part::diag_im:
      case part::diag_re:
        if (!compared) break;
        if constexpr (std::is_integral_v<E>) {
          ok = dirty_out[k] == clean_out[k];
        } else if (p == part::diag_re) {
          ok = qorv_test::same_bits(std::real(dirty_out[k]), std::real(clean_out[k])) ||
               std::abs(std::real(dirty_out[k]) - std::real(clean_out[k])) <= slack;
        } else {
          ok = qorv_test::same_bits(dirty_out[k], clean_out[k]) || std::abs(dirty_out[k] - clean_out[k]) <= slack;
        }
        break;
      case part::scratch:
        break;
    }
    if (!ok) {
      (kept ? bad_kept : bad_written) += 1;
      if (shown++ < 4) {
        std::ostringstream os;
        os << " " << a.name << "[" << k << "]"
           << (kept ? " not to be written: " : " differs from the clean run: ");
        if constexpr (std::is_integral_v<E>) {
          os << "clean " << clean_out[k] << " dirty " << dirty_out[k] << " put " << dirty_in[k];
        } else {
          os << "clean " << clean_out[k] << " dirty " << dirty_out[k];
        }
        out += os.str();
      }
    }
  }
  if (bad_kept || bad_written)
    out = a.name + ": " + std::to_string(bad_kept) + " kept elements changed, " + std::to_string(bad_written) +
          " written ones off the clean run;" + out;
  return out;
}

// A call's arrays (the element type's, and the others: pivots and info, or a complex call's real outputs) and the
// call itself on each memory model.
template <typename T, typename J = I>
struct call_case {
  std::string name;
  std::vector<array<T>> values;
  std::vector<array<J>> others;
  // The call on USM (shared allocations holding the arrays, in the order above) and on buffers; a call that
  // has no buffer form leaves on_buffers empty. Each returns the info its computation_error carried, 0 without.
  std::function<I(sycl::queue&, const std::vector<T*>&, const std::vector<J*>&)> on_usm;
  std::function<I(sycl::queue&, std::vector<sycl::buffer<T>>&, std::vector<sycl::buffer<J>>&)> on_buffers;
  bool compared = true;  // whether written elements are compared at all (false: a result left unspecified)
  std::vector<fill> fills = {fill::nan};  // the dirty runs
  double slack_eps = 1000;                // how far written elements may round apart, in ulps of the largest
};

// Gives c its calls on USM and on buffers from one f(q, values, others, scratchpad), called with the pointers (and
// returning the event to wait for) or with the buffers; the scratchpad is values[at] on USM and on buffers a
// buffer of size elements (at least one) at its start.
template <typename T, typename J, typename F>
void calls(call_case<T, J>& c, std::size_t at, I size, F f) {
  c.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<J*>& p) {
    return info_of([&] { f(q, v, p, v[at]).wait_and_throw(); });
  };
  c.on_buffers = [=](sycl::queue& q, std::vector<sycl::buffer<T>>& v, std::vector<sycl::buffer<J>>& p) {
    sycl::buffer<T> s(v[at], sycl::id<1>(0), sycl::range<1>(std::max<I>(size, 1)));
    return info_of([&] { f(q, v, p, s); });
  };
}

// Where a run's operands live: shared USM, device USM (whose host copies the library makes with commands, where
// the host reaches shared memory itself) or buffers.
enum class model { shared, device, buffer };
inline const char* name_of(model m) { return m == model::shared ? "shared" : m == model::device ? "device" : "buffer"; }
inline constexpr std::initializer_list<model> every_model = {model::shared, model::device, model::buffer};

template <typename E>
E* usm_copy(sycl::queue& q, bool device, const std::vector<E>& v) {
  const std::size_t count = std::max<std::size_t>(v.size(), 1);
  E* p = device ? sycl::malloc_device<E>(count, q) : sycl::malloc_shared<E>(count, q);
  if (p == nullptr) throw std::runtime_error("a USM allocation failed");
  q.memcpy(p, v.data(), v.size() * sizeof(E)).wait();
  return p;
}

// Runs c once on the given contents and returns what every array holds afterwards (got_*, which come in holding
// the contents), and info.
template <typename T, typename J>
I run_once(sycl::queue& q, model mm, const call_case<T, J>& c, std::vector<std::vector<T>>& got_values,
           std::vector<std::vector<J>>& got_others) {
  I info = 0;
  if (mm != model::buffer) {
    const bool device = mm == model::device;
    std::vector<T*> vp;
    std::vector<J*> ip;
    std::vector<T*> handed;
    for (std::size_t k = 0; k < got_values.size(); ++k) {
      vp.push_back(usm_copy(q, device, got_values[k]));
      handed.push_back(vp.back() + c.values[k].lead);
    }
    for (const auto& v : got_others) ip.push_back(usm_copy(q, device, v));
    info = c.on_usm(q, handed, ip);
    q.wait_and_throw();
    for (std::size_t k = 0; k < vp.size(); ++k) {
      q.memcpy(got_values[k].data(), vp[k], got_values[k].size() * sizeof(T)).wait();
      sycl::free(vp[k], q);
    }
    for (std::size_t k = 0; k < ip.size(); ++k) {
      q.memcpy(got_others[k].data(), ip[k], got_others[k].size() * sizeof(J)).wait();
      sycl::free(ip[k], q);
    }
  } else {
    std::vector<sycl::buffer<T>> vb;
    std::vector<sycl::buffer<J>> ib;
    for (auto& v : got_values) vb.emplace_back(v.data(), sycl::range<1>(v.size()));
    for (auto& v : got_others) ib.emplace_back(v.data(), sycl::range<1>(v.size()));
    info = c.on_buffers(q, vb, ib);
    q.wait_and_throw();
  }  // the buffers write back as they go
  return info;
}

// Runs c clean and dirty (each of its fills) on q and model mm and reports what a dirty run broke, as a test
// failure.
template <typename T, typename J>
void check(sycl::queue& q, model mm, const call_case<T, J>& c) {
  if (mm == model::buffer && !c.on_buffers) return;
  for (const auto& a : c.values)
    if (mm == model::buffer && a.lead != 0) return;
  SCOPED_TRACE(c.name + " " + name_of(mm) + (q.get_device().is_cpu() ? " cpu" : " gpu"));
  std::vector<std::vector<T>> clean_v, dirty_v;
  std::vector<std::vector<J>> clean_i, dirty_i;
  for (const auto& a : c.values) clean_v.push_back(a.clean);
  for (const auto& a : c.others) clean_i.push_back(a.clean);
  // Runs the case on these operands into info; a throw fails the case.
  const auto ran = [&](std::vector<std::vector<T>>& v, std::vector<std::vector<J>>& i, I& info) {
    try {
      info = run_once(q, mm, c, v, i);
      return true;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "threw: " << e.what();
      return false;
    }
  };
  I clean_info = 0;
  if (!ran(clean_v, clean_i, clean_info)) return;
  for (const fill f : c.fills) {
    SCOPED_TRACE(f == fill::nan ? "room NaN" : "room large");
    std::vector<std::vector<T>> in_v;
    std::vector<std::vector<J>> in_i;
    for (const auto& a : c.values) in_v.push_back(a.dirty_with(f));
    for (const auto& a : c.others) in_i.push_back(a.dirty_with(f));
    dirty_v = in_v, dirty_i = in_i;
    I dirty_info = 0;
    if (!ran(dirty_v, dirty_i, dirty_info)) return;
    EXPECT_EQ(clean_info, dirty_info);
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      const std::string bad = compare(c.values[k], clean_v[k], in_v[k], dirty_v[k], c.compared, c.slack_eps);
      EXPECT_TRUE(bad.empty()) << bad;
    }
    for (std::size_t k = 0; k < c.others.size(); ++k) {
      const std::string bad = compare(c.others[k], clean_i[k], in_i[k], dirty_i[k], c.compared, c.slack_eps);
      EXPECT_TRUE(bad.empty()) << bad;
    }
  }
}

// The call on shared USM holding the dirty contents, on a thread of its own, over and over, while the calling
// thread keeps writing a new mark into every element that is not written (the rows past each matrix, the other
// triangle, the gaps between members, the room past each array, a read-only matrix) and reading each mark back: a
// call that copies such an element and writes the copy back loses a mark that came in between. Returns the number
// of marks lost.
template <typename T, typename J>
I marks_lost(sycl::queue& q, const call_case<T, J>& c, int calls = 2) {
  std::vector<T*> vp, handed;
  std::vector<J*> ip;
  for (const auto& a : c.values) {
    vp.push_back(usm_copy(q, false, a.dirty));
    handed.push_back(vp.back() + a.lead);
  }
  for (const auto& a : c.others) ip.push_back(usm_copy(q, false, a.dirty));
  std::atomic<bool> done{false};
  std::thread caller([&] {
    for (int k = 0; k < calls; ++k) {
      try {
        c.on_usm(q, handed, ip);
        q.wait_and_throw();
      } catch (...) {
      }
    }
    done.store(true);
  });
  I lost = 0;
  for (std::int64_t round = 1; !done.load(); ++round) {
    auto mark_of = [&](auto* p, I k) {
      using E = std::remove_pointer_t<decltype(p)>;
      if constexpr (std::is_integral_v<E>)
        return E(0x3c3c0000 + round * 7 + k);
      else
        return qorv_test::make_value<E>(-1e6 - double(round), double(k));
    };
    auto pass = [&](auto& arrays, auto& ptrs, bool write) {
      for (std::size_t a = 0; a < arrays.size(); ++a)
        for (I k = 0; k < arrays[a].size(); ++k) {
          const part p = arrays[a].parts[k];
          using E = std::remove_pointer_t<std::decay_t<decltype(ptrs[a])>>;
          // A read-only matrix is marked too (the results are not looked at): a call writes it back no more than
          // the rest. Pivots are read as row numbers and keep their values.
          if (p != part::apart && p != part::unit && !(p == part::read && !std::is_integral_v<E>)) continue;
          volatile auto* e = ptrs[a] + k;
          const auto want = mark_of(ptrs[a], k);
          if (write)
            *const_cast<std::remove_volatile_t<std::remove_pointer_t<decltype(e)>>*>(e) = want;
          else if (!qorv_test::same_bits(*const_cast<std::remove_volatile_t<std::remove_pointer_t<decltype(e)>>*>(e),
                                         want))
            ++lost;
        }
    };
    pass(c.values, vp, true);
    pass(c.others, ip, true);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    pass(c.values, vp, false);
    pass(c.others, ip, false);
  }
  caller.join();
  for (T* p : vp) sycl::free(p, q);
  for (J* p : ip) sycl::free(p, q);
  return lost;
}

// Every case of a table on each memory model, then on shared memory with the marks written meanwhile.
template <typename T, typename J>
void check_all(sycl::queue& q, const std::vector<call_case<T, J>>& cases,
               std::initializer_list<model> models = every_model) {
  for (const model mm : models)
    for (const auto& c : cases) check(q, mm, c);
  for (const auto& c : cases)
    EXPECT_EQ(marks_lost(q, c), 0) << c.name << (q.get_device().is_cpu() ? " cpu" : " gpu");
}

// f() under each layout in turn, the layout set (and traced) while it runs.
template <typename F>
void each_layout(F f) {
  for (const layout& l : layouts) {
    current = l;
    SCOPED_TRACE(name_of(l));
    f();
  }
  current = layouts[0];
}

// The table build(q) makes on each device and layout, checked by check_all.
template <typename Build>
void check_on_both_devices(Build build) {
  for (const auto d : qorv_test::both_devices) {
    sycl::queue q = qorv_test::make_queue(d);
    each_layout([&] { check_all(q, build(q)); });
  }
}

// A table of count pointers in shared USM, for the grouped forms.
template <typename P>
struct pointer_table {
  sycl::queue& q;
  P* p;
  pointer_table(sycl::queue& queue, std::size_t count)
      : q(queue), p(sycl::malloc_shared<P>(std::max<std::size_t>(count, 1), queue)) {}
  ~pointer_table() { sycl::free(p, q); }
  pointer_table(const pointer_table&) = delete;
  pointer_table& operator=(const pointer_table&) = delete;
};

// The operands of one call in its two element types, described by their shapes.
template <typename T>
struct operands {
  std::vector<operand<T>> full;
  std::vector<operand<real_t<T>>> real;
};

// The case of a call on ops: dirty runs with NaN and with a large number, written elements within 30 times the
// largest order in ulps.
template <typename T>
call_case<T, real_t<T>> case_of(const operands<T>& ops) {
  call_case<T, real_t<T>> c;
  for (const auto& op : ops.full) c.values.push_back(op);
  for (const auto& op : ops.real) c.others.push_back(op);
  I order = 1;
  for (const auto& op : ops.full) order = std::max({order, op.rows, op.cols});
  c.fills = {fill::nan, fill::large};
  c.slack_eps = 30.0 * order;
  return c;
}

// The USM form: the call gets a pointer to the first member of each operand, in shared memory and then in
// device memory (the host-copy roads copy from either).
template <typename T>
using usm_call = std::function<void(sycl::queue&, const std::vector<T*>&, const std::vector<real_t<T>*>&)>;

template <typename T>
void check_usm(sycl::queue& q, const operands<T>& ops, const usm_call<T>& call) {
  call_case<T, real_t<T>> c = case_of(ops);
  c.on_usm = [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<real_t<T>*>& r) {
    call(q, p, r);
    return I{0};
  };
  for (const model mm : {model::shared, model::device}) check(q, mm, c);
}

// The buffer form: a buffer over each operand's whole array. The eigen-solvers and the SVD take a scratchpad
// buffer of exactly its size (exact_scratchpad): it has no room past it there.
template <typename T>
using buffer_call =
    std::function<void(sycl::queue&, std::vector<sycl::buffer<T>>&, std::vector<sycl::buffer<real_t<T>>>&)>;

template <typename T>
void check_buffers(sycl::queue& q, operands<T> ops, const buffer_call<T>& call, bool exact_scratchpad = false) {
  if (exact_scratchpad)
    for (auto& op : ops.full)
      if (op.name == "scratchpad") op.tail = op.rows == 0 ? 1 : 0;
  call_case<T, real_t<T>> c = case_of(ops);
  c.on_buffers = [&](sycl::queue& q, std::vector<sycl::buffer<T>>& b, std::vector<sycl::buffer<real_t<T>>>& r) {
    call(q, b, r);
    return I{0};
  };
  check(q, model::buffer, c);
}

// Both forms of one call f(q, operands, real operands), written once for pointers and buffers alike.
template <typename T, typename F>
void check_usm_and_buffers(sycl::queue& q, const operands<T>& ops, F f, bool exact_scratchpad = false) {
  check_usm<T>(q, ops, f);
  check_buffers<T>(q, ops, f, exact_scratchpad);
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
        if (!qorv_test::same_bits(after[i + j * ld], mark)) ++lost;
  }
  stop = true;
  solving.join();
  q.wait();
  sycl::free(a, q);
  sycl::free(from, q);
  return lost;
}

}  // namespace footprint
