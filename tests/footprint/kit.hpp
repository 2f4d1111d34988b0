// What the footprint tables share: operands laid out as a caller of a larger array lays them out (rows past the
// matrix in every column, the other triangle, gaps between batch members, room past the scratchpad and the pivots),
// each element marked with what the call may do with it. A case runs twice: clean, with zeros wherever the call may
// not read, and dirty, with NaN there (NaN in the whole scratchpad, and in output-only pivots and info a value that
// could be one). What the call may not write must come back bit for bit, and what it writes must be the clean run's.
// Then the call runs over and over while marks are written into what it may not write (a read-only matrix, and
// what it may not read either): a call that copies such elements and writes the copy back loses marks.
#pragma once

#include <sycl/sycl.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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

#include "../common/test_kit.hpp"
#include "../common/test_values.hpp"

namespace footprint {

using I = std::int64_t;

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
  scratch,  // the scratchpad's answered size: the library's own, NaN in the dirty run
};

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
        if constexpr (!std::is_integral_v<E>) {
          using R = qorv_test::kit_real_t<E>;
          if constexpr (std::is_same_v<E, std::complex<R>>) {
            clean[k] = E(std::real(v), R(0));
            dirty[k] = E(std::real(v), std::numeric_limits<R>::quiet_NaN());
          } else {
            dirty[k] = v;
          }
        }
        break;
    }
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

// The mismatches of one run: what was not to be written and changed, what was written and differs from the
// clean run. Written elements match when their bits do, or within a thousand ulps of the largest written element
// (the host core picks its threads by the machine's load, and a threaded call rounds apart from one on a single
// core); NaN matches only NaN of the same bits. Returns a description of the first few, empty when none.
template <typename E>
std::string compare(const array<E>& a, const std::vector<E>& clean_out, const std::vector<E>& dirty_out,
                    bool compared = true) {
  std::string out;
  int shown = 0;
  I bad_kept = 0, bad_written = 0;
  double slack = 0;
  if constexpr (!std::is_integral_v<E>) {
    for (I k = 0; k < a.size(); ++k)
      if (a.parts[k] == part::written || a.parts[k] == part::output || a.parts[k] == part::diag_im)
        slack = std::max<double>(slack, std::abs(clean_out[k]));
    slack *= 1000 * std::numeric_limits<qorv_test::kit_real_t<E>>::epsilon();
  }
  for (I k = 0; k < a.size(); ++k) {
    const part p = a.parts[k];
    bool ok = true;
    bool kept = false;
    switch (p) {
      case part::read:
      case part::apart:
      case part::unit:
        ok = qorv_test::same_bits(dirty_out[k], a.dirty[k]) && qorv_test::same_bits(clean_out[k], a.clean[k]);
        kept = true;
        break;
      case part::written:
      case part::output:
      case part::diag_im:
        if (!compared) break;
        if constexpr (std::is_integral_v<E>) {
          ok = dirty_out[k] == clean_out[k];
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
          os << "clean " << clean_out[k] << " dirty " << dirty_out[k] << " put " << a.dirty[k];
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

}  // namespace footprint

namespace footprint {

// A call's arrays (the element type's and the 64-bit ones: pivots) and the call itself on each memory model.
template <typename T, typename J = I>
struct call_case {
  std::string name;
  std::vector<array<T>> values;
  std::vector<array<J>> integers;
  // The call on USM (shared allocations holding the arrays, in the order above) and on buffers; a call that
  // has no buffer form leaves on_buffers empty. Each returns the info its computation_error carried, 0 without.
  std::function<I(sycl::queue&, const std::vector<T*>&, const std::vector<J*>&)> on_usm;
  std::function<I(sycl::queue&, std::vector<sycl::buffer<T>>&, std::vector<sycl::buffer<J>>&)> on_buffers;
  bool compared = true;  // whether written elements are compared at all (false: a result left unspecified)
};

// Where a run's operands live: shared USM, device USM (whose host copies the library makes with commands, where
// the host reaches shared memory itself) or buffers.
enum class model { shared, device, buffer };
inline const char* name_of(model m) { return m == model::shared ? "shared" : m == model::device ? "device" : "buffer"; }

template <typename E>
E* usm_copy(sycl::queue& q, bool device, const std::vector<E>& v) {
  const std::size_t count = std::max<std::size_t>(v.size(), 1);
  E* p = device ? sycl::malloc_device<E>(count, q) : sycl::malloc_shared<E>(count, q);
  q.memcpy(p, v.data(), v.size() * sizeof(E)).wait();
  return p;
}

// Runs c once on the given contents (clean or dirty) and returns what every array holds afterwards, and info.
template <typename T, typename J>
I run_once(sycl::queue& q, model mm, const call_case<T, J>& c, bool dirty,
           std::vector<std::vector<T>>& got_values, std::vector<std::vector<J>>& got_integers) {
  I info = 0;
  got_values.clear();
  got_integers.clear();
  for (const auto& a : c.values) got_values.push_back(dirty ? a.dirty : a.clean);
  for (const auto& a : c.integers) got_integers.push_back(dirty ? a.dirty : a.clean);
  if (mm != model::buffer) {
    const bool device = mm == model::device;
    std::vector<T*> vp;
    std::vector<J*> ip;
    std::vector<T*> handed;
    for (std::size_t k = 0; k < got_values.size(); ++k) {
      vp.push_back(usm_copy(q, device, got_values[k]));
      handed.push_back(vp.back() + c.values[k].lead);
    }
    for (const auto& v : got_integers) ip.push_back(usm_copy(q, device, v));
    info = c.on_usm(q, handed, ip);
    q.wait_and_throw();
    for (std::size_t k = 0; k < vp.size(); ++k) {
      q.memcpy(got_values[k].data(), vp[k], got_values[k].size() * sizeof(T)).wait();
      sycl::free(vp[k], q);
    }
    for (std::size_t k = 0; k < ip.size(); ++k) {
      q.memcpy(got_integers[k].data(), ip[k], got_integers[k].size() * sizeof(J)).wait();
      sycl::free(ip[k], q);
    }
  } else {
    std::vector<sycl::buffer<T>> vb;
    std::vector<sycl::buffer<J>> ib;
    for (auto& v : got_values) vb.emplace_back(v.data(), sycl::range<1>(v.size()));
    for (auto& v : got_integers) ib.emplace_back(v.data(), sycl::range<1>(v.size()));
    info = c.on_buffers(q, vb, ib);
    q.wait_and_throw();
  }  // the buffers write back as they go
  return info;
}

// Runs c clean and dirty on q and model mm and reports what the dirty run broke, as a test failure.
template <typename T, typename J>
void check(sycl::queue& q, model mm, const call_case<T, J>& c) {
  if (mm == model::buffer && !c.on_buffers) return;
  for (const auto& a : c.values)
    if (mm == model::buffer && a.lead != 0) return;
  SCOPED_TRACE(c.name + " " + name_of(mm) + (q.get_device().is_cpu() ? " cpu" : " gpu"));
  std::vector<std::vector<T>> clean_v, dirty_v;
  std::vector<std::vector<J>> clean_i, dirty_i;
  I clean_info = 0, dirty_info = 0;
  try {
    clean_info = run_once(q, mm, c, false, clean_v, clean_i);
    dirty_info = run_once(q, mm, c, true, dirty_v, dirty_i);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "threw: " << e.what();
    return;
  }
  EXPECT_EQ(clean_info, dirty_info);
  for (std::size_t k = 0; k < c.values.size(); ++k) {
    const std::string bad = compare(c.values[k], clean_v[k], dirty_v[k], c.compared);
    EXPECT_TRUE(bad.empty()) << bad;
  }
  for (std::size_t k = 0; k < c.integers.size(); ++k) {
    const std::string bad = compare(c.integers[k], clean_i[k], dirty_i[k]);
    EXPECT_TRUE(bad.empty()) << bad;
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
  for (const auto& a : c.integers) ip.push_back(usm_copy(q, false, a.dirty));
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
    pass(c.integers, ip, true);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    pass(c.values, vp, false);
    pass(c.integers, ip, false);
  }
  caller.join();
  for (T* p : vp) sycl::free(p, q);
  for (J* p : ip) sycl::free(p, q);
  return lost;
}

// A scratchpad of `size` elements followed by `room` the call may not write (and the layout's lead before it).
template <typename T>
array<T> scratchpad(I size, I room = 64) {
  const I lead = current.scratch_lead;
  array<T> s("scratchpad", lead + size + room);
  s.lead = lead;
  for (I k = 0; k < size; ++k) s.set(lead + k, part::scratch, T{});
  return s;
}

// Every case of a table on each memory model, then on shared memory with the marks written meanwhile.
template <typename T, typename J>
void check_all(sycl::queue& q, const std::vector<call_case<T, J>>& cases,
               std::initializer_list<model> models = {model::shared, model::device, model::buffer}) {
  for (const model mm : models)
    for (const auto& c : cases) check(q, mm, c);
  for (const auto& c : cases)
    EXPECT_EQ(marks_lost(q, c), 0) << c.name << (q.get_device().is_cpu() ? " cpu" : " gpu");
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
  std::vector<T> v = dominant<T>(n, n, seed);
  for (I j = 0; j < n; ++j)
    for (I i = 0; i < j; ++i) {
      if constexpr (tavrin::qorv::lapack::is_complex_v<T>)
        v[i + j * n] = std::conj(v[j + i * n]);
      else
        v[i + j * n] = v[j + i * n];
    }
  for (I i = 0; i < n; ++i) v[i + i * n] = T(std::real(v[i + i * n]));
  return v;
}

}  // namespace footprint
