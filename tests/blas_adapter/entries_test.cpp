// The exported BLAS-like entries against the host BLAS, in the variant that the environment chose
// for each of them when the process started. CTest runs this program once per setting (nothing
// set, all "reverse", all "driver", a mixture with unknown spellings), so every variant is chosen
// in a fresh process; the test reads the same variables to know which variant must have run, and
// tells the variants apart by what they leave in the out-event.
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack/internal_blas.hpp>

#include "../common/callable.hpp"
#include "../common/late_write.hpp"
#include "adapter_test.hpp"

namespace adapter_test {
namespace {

namespace internal = tavrin::qorv::lapack::internal;
using tavrin::qorv::lapack::precision_letter;

// ---- Which variant must run ---------------------------------------------------------------------

enum class variant { driver, reverse };

// Builds the name an entry's setting is read from: 'd' and "GEMM" give QORV_LAPACK_DGEMM_VARIANT.
std::string variable(char letter, const char* operation) {
  return std::string("QORV_LAPACK_") + static_cast<char>(std::toupper(letter)) + operation + "_VARIANT";
}

// The environment as the process found it, before any entry has read it: exactly "reverse" picks
// the host fallback of gemm, trmm and trsm; anything else, or nothing, the driver.
const std::map<std::string, variant> expected_variants = [] {
  // This runs during static initialization, before main starts a test, so a test that later
  // changes the environment does not alter the expectations.
  std::map<std::string, variant> choice;
  for (char p : {'s', 'd', 'c', 'z'})
    for (const char* op : {"GEMM", "TRMM", "TRSM", "TRSM_BATCH_STRIDED"}) {
      const char* value = std::getenv(variable(p, op).c_str());
      // The comparison is exact, so "Reverse" or an empty value counts as the driver.
      // TRSM_BATCH_STRIDED is expected to run the driver whatever its variable holds.
      const bool reverse =
          value != nullptr && std::strcmp(value, "reverse") == 0 && std::strcmp(op, "TRSM_BATCH_STRIDED") != 0;
      choice[variable(p, op)] = reverse ? variant::reverse : variant::driver;
    }
  return choice;
}();

template <typename T>
variant expected_variant(const char* operation) {
  // at() throws for a name that is not in the map, so a misspelt operation fails the test instead
  // of passing for one of the variants.
  return expected_variants.at(variable(precision_letter<T>, operation));
}

// Calls of entries so far in this process (the late-choice test needs a process without any).
std::atomic<int> entry_calls{0};

// Maps an element type to the four exported entries of its precision; a type without a
// specialization does not compile.
template <typename T>
struct entry;
// The count goes up before the call, so an entry that throws is counted too. A test that called
// the internal function directly would escape the count and mislead VariantChoice.
#define ADAPTER_TEST_FORWARD(name, target)               \
  template <typename... A>                               \
  static void name(A&&... args) {                        \
    ++entry_calls;                                       \
    internal::target(std::forward<A>(args)...);          \
  }
// gemm alone has the longer exported name; the other targets are the precision letter followed by
// the stem.
#define ADAPTER_TEST_ENTRY(p, T)                                          \
  template <>                                                             \
  struct entry<T> {                                                       \
    ADAPTER_TEST_FORWARD(gemm, qorv_blas_##p##gemm)                       \
    ADAPTER_TEST_FORWARD(trmm, p##trmm)                                   \
    ADAPTER_TEST_FORWARD(trsm, p##trsm)                                   \
    ADAPTER_TEST_FORWARD(trsm_batch_strided, p##trsm_batch_strided)       \
  };
ADAPTER_TEST_ENTRY(s, float)
ADAPTER_TEST_ENTRY(d, double)
ADAPTER_TEST_ENTRY(c, std::complex<float>)
ADAPTER_TEST_ENTRY(z, std::complex<double>)
#undef ADAPTER_TEST_ENTRY
#undef ADAPTER_TEST_FORWARD

// What each variant leaves in a non-null out-event that held `before`.
void expect_out_event(const sycl::event& got, const sycl::event& before, bool usm, variant v, const std::string& where) {
  // For each memory model the two variants leave different things behind: on USM a new event
  // against a null one, on buffers the old event against a new one. A call that ran the wrong
  // variant therefore fails here even when its numbers are right.
  if (usm && v == variant::driver) {
    EXPECT_TRUE(got != before && got != sycl::event()) << where << ": the USM driver hands back the GPU BLAS's event";
  } else if (usm) {
    EXPECT_TRUE(got == sycl::event()) << where << ": the USM host fallback hands back an already complete event";
  } else if (v == variant::driver) {
    EXPECT_TRUE(got == before) << where << ": the buffer driver leaves the out-event alone";
  } else {
    EXPECT_TRUE(got != before && got != sycl::event()) << where << ": the buffer host fallback hands back its marker";
  }
}

// Gives the out-event a real command's event as its starting value. With a null event as the
// start, "left alone" and "set to a null event" would look the same.
sycl::event some_event(sycl::queue& q) {
  return q.submit([](sycl::handler& h) { h.single_task([] {}); });
}

// ---- Byte offsets inside an element ---------------------------------------------------------------

// The host fallbacks take byte offsets literally, so their operands may start inside an element:
// the storage is moved up by `shift` bytes (into one more element; the bytes around it hold a
// pattern that must survive). The drivers take the element the byte offset falls in, so for them
// the storage stays where it is.
constexpr unsigned char pattern = 0xA5;

// The extra element leaves sizeof(T) spare bytes, so shift may be at most sizeof(T). For 10 floats
// and a shift of 1 the storage has 44 bytes: the data fills bytes 1 to 40, and byte 0 and bytes 41
// to 43 hold the pattern.
template <typename T>
images<T> shifted(const images<T>& data, std::size_t shift) {
  images<T> out;
  for (const auto& image : data) {
    std::vector<T> storage(image.size() + 1);
    unsigned char* bytes = reinterpret_cast<unsigned char*>(storage.data());
    // The pattern goes down first over the whole storage; the copy then replaces the part that
    // belongs to the image.
    std::memset(bytes, pattern, storage.size() * sizeof(T));
    std::memcpy(bytes + shift, image.data(), image.size() * sizeof(T));
    out.push_back(std::move(storage));
  }
  return out;
}

// Undoes shifted() with the same shift, so that expect_result can compare element by element
// against the images that were never moved, and checks the surrounding bytes on the way.
template <typename T>
images<T> unshifted(const images<T>& data, std::size_t shift, const std::string& where) {
  images<T> out;
  for (const auto& storage : data) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(storage.data());
    std::vector<T> image(storage.size() - 1);
    // The data may start at an address that is not aligned for T, so it is copied as bytes rather
    // than read through a T pointer.
    std::memcpy(image.data(), bytes + shift, image.size() * sizeof(T));
    for (std::size_t i = 0; i < storage.size() * sizeof(T); ++i)
      if ((i < shift || i >= shift + image.size() * sizeof(T)) && bytes[i] != pattern) {
        // The first changed byte of an operand is enough; the break keeps one overrun from
        // flooding the log.
        ADD_FAILURE() << where << ": byte " << i << " around the shifted operand changed";
        break;
      }
    out.push_back(std::move(image));
  }
  return out;
}

// ---- One case on both memory models ---------------------------------------------------------------

template <typename T>
using usm_entry_call = qorv_test::callable<void(sycl::queue&, const std::vector<T*>&, const std::vector<sycl::event>&,
                                          sycl::event*, const qorv_test::callable<i64(const shape&)>&)>;
// The counterpart of usm_entry_call for buffers. The last argument turns a shape into the byte
// offset to pass for that operand, shift included, so the cases need not know whether their
// storage was moved.
template <typename T>
using buffer_entry_call =
    qorv_test::callable<void(sycl::queue&, const std::vector<sycl::buffer<T, 1>*>&, const std::vector<sycl::event>&,
                       sycl::event*, const qorv_test::callable<i64(const shape&)>&)>;

// The case tables fill this by position: {0, true} is an unshifted call without an out-event,
// {shift, false} a shifted one with it.
struct options {
  std::size_t shift = 0;    // bytes added to every offset
  bool null_event = false;  // no out-event
};

// The oracle on host copies; then the entry on the default queue, on USM and on buffers. The call
// receives the byte offset of each operand. A USM driver must start after its dependencies and
// not before; a USM host fallback must have finished when it returns; a buffer entry must not wait
// for its dependencies (it is given one that is held back until it returns).
template <typename T>
void check_entry(const std::string& what, variant v, const images<T>& initial, std::size_t output,
                 const std::vector<bool>& written, i64 inner, const qorv_test::callable<void(std::vector<T*>)>& reference,
                 const usm_entry_call<T>& on_usm, const buffer_entry_call<T>& on_buffers, options opt = {}) {
  // The oracle works in place on its own copy. It gets pointers to the start of each image and
  // adds the element offsets itself, and it sees the operands unshifted in either variant.
  images<T> expected = initial;
  reference(pointers(expected));
  // Only the fallback gets moved storage. A driver is given the same odd byte offset over unmoved
  // storage: with doubles, offset 2 and shift 7 that is byte 23, which falls in element 23 / 8 =
  // 2, the intended one.
  const bool moved = v == variant::reverse && opt.shift != 0;
  const images<T> stored = moved ? shifted(initial, opt.shift) : initial;
  const auto offset = [&](const shape& s) { return static_cast<i64>(s.offset * sizeof(T) + opt.shift); };
  sycl::queue q;
  // One event serves both runs below, since each of them resets its out-event to it before
  // calling.
  const sycl::event before = some_event(q);

  const images<T> usm_result = run_usm<T>(
      q, stored,
      [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
        // The reset lets expect_out_event see whether the entry wrote the out-event at all.
        sycl::event out = before;
        on_usm(q, p, deps, opt.null_event ? nullptr : &out, offset);
        // Without an out-event, the null event returned here makes a deferred run wait for the
        // whole queue before it reads the results.
        if (opt.null_event) return sycl::event();
        expect_out_event(out, before, true, v, what + " on USM");
        return out;
      },
      v == variant::driver ? usm_timing::deferred : usm_timing::synchronous);
  // Moved results are brought back to the original layout first; the written mask and the guard
  // checks count in unshifted elements.
  expect_result(moved ? unshifted(usm_result, opt.shift, what + " on USM") : usm_result, initial, expected, output,
                written, inner, what + " on USM");

  // run_buffers works on its own copy of the storage, so the USM run and this one start from the
  // same values.
  const images<T> buffer_result =
      run_buffers<T>(q, stored,
                     [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& b, const std::vector<sycl::event>& deps) {
                       sycl::event out = before;
                       on_buffers(q, b, deps, opt.null_event ? nullptr : &out, offset);
                       if (!opt.null_event) expect_out_event(out, before, false, v, what + " on buffers");
                     });
  expect_result(moved ? unshifted(buffer_result, opt.shift, what + " on buffers") : buffer_result, initial, expected,
                output, written, inner, what + " on buffers");
}

// A column-major operand with guards. For 3 x 2 with pad 2, offset 2 and tail 3, ld is 5, the
// footprint 5 + 3 = 8 and the storage 2 + 8 + 3 = 13 elements. With no rows, ld is still 1 + pad,
// since BLAS requires at least 1.
shape matrix(i64 rows, i64 cols, i64 pad, i64 offset, i64 tail = 3) {
  shape s{rows, cols, ld_for(rows, pad), offset};
  s.tail = tail;
  return s;
}

// Marks just the unusual calls in a failure message; default options add nothing.
std::string tag(const options& opt) {
  return (opt.shift != 0 ? " shift=" + std::to_string(opt.shift) : std::string()) +
         (opt.null_event ? " no out-event" : "");
}

// Carries no state: each test builds its own queue and operands, so the types and tests do not
// depend on one another.
template <typename T>
class Entries : public ::testing::Test {};
TYPED_TEST_SUITE(Entries, element_types);

// ---- gemm ----------------------------------------------------------------------------------------

struct gemm_case {
  // m, n and k describe the operation, not the storage: the test derives the stored shapes of A
  // and B from them and from ta and tb.
  QORV_TRANSPOSE ta, tb;
  i64 m, n, k;
  // pad widens the leading dimensions (B gets one more) and tail is the number of guard elements
  // after each operand.
  i64 pad, tail;
  bool zero_beta;
  options opt;
};

template <typename T>
std::vector<gemm_case> gemm_cases() {
  std::vector<gemm_case> cases;
  const std::array<QORV_TRANSPOSE, 3> all{QORV_NOTRANS, QORV_TRANS, QORV_CONJTRANS};
  // All nine pairs of transpositions use m=3, n=2, k=4. As the sizes differ, an operand read in
  // the wrong orientation has the wrong shape.
  for (QORV_TRANSPOSE ta : all)
    for (QORV_TRANSPOSE tb : all) cases.push_back({ta, tb, 3, 2, 4, 2, 3, false, {}});
  // The sizes with a zero in m or n leave nothing to write, so every element must come back
  // unchanged. With k = 0 the product is empty but C is still scaled by beta, and the result is
  // compared as usual.
  for (const auto& [m, n, k] : std::vector<std::array<i64, 3>>{{0, 2, 3}, {2, 0, 3}, {2, 3, 0}, {1, 1, 1}, {5, 3, 2}})
    cases.push_back({QORV_NOTRANS, QORV_TRANS, m, n, k, 1, 3, false, {}});
  cases.push_back({QORV_CONJTRANS, QORV_NOTRANS, 3, 3, 2, 0, 0, false, {}});  // storage ends with each footprint
  // With beta zero the old contents of C must not show in the result.
  cases.push_back({QORV_TRANS, QORV_NOTRANS, 2, 3, 4, 2, 3, true, {}});
  cases.push_back({QORV_NOTRANS, QORV_NOTRANS, 2, 2, 3, 1, 3, false, {0, true}});
  // These are the smallest and the largest shift that stay inside an element. For float they are 1
  // and 3, for std::complex<double> 1 and 15.
  for (std::size_t shift : {std::size_t{1}, sizeof(T) - 1})
    cases.push_back({QORV_TRANS, QORV_CONJTRANS, 3, 2, 4, 1, 3, false, {shift, false}});
  return cases;
}

TYPED_TEST(Entries, Gemm) {
  using T = TypeParam;
  const variant v = expected_variant<T>("GEMM");
  const T alpha = make_value<T>(0.75, -0.5);
  // Fixed seeds make a failure repeatable; moving on by three per case gives every operand its own
  // values.
  unsigned seed = 1;
  for (const gemm_case& c : gemm_cases<T>()) {
    const T beta = c.zero_beta ? T(0) : make_value<T>(-1.25, 0.25);
    // The host BLAS takes character codes where the entries take the enums, so both forms are kept
    // and must describe the same case.
    const char ta = c.ta == QORV_NOTRANS ? 'N' : c.ta == QORV_TRANS ? 'T' : 'C';
    const char tb = c.tb == QORV_NOTRANS ? 'N' : c.tb == QORV_TRANS ? 'T' : 'C';
    // The stored shape is swapped when the operand is transposed: for m=3, k=4 an 'N' case stores
    // A as 3 x 4, the others as 4 x 3. The three operands also start at different offsets, so one
    // operand's offset used for another shows up.
    const shape a = matrix(ta == 'N' ? c.m : c.k, ta == 'N' ? c.k : c.m, c.pad, 2, c.tail);
    const shape b = matrix(tb == 'N' ? c.k : c.n, tb == 'N' ? c.n : c.k, c.pad + 1, 0, c.tail);
    const shape cs = matrix(c.m, c.n, c.pad, 1, c.tail);
    const images<T> initial{random_storage<T>(a, seed), random_storage<T>(b, seed + 1), random_storage<T>(cs, seed + 2)};
    seed += 3;
    // The output is operand 2, and k is the length of the inner products, which sets the
    // tolerance: k = 4 allows 8 * 5 = 40 eps times the largest expected magnitude.
    check_entry<T>(
        std::string("gemm(") + ta + tb + ", m=" + std::to_string(c.m) + " n=" + std::to_string(c.n) +
            " k=" + std::to_string(c.k) + (c.zero_beta ? " beta=0" : "") + tag(c.opt) + ")",
        v, initial, 2, cs.matrices(), c.k,
        [&](std::vector<T*> p) {
          // Arguments go by address, as in the Fortran interface, and the trailing ones are the
          // lengths of the two character arguments. Offsets are added in elements here.
          host<T>::gemm(&ta, &tb, &c.m, &c.n, &c.k, &alpha, p[0] + a.offset, &a.ld, p[1] + b.offset, &b.ld, &beta,
                        p[2] + cs.offset, &cs.ld, 1, 1);
        },
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps, sycl::event* out,
            const auto& offset) {
          // The entry takes its offsets in bytes but its leading dimensions in elements.
          entry<T>::gemm(q, deps, out, c.ta, c.tb, c.m, c.n, c.k, alpha, p[0], offset(a), a.ld, p[1], offset(b), b.ld,
                         beta, p[2], offset(cs), cs.ld);
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& bufs, const std::vector<sycl::event>& deps,
            sycl::event* out, const auto& offset) {
          entry<T>::gemm(q, deps, out, c.ta, c.tb, c.m, c.n, c.k, alpha, *bufs[0], offset(a), a.ld, *bufs[1],
                         offset(b), b.ld, beta, *bufs[2], offset(cs), cs.ld);
        },
        c.opt);
  }
}

// ---- trmm and trsm -------------------------------------------------------------------------------

struct trxm_case {
  // m and n are the sizes of B, which the operation overwrites; the triangular A has order m on
  // the left side and n on the right.
  QORV_SIDE side;
  QORV_UPLO uplo;
  QORV_TRANSPOSE trans;
  QORV_DIAG diag;
  i64 m, n;
  i64 pad, tail;
  options opt;
};

template <typename T>
std::vector<trxm_case> trxm_cases() {
  std::vector<trxm_case> cases;
  // Every combination of side, triangle, transposition and diagonal: 2 * 2 * 3 * 2 = 24 cases. B
  // is 3 x 2, so A has order 3 on the left and 2 on the right, and a confused side changes the
  // order.
  for (QORV_SIDE s : {QORV_LEFT, QORV_RIGHT})
    for (QORV_UPLO u : {QORV_UPPER, QORV_LOWER})
      for (QORV_TRANSPOSE t : {QORV_NOTRANS, QORV_TRANS, QORV_CONJTRANS})
        for (QORV_DIAG d : {QORV_NONUNIT, QORV_UNIT}) cases.push_back({s, u, t, d, 3, 2, 1, 3, {}});
  // Each size runs on both sides, so an empty B comes once with an empty A and once with an A of
  // order 2.
  for (const auto& [m, n] : std::vector<std::array<i64, 2>>{{0, 2}, {2, 0}, {1, 1}, {4, 2}})
    for (QORV_SIDE s : {QORV_LEFT, QORV_RIGHT})
      cases.push_back({s, QORV_LOWER, QORV_CONJTRANS, QORV_NONUNIT, m, n, 2, 3, {}});
  cases.push_back({QORV_RIGHT, QORV_UPPER, QORV_TRANS, QORV_UNIT, 4, 2, 0, 0, {}});  // storage ends with each footprint
  // The null out-event case has to work in both variants; there the results alone are checked, not
  // the event.
  cases.push_back({QORV_LEFT, QORV_UPPER, QORV_NOTRANS, QORV_NONUNIT, 2, 3, 1, 3, {0, true}});
  for (std::size_t shift : {std::size_t{1}, sizeof(T) - 1})
    cases.push_back({QORV_RIGHT, QORV_LOWER, QORV_NOTRANS, QORV_UNIT, 3, 3, 1, 3, {shift, false}});
  return cases;
}

// The letters are unique only within one argument: 'L' is left for the side but lower for the
// triangle, and 'U' is upper or unit. Their position in the call and in the message tells them
// apart.
char letter_of(QORV_SIDE s) { return s == QORV_LEFT ? 'L' : 'R'; }
char letter_of(QORV_UPLO u) { return u == QORV_UPPER ? 'U' : 'L'; }
char letter_of(QORV_TRANSPOSE t) { return t == QORV_NOTRANS ? 'N' : t == QORV_TRANS ? 'T' : 'C'; }
char letter_of(QORV_DIAG d) { return d == QORV_NONUNIT ? 'N' : 'U'; }

// Both operations share one signature and one table of cases, so Solve picks just the environment
// variable, the oracle and the entry.
template <typename T, bool Solve>
void check_trxm_entry() {
  const variant v = expected_variant<T>(Solve ? "TRSM" : "TRMM");
  const T alpha = make_value<T>(1.25, 0.5);
  // Separate starting seeds give the solve and the product different operands.
  unsigned seed = Solve ? 200 : 300;
  for (const trxm_case& c : trxm_cases<T>()) {
    const char sd = letter_of(c.side), ul = letter_of(c.uplo), tr = letter_of(c.trans), dg = letter_of(c.diag);
    const i64 order = sd == 'L' ? c.m : c.n;
    const shape a = matrix(order, order, c.pad, 1, c.tail);
    const shape b = matrix(c.m, c.n, c.pad + 1, 2, c.tail);
    images<T> initial{random_storage<T>(a, seed), random_storage<T>(b, seed + 1)};
    seed += 2;
    // This has to come before check_entry, so that the oracle and the entry both see the
    // strengthened A. For order 3 the real part of each diagonal entry becomes at least -1 + 5 =
    // 4, while the two other entries of a row have magnitude at most 1.42 each. Cases with a unit
    // diagonal do not read these values.
    strengthen_diagonal(initial[0], a);
    // B is operand 1 and the sole one that may change; its elements outside the matrix, and all of
    // A, must come back bit for bit. The order of A takes the place of k in the tolerance.
    check_entry<T>(
        std::string(Solve ? "trsm(" : "trmm(") + sd + ul + tr + dg + ", m=" + std::to_string(c.m) +
            " n=" + std::to_string(c.n) + tag(c.opt) + ")",
        v, initial, 1, b.matrices(), order,
        [&](std::vector<T*> p) {
          (Solve ? host<T>::trsm : host<T>::trmm)(&sd, &ul, &tr, &dg, &c.m, &c.n, &alpha, p[0] + a.offset, &a.ld,
                                                  p[1] + b.offset, &b.ld, 1, 1, 1, 1);
        },
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps, sycl::event* out,
            const auto& offset) {
          // Both operations take the same arguments in the same order, with the offsets in bytes.
          if constexpr (Solve)
            entry<T>::trsm(q, deps, out, c.side, c.uplo, c.trans, c.diag, c.m, c.n, alpha, p[0], offset(a), a.ld,
                           p[1], offset(b), b.ld);
          else
            entry<T>::trmm(q, deps, out, c.side, c.uplo, c.trans, c.diag, c.m, c.n, alpha, p[0], offset(a), a.ld,
                           p[1], offset(b), b.ld);
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& bufs, const std::vector<sycl::event>& deps,
            sycl::event* out, const auto& offset) {
          if constexpr (Solve)
            entry<T>::trsm(q, deps, out, c.side, c.uplo, c.trans, c.diag, c.m, c.n, alpha, *bufs[0], offset(a), a.ld,
                           *bufs[1], offset(b), b.ld);
          else
            entry<T>::trmm(q, deps, out, c.side, c.uplo, c.trans, c.diag, c.m, c.n, alpha, *bufs[0], offset(a), a.ld,
                           *bufs[1], offset(b), b.ld);
        },
        c.opt);
  }
}

// The template argument decides which of the two variables is consulted, so a process may run the
// solve in one variant and the product in the other.
TYPED_TEST(Entries, Trsm) { check_trxm_entry<TypeParam, true>(); }
TYPED_TEST(Entries, Trmm) { check_trxm_entry<TypeParam, false>(); }

// ---- trsm_batch_strided (driver only) -------------------------------------------------------------

TYPED_TEST(Entries, TrsmBatchStrided) {
  using T = TypeParam;
  const variant v = expected_variant<T>("TRSM_BATCH_STRIDED");
  // The expected map holds no other value for this operation, so it runs the driver even in a
  // process where everything is set to "reverse".
  ASSERT_EQ(v, variant::driver);
  const T alpha = make_value<T>(-0.5, 0.75);
  // The batch adds a count and strides to a trxm_case; the strides are derived from the footprints
  // in the loop below.
  struct batch_case {
    QORV_SIDE side;
    QORV_UPLO uplo;
    QORV_TRANSPOSE trans;
    QORV_DIAG diag;
    i64 m, n, batch;
    bool shared_a;  // stride_a 0: one A for every solve
    options opt;
  };
  // Besides ordinary batches the table has a single 1 x 1 solve, an empty batch and a batch of
  // solves with no rows. In the last two the written mask is empty, so any changed element is a
  // failure.
  const std::vector<batch_case> cases{
      {QORV_LEFT, QORV_LOWER, QORV_NOTRANS, QORV_NONUNIT, 3, 2, 3, false, {}},
      {QORV_RIGHT, QORV_UPPER, QORV_CONJTRANS, QORV_UNIT, 2, 3, 3, true, {}},
      {QORV_LEFT, QORV_UPPER, QORV_TRANS, QORV_NONUNIT, 1, 1, 1, false, {}},
      {QORV_RIGHT, QORV_LOWER, QORV_NOTRANS, QORV_NONUNIT, 2, 2, 0, false, {}},
      {QORV_LEFT, QORV_LOWER, QORV_TRANS, QORV_UNIT, 0, 2, 2, false, {}},
      {QORV_LEFT, QORV_UPPER, QORV_NOTRANS, QORV_NONUNIT, 2, 2, 2, false, {0, true}},
      {QORV_RIGHT, QORV_UPPER, QORV_NOTRANS, QORV_NONUNIT, 3, 2, 2, false, {sizeof(T) - 1, false}}};
  unsigned seed = 400;
  for (const batch_case& c : cases) {
    const char sd = letter_of(c.side), ul = letter_of(c.uplo), tr = letter_of(c.trans), dg = letter_of(c.diag);
    const i64 order = sd == 'L' ? c.m : c.n;
    shape a = matrix(order, order, 1, 2), b = matrix(c.m, c.n, 2, 1);
    // Consecutive matrices are one guard element apart in A and two in B. For the first case A is
    // 3 x 3 with ld 4, so its footprint is 11 and its stride 12; B is 3 x 2 with ld 5, footprint 8
    // and stride 10.
    a.stride = c.shared_a ? 0 : a.footprint() + 1;
    b.stride = b.footprint() + 2;
    // The counts size the storage and the mask for the whole batch. For a batch of 0 just the
    // offset and the tail remain: 5 elements for A and 4 for B.
    a.count = b.count = c.batch;
    images<T> initial{random_storage<T>(a, seed), random_storage<T>(b, seed + 1)};
    seed += 2;
    // With a shared A the stride is 0, so the same diagonal is raised once per solve. The oracle
    // and the entry still read the same values, as this happens before either runs.
    strengthen_diagonal(initial[0], a);
    check_entry<T>(
        std::string("trsm_batch_strided(") + sd + ul + tr + dg + ", batch=" + std::to_string(c.batch) + tag(c.opt) +
            ")",
        v, initial, 1, b.matrices(), order,
        [&](std::vector<T*> p) {
          // The oracle has no batched call here: it solves one system at a time, stepping by the
          // same strides, and with stride 0 reads the same A each time.
          for (i64 l = 0; l < c.batch; ++l)
            host<T>::trsm(&sd, &ul, &tr, &dg, &c.m, &c.n, &alpha, p[0] + a.offset + l * a.stride, &a.ld,
                          p[1] + b.offset + l * b.stride, &b.ld, 1, 1, 1, 1);
        },
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps, sycl::event* out,
            const auto& offset) {
          // The strides count elements, like the leading dimensions; the offsets alone are in
          // bytes.
          entry<T>::trsm_batch_strided(q, deps, out, c.side, c.uplo, c.trans, c.diag, c.m, c.n, alpha, p[0], offset(a),
                                       a.ld, a.stride, p[1], offset(b), b.ld, b.stride, c.batch, i64{-7});
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& bufs, const std::vector<sycl::event>& deps,
            sycl::event* out, const auto& offset) {
          entry<T>::trsm_batch_strided(q, deps, out, c.side, c.uplo, c.trans, c.diag, c.m, c.n, alpha, *bufs[0],
                                       offset(a), a.ld, a.stride, *bufs[1], offset(b), b.ld, b.stride, c.batch,
                                       i64{-7});
        },
        c.opt);
  }
}

// ---- Ordering on an in-order queue ------------------------------------------------------------------

// Called with no dependencies on an in-order queue, each entry starts after the work submitted before it,
// which here writes the operands late into shared memory, with gaps between their columns (which the host
// fallback copies on the calling thread): the output (the last operand) equals that of a call on the
// written values.
TYPED_TEST(Entries, UsmCallsOnAnInOrderQueueStartAfterEarlierWork) {
  using T = TypeParam;
  const i64 m = 6;
  // With pad 2 the leading dimension is 8, which makes the gaps between the columns; without
  // offset or tail the storage is 5 * 8 + 6 = 46 elements.
  const shape s = matrix(m, m, 2, 0, 0);
  const T x = make_value<T>(0.75, -0.5);
  // One shape and one set of values serve all operations; those with two operands leave the third
  // image unused.
  images<T> initial{random_storage<T>(s, 950), random_storage<T>(s, 951), random_storage<T>(s, 952)};
  strengthen_diagonal(initial[0], s);
  const std::vector<T> zeros(s.size(), T(0));
  // The empty list is the point of the test: the order of the queue is all that tells the entry to
  // wait.
  const std::vector<sycl::event> none;
  for (const char* op : {"gemm", "trmm", "trsm"})
    for (qorv_test::device_kind d : qorv_test::both_devices) {
      SCOPED_TRACE(::testing::Message() << op << " on " << qorv_test::name_of(d));
      sycl::queue q = qorv_test::in_order_queue(d);
      // gemm has three operands, the others two.
      const std::size_t count = op[0] == 'g' ? 3 : 2;
      // Runs one call on fresh operands and returns its output storage. late is passed on to
      // place(), so the two runs differ just in how the operands receive their values.
      auto output = [&](bool late) {
        std::vector<T*> p;
        for (std::size_t i = 0; i < count; ++i) {
          p.push_back(sycl::malloc_shared<T>(s.size(), q));
          qorv_test::place(q, p[i], initial[i], zeros, late);
        }
        if (op[0] == 'g')
          entry<T>::gemm(q, none, nullptr, QORV_NOTRANS, QORV_NOTRANS, m, m, m, x, p[0], i64{0}, s.ld, p[1], i64{0},
                         s.ld, x, p[2], i64{0}, s.ld);
        else if (op[3] == 'm')
          entry<T>::trmm(q, none, nullptr, QORV_LEFT, QORV_UPPER, QORV_NOTRANS, QORV_NONUNIT, m, m, x, p[0], i64{0},
                         s.ld, p[1], i64{0}, s.ld);
        else
          entry<T>::trsm(q, none, nullptr, QORV_LEFT, QORV_UPPER, QORV_NOTRANS, QORV_NONUNIT, m, m, x, p[0], i64{0},
                         s.ld, p[1], i64{0}, s.ld);
        // The calls pass no out-event, so the queue is the thing to wait for before the host reads
        // or frees the shared memory.
        q.wait();
        // The last operand is the output in each case, C for gemm and B otherwise. It is copied
        // out whole, gaps included, before the memory is released.
        std::vector<T> out(p.back(), p.back() + s.size());
        for (T* a : p) sycl::free(a, q);
        return out;
      };
      // The comparison is bitwise, without a tolerance, because both runs make the same call on
      // the same values on the same device.
      const std::vector<T> late = output(true), at_once = output(false);
      // Counting the differences gives one failure per operation and device instead of one per
      // element.
      long differ = 0;
      for (std::size_t i = 0; i < late.size(); ++i) differ += !same_bits(late[i], at_once[i]);
      EXPECT_EQ(differ, 0);
    }
}

// ---- Failures of the host fallback ----------------------------------------------------------------

// One gemm, trmm and trsm call of each memory model on fresh 2 x 2 operands; `call` runs the entry
// and may throw.
template <typename T>
struct small_problem {
  // Here ld is 3 and the offset 1, so each storage has 1 + 5 + 3 = 9 elements. The shape must stay
  // declared before the images, whose initializers use it.
  shape s = matrix(2, 2, 1, 1);
  // A, B and C in this order; trmm and trsm use the first two, with B as the output.
  images<T> initial{random_storage<T>(s, 900), random_storage<T>(s, 901), random_storage<T>(s, 902)};
  T x = make_value<T>(0.5, 0.25);

  // Takes an array of pointers, so the data() of a vector fits, and in the buffer overload a plain
  // array as well.
  void gemm(sycl::queue& q, const std::vector<sycl::event>& deps, sycl::event* out, T* const* p) const {
    entry<T>::gemm(q, deps, out, QORV_NOTRANS, QORV_NOTRANS, i64{2}, i64{2}, i64{2}, x, p[0], bytes(), s.ld, p[1],
                   bytes(), s.ld, x, p[2], bytes(), s.ld);
  }
  void gemm(sycl::queue& q, const std::vector<sycl::event>& deps, sycl::event* out,
            sycl::buffer<T, 1>* const* b) const {
    entry<T>::gemm(q, deps, out, QORV_NOTRANS, QORV_NOTRANS, i64{2}, i64{2}, i64{2}, x, *b[0], bytes(), s.ld, *b[1],
                   bytes(), s.ld, x, *b[2], bytes(), s.ld);
  }
  // M is a USM pointer or a buffer. Passing a buffer by value is enough, because SYCL buffers have
  // reference semantics and the copy stands for the same data. The unit diagonal means a solve
  // does not divide by a random diagonal entry.
  template <typename M>
  void trxm(bool solve, sycl::queue& q, const std::vector<sycl::event>& deps, sycl::event* out, M a, M b) const {
    if (solve)
      entry<T>::trsm(q, deps, out, QORV_LEFT, QORV_UPPER, QORV_NOTRANS, QORV_UNIT, i64{2}, i64{2}, x, a, bytes(),
                     s.ld, b, bytes(), s.ld);
    else
      entry<T>::trmm(q, deps, out, QORV_LEFT, QORV_UPPER, QORV_NOTRANS, QORV_UNIT, i64{2}, i64{2}, x, a, bytes(),
                     s.ld, b, bytes(), s.ld);
  }
  // The offset as the entries take it: one element, so 8 bytes for double.
  i64 bytes() const { return static_cast<i64>(s.offset * sizeof(T)); }
};

// Without its staging block the host fallback reports host_bad_alloc and touches no operand; the
// driver needs no host memory.
TYPED_TEST(Entries, HostMemoryFailure) {
  using T = TypeParam;
  const small_problem<T> problem;
  for (const char* op : {"GEMM", "TRMM", "TRSM"}) {
    const variant v = expected_variant<T>(op);
    // The exported name that the exception text must contain, for example qorv_blas_dgemm but
    // dtrmm.
    const std::string name = (op[0] == 'G' ? "qorv_blas_" : "") + std::string(1, precision_letter<T>) +
                             (op[0] == 'G' ? "gemm" : op[2] == 'M' ? "trmm" : "trsm");
    // Runs one entry with the next host allocation set to fail. The fallback must throw, while the
    // driver must get through with the failure still armed.
    const auto run = [&](const qorv_test::callable<void()>& call) {
      qorv_core_test_fail_next_mallocs(1);
      if (v == variant::reverse) {
        try {
          call();
          ADD_FAILURE() << name << " reported success without host memory";
        } catch (const tavrin::qorv::host_bad_alloc& e) {
          EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
      } else {
        call();
      }
      // A driver that allocated nothing has not used up the failure; unless it is taken back, it
      // would hit a later allocation.
      qorv_core_test_fail_next_mallocs(0);
    };
    sycl::queue q;
    const sycl::event before = some_event(q);
    // upload() waits for its copies, so the calls below need no dependencies, and it runs before
    // the failure is armed.
    std::vector<T*> device = upload(q, problem.initial);
    sycl::event out = before;
    run([&] {
      if (op[0] == 'G')
        problem.gemm(q, {}, &out, device.data());
      else
        problem.trxm(op[2] == 'S', q, {}, &out, device[0], device[1]);
    });
    // A driver call may still be running here, so the queue is drained before the operands are
    // read and freed.
    q.wait();
    const images<T> after = download(q, problem.initial, device, {});
    // These checks apply to the fallback alone; a driver has succeeded and has rightly changed its
    // output.
    if (v == variant::reverse) {
      EXPECT_TRUE(after == problem.initial) << name << " on USM changed an operand";
      EXPECT_TRUE(out == before) << name << " on USM set its out-event";
    }
    for (T* p : device) sycl::free(p, q);

    // The buffers get their own copy of the images, so the USM part cannot influence this one.
    images<T> data = problem.initial;
    {
      // The inner scope matters: destroying the buffers waits for the work on them and writes the
      // data back, so data is compared only after the closing brace.
      image_buffers<T> buffers(data);
      std::vector<sycl::buffer<T, 1>*>& bufs = buffers.pointers;
      out = before;
      run([&] {
        if (op[0] == 'G')
          problem.gemm(q, {}, &out, bufs.data());
        else
          problem.trxm(op[2] == 'S', q, {}, &out, *bufs[0], *bufs[1]);
      });
    }
    if (v == variant::reverse) {
      EXPECT_TRUE(data == problem.initial) << name << " on buffers changed an operand";
      EXPECT_TRUE(out == before) << name << " on buffers set its out-event";
    }
  }
}

// An asynchronous error that reaches the queue while the host fallback copies its operands is
// raised from the call (through the queue's handler), never followed by a report of success: on
// USM the operands come from a command that failed; on buffers the last writer of the output
// failed.
TYPED_TEST(Entries, AsynchronousErrorIsRaised) {
  using T = TypeParam;
  const small_problem<T> problem;
  // A type of its own, so that no error from the runtime or from the entry can satisfy
  // EXPECT_THROW by accident.
  struct lost_data : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  // Rethrowing from the handler carries the asynchronous error into the thread that triggered its
  // delivery, here the one inside the entry's call. The first error leaves the loop.
  const sycl::async_handler rethrow = [](sycl::exception_list errors) {
    for (const std::exception_ptr& e : errors) std::rethrow_exception(e);
  };
  bool any = false;
  for (const char* op : {"GEMM", "TRMM", "TRSM"}) {
    // The drivers do not copy operands on the host, so the test covers just the operations set to
    // "reverse".
    if (expected_variant<T>(op) != variant::reverse) continue;
    any = true;
    // The index of the operand that is written: C for gemm, B for the others.
    const std::size_t output = op[0] == 'G' ? 2 : 1;
    // A fresh queue for each operation keeps an error of one from reaching the next.
    sycl::queue q{sycl::device{sycl::default_selector_v}, rethrow};
    const sycl::event before = some_event(q);

    std::vector<T*> device = upload(q, problem.initial);
    // The operands are already in place, and this failing task serves as a dependency alone. So
    // the device memory still holds the initial values and can be compared after the call.
    const sycl::event failed = q.submit([](sycl::handler& h) { h.host_task([] { throw lost_data("upload"); }); });
    sycl::event out = before;
    EXPECT_THROW(op[0] == 'G' ? problem.gemm(q, {failed}, &out, device.data())
                              : problem.trxm(op[2] == 'S', q, {failed}, &out, device[0], device[1]),
                 lost_data)
        << op << " on USM";
    // An untouched out-event and unchanged operands show that the call gave up before it stored
    // anything.
    EXPECT_TRUE(out == before) << op << " on USM set its out-event";
    EXPECT_TRUE(download(q, problem.initial, device, {}) == problem.initial) << op << " on USM changed an operand";
    for (T* p : device) sycl::free(p, q);

    images<T> data = problem.initial;
    {
      image_buffers<T> buffers(data);
      std::vector<sycl::buffer<T, 1>*>& bufs = buffers.pointers;
      // The accessor makes this task the last writer of the output, so the entry's own access to
      // that buffer has to follow it. No dependency is passed below; the failure reaches the call
      // through the buffer.
      q.submit([&](sycl::handler& h) {
        sycl::accessor acc(*bufs[output], h, sycl::write_only);
        h.host_task([acc] { throw lost_data("update"); });
      });
      out = before;
      EXPECT_THROW(op[0] == 'G' ? problem.gemm(q, {}, &out, bufs.data())
                                : problem.trxm(op[2] == 'S', q, {}, &out, *bufs[0], *bufs[1]),
                   lost_data)
          << op << " on buffers";
      EXPECT_TRUE(out == before) << op << " on buffers set its out-event";
    }
  }
  // The skip is reported when no operation of this type uses the fallback; one that does is enough
  // for the test to count.
  if (!any) GTEST_SKIP() << "no host fallback selected for this type in this process";
}

}  // namespace

// ---- The choice is made once per entry -------------------------------------------------------------

// Needs a process in which no entry has run yet and the variables of dgemm are unset: CTest runs it
// alone. The buffer entry decides on its first call and keeps its choice when the variable
// changes; the USM entry, called first after the change, follows the new value.
TEST(VariantChoice, IsMadeOnEachEntrysFirstCall) {
  // A choice that has already been made cannot be undone within the process, so after any earlier
  // call of an entry the first call could not be observed.
  if (entry_calls.load() != 0 || std::getenv("QORV_LAPACK_DGEMM_VARIANT") != nullptr)
    GTEST_SKIP() << "needs a fresh process without QORV_LAPACK_DGEMM_VARIANT";
  // The type is fixed to double because the test changes the variable of dgemm alone.
  const small_problem<double> problem;
  images<double> data = problem.initial;
  sycl::queue q;
  const sycl::event before = some_event(q);
  sycl::event out;
  {
    // The buffers live in an inner scope, so their work on data has ended before the USM part
    // begins.
    sycl::buffer<double, 1> a(data[0].data(), sycl::range<1>(data[0].size()));
    sycl::buffer<double, 1> b(data[1].data(), sycl::range<1>(data[1].size()));
    sycl::buffer<double, 1> c(data[2].data(), sycl::range<1>(data[2].size()));
    sycl::buffer<double, 1>* bufs[] = {&a, &b, &c};
    out = before;
    problem.gemm(q, {}, &out, bufs);
    expect_out_event(out, before, false, variant::driver, "first buffer call");
    // The last argument lets setenv replace an existing value. From here on the environment asks
    // for the fallback, yet the second buffer call must still leave its out-event alone, as the
    // driver does.
    ASSERT_EQ(setenv("QORV_LAPACK_DGEMM_VARIANT", "reverse", 1), 0);
    out = before;
    problem.gemm(q, {}, &out, bufs);
    expect_out_event(out, before, false, variant::driver, "buffer call after the change");
  }
  // The USM entry has not been called so far, so its choice is still open although the buffer
  // entry has made its own.
  std::vector<double*> device = upload(q, problem.initial);
  out = before;
  problem.gemm(q, {}, &out, device.data());
  expect_out_event(out, before, true, variant::reverse, "first USM call after the change");
  // Now the reverse direction: with the variable gone a new choice would be the driver, so a null
  // out-event shows that the first choice was kept.
  ASSERT_EQ(unsetenv("QORV_LAPACK_DGEMM_VARIANT"), 0);
  out = before;
  problem.gemm(q, {}, &out, device.data());
  expect_out_event(out, before, true, variant::reverse, "USM call after the variable is gone");
  q.wait();
  for (double* p : device) sycl::free(p, q);
}

}  // namespace adapter_test
