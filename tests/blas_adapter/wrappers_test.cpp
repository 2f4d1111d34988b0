// The internal GPU BLAS wrappers against the host BLAS: every spelling of every option letter,
// sizes 0 and 1, leading dimensions above the row count and element offsets, on USM and on buffers
// of the emulated GPU; and a CPU device, on which the wrappers touch nothing.
#include <array>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <string>
#include <stdexcept>
#include <vector>

#include <qorv/blas_wrappers.hpp>
#include <qorv/device_blas.hpp>
#include <qorv/operand.hpp>
#include <tavrin/qorv/exceptions.hpp>

#include "../common/callable.hpp"
#include "adapter_test.hpp"

namespace adapter_test {
namespace {

namespace internal = tavrin::qorv::lapack::internal;

// An option byte as given to a wrapper, and the option it must select.
struct letter {
  // The wrapper under test receives this byte and the host oracle receives the meaning, so a pair
  // such as {'X', 'C'} states that an unknown byte has to behave as a conjugate transpose.
  char given;
  char meaning;
};

// Every spelling of every option: both letter cases, the bytes that name no option, and the letter
// with bit 7 set (which must not pass for the letter).
const std::vector<letter> trans_letters{{'N', 'N'}, {'n', 'N'}, {'T', 'T'}, {'t', 'T'},     {'C', 'C'},
                                        {'c', 'C'}, {'X', 'C'}, {'\0', 'C'}, {'\xEE', 'C'}};
// Bytes that name no side select R. The last byte is 'L' (0x4C) with bit 7 set, giving 0xCC: a
// wrapper that dropped the top bit would read it as L and compute the other side's product.
const std::vector<letter> side_letters{{'L', 'L'}, {'l', 'L'}, {'R', 'R'}, {'r', 'R'}, {'X', 'R'}, {'\xCC', 'R'}};
// The fallback here is U, so the byte with bit 7 set is built from 'l' (0x6C becomes 0xEC). Built
// from 'u' it would give U with or without the top bit and prove nothing.
const std::vector<letter> uplo_letters{{'U', 'U'}, {'u', 'U'}, {'L', 'L'}, {'l', 'L'}, {'X', 'U'}, {'\xEC', 'U'}};
// Unknown bytes mean a unit diagonal, so the byte with bit 7 set comes from 'N' (0x4E becomes
// 0xCE), the letter whose result differs from the fallback.
const std::vector<letter> diag_letters{{'N', 'N'}, {'n', 'N'}, {'U', 'U'}, {'u', 'U'}, {'X', 'U'}, {'\xCE', 'U'}};

// Plain upper-case options, for cases that vary sizes or combinations rather than spellings.
constexpr letter N_{'N', 'N'}, T_{'T', 'T'}, C_{'C', 'C'}, L_{'L', 'L'}, R_{'R', 'R'}, U_{'U', 'U'};

// Makes an option byte printable in a failure message: 'n' stays "n", while the zero byte becomes
// "\x00" and 0xEE becomes "\xEE". Bytes with bit 7 set miss the letter range whether char is
// signed (negative) or unsigned (above 'z'). The cast to unsigned char keeps a negative char from
// printing as eight hex digits.
std::string spell(char c) {
  if (c >= 'A' && c <= 'z') return std::string(1, c);
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned char>(c));
  return text;
}

// Stride and count are left at the defaults of shape; the batched test sets them on the result
// afterwards.
shape matrix(i64 rows, i64 cols, i64 pad, i64 offset) { return shape{rows, cols, ld_for(rows, pad), offset}; }

// The wrappers' forms without a plan, chosen by their type where a test picks one of two wrappers
// (each also has a form on a plan).
template <typename T>
using buffer_in = const sycl::buffer<T, 1>&;
// The four chars are side, uplo, trans and diag, in that order. The second matrix is not const,
// because these routines overwrite B with the result.
template <typename T>
using usm_trxm = sycl::event (*)(sycl::queue&, char, char, char, char, i64, i64, T, const T*, i64, T*, i64,
                                 const std::vector<sycl::event>&);
// The buffer form returns no event and takes no dependencies, and an element offset precedes each
// leading dimension, since a buffer cannot be advanced like a pointer.
template <typename T>
using buf_trxm = void (*)(sycl::queue&, char, char, char, char, i64, i64, T, buffer_in<T>, i64, i64,
                          sycl::buffer<T, 1>&, i64, i64);
// B is the type of beta. It is a separate parameter because her2k takes a real beta with complex
// matrices, while symm, hemm and syr2k take a beta of the element type.
template <typename T, typename B>
using usm_two_operand = sycl::event (*)(sycl::queue&, char, char, i64, i64, T, const T*, i64, const T*, i64, B, T*, i64,
                                        const std::vector<sycl::event>&);
template <typename T, typename B>
using buf_two_operand = void (*)(sycl::queue&, char, char, i64, i64, T, buffer_in<T>, i64, i64, buffer_in<T>, i64, i64,
                                 B, sycl::buffer<T, 1>&, i64, i64);

// Receives one pointer per operand, each to the start of its storage. The callback adds the
// operand's offset itself, as the USM callbacks do.
template <typename T>
using oracle = qorv_test::callable<void(std::vector<T*>)>;

// The oracle on host copies; then the wrapper on the emulated GPU, on USM (which must wait for its
// dependencies) and on buffers.
template <typename T>
void check(const std::string& what, const images<T>& initial, std::size_t output, const shape& out, i64 inner,
           const oracle<T>& reference, const usm_call<T>& on_usm, const buffer_call<T>& on_buffers) {
  // The reference overwrites its output in place, so it works on a copy. The untouched initial
  // images then start both wrapper runs from the same data, and let the comparison tell an element
  // that had to change from one that had to stay.
  images<T> expected = initial;
  reference(pointers(expected));
  // Construction throws if no GPU device is present, so without the emulated GPU the test fails
  // here rather than passing on another device.
  sycl::queue q{sycl::gpu_selector_v};
  expect_result(run_usm(q, initial, on_usm, usm_timing::deferred), initial, expected, output, out.matrices(), inner,
                what + " on USM");
  expect_result(run_buffers(q, initial, on_buffers), initial, expected, output, out.matrices(), inner,
                what + " on buffers");
}

// The fixture holds no state; it only carries the element type, and queues and storage are made
// inside the tests.
template <typename T>
class Wrappers : public ::testing::Test {};
TYPED_TEST_SUITE(Wrappers, element_types);

// ---- gemm and its strided batch ------------------------------------------------------------------

struct gemm_case {
  // The pads go through ld_for to form leading dimensions, and the offsets count elements from the
  // start of a storage. They differ between operands so that a wrapper mixing up two of them reads
  // or writes the wrong place.
  letter ta, tb;
  i64 m, n, k;
  i64 pad_a, pad_b, pad_c;
  i64 off_a, off_b, off_c;
};

// Crosses the 9 spellings for A with the 9 for B at one size (81 cases), then runs 7 sizes with 4
// option pairs (28 cases), 109 in all.
std::vector<gemm_case> gemm_cases() {
  std::vector<gemm_case> cases;
  // The sizes m = 3, n = 2, k = 4 are all different, so exchanging two of them cannot go
  // unnoticed.
  for (const letter& ta : trans_letters)
    for (const letter& tb : trans_letters) cases.push_back({ta, tb, 3, 2, 4, 2, 1, 3, 5, 0, 2});
  // Each dimension is 0 once. With m or n 0 there is no output, but with k = 0 the product is
  // empty and C must still be scaled by beta, so an early return on k = 0 would fail.
  const std::vector<std::array<i64, 3>> sizes{{0, 2, 3}, {2, 0, 3}, {2, 3, 0}, {1, 1, 1}, {1, 4, 2}, {5, 3, 2}, {4, 1, 7}};
  const std::vector<std::array<letter, 2>> options{{N_, N_}, {T_, N_}, {N_, C_}, {C_, T_}};
  for (const auto& [m, n, k] : sizes)
    for (const auto& [ta, tb] : options) cases.push_back({ta, tb, m, n, k, 1, 0, 2, 3, 1, 0});
  return cases;
}

TYPED_TEST(Wrappers, Gemm) {
  using T = TypeParam;
  using R = real_t<T>;
  // Neither scalar is 0 or 1, so leaving one out or exchanging the two changes the result.
  const T alpha = make_value<T>(0.75, -0.5), beta = make_value<T>(-1.25, 0.25);
  // The seed moves on by three per case, one for each operand: the first case uses 1, 2 and 3, the
  // second 4, 5 and 6. The data is thus tied to the position in the case list, and inserting a
  // case changes the data of those after it.
  unsigned seed = 1;
  for (const gemm_case& c : gemm_cases()) {
    // The stored shape depends on the option: with m = 3 and k = 4, A is stored as 3 x 4 for 'N'
    // and as 4 x 3 for a transpose of either kind. The decision uses the meaning, so 'X' gets the
    // transposed shape.
    const bool na = c.ta.meaning == 'N', nb = c.tb.meaning == 'N';
    const shape a = matrix(na ? c.m : c.k, na ? c.k : c.m, c.pad_a, c.off_a);
    const shape b = matrix(nb ? c.k : c.n, nb ? c.n : c.k, c.pad_b, c.off_b);
    const shape cs = matrix(c.m, c.n, c.pad_c, c.off_c);
    // The order A, B, C fixes the indices used in the three callbacks below, and the output index
    // 2 handed to check.
    const images<T> initial{random_storage<T>(a, seed), random_storage<T>(b, seed + 1), random_storage<T>(cs, seed + 2)};
    seed += 3;
    check<T>(
        "gemm(" + spell(c.ta.given) + spell(c.tb.given) + ", m=" + std::to_string(c.m) + " n=" + std::to_string(c.n) +
            " k=" + std::to_string(c.k) + ")",
        initial, 2, cs, c.k,
        [&](std::vector<T*> p) {
          // The host takes its arguments by address, as Fortran does, and the two trailing ones
          // are the hidden lengths of the two option strings.
          host<T>::gemm(&c.ta.meaning, &c.tb.meaning, &c.m, &c.n, &c.k, &alpha, p[0] + a.offset, &a.ld,
                        p[1] + b.offset, &b.ld, &beta, p[2] + cs.offset, &cs.ld, 1, 1);
        },
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
          // The wrapper gets the raw byte, not its meaning. The offset is already added to the
          // pointer here, while the buffer form takes it as an argument of its own.
          return internal::usm::gemm<T, i64, R>(q, c.ta.given, c.tb.given, c.m, c.n, c.k, alpha, p[0] + a.offset, a.ld,
                                                p[1] + b.offset, b.ld, beta, p[2] + cs.offset, cs.ld, deps);
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& bufs, const std::vector<sycl::event>&) {
          internal::buf::gemm<T, i64, R>(q, c.ta.given, c.tb.given, c.m, c.n, c.k, alpha, *bufs[0], a.offset, a.ld,
                                         *bufs[1], b.offset, b.ld, beta, *bufs[2], cs.offset, cs.ld);
        });
  }
}

TYPED_TEST(Wrappers, GemmBatchStrided) {
  using T = TypeParam;
  using R = real_t<T>;
  // Different scalars from the plain gemm test, again away from 0 and 1.
  const T alpha = make_value<T>(-0.5, 1.0), beta = make_value<T>(0.5, -0.75);
  struct batch_case {
    letter ta, tb;
    i64 m, n, k, batch;
    bool shared_a;  // stride_a 0: one A for every product
  };
  // Besides ordinary batches, the cases cover a batch of one, a batch of 0 (nothing may be
  // written), m = 0 within a batch of 2, and k = 0, where each C of the batch is only scaled by
  // beta.
  const std::vector<batch_case> cases{{N_, N_, 2, 3, 2, 3, false}, {{'t', 'T'}, C_, 3, 1, 2, 3, true},
                                      {{'c', 'C'}, {'n', 'N'}, 1, 2, 4, 1, false}, {N_, T_, 2, 2, 2, 0, false},
                                      {T_, N_, 0, 2, 2, 2, false}, {N_, N_, 2, 2, 0, 2, true}};
  unsigned seed = 100;
  for (const batch_case& c : cases) {
    const bool na = c.ta.meaning == 'N', nb = c.tb.meaning == 'N';
    shape a = matrix(na ? c.m : c.k, na ? c.k : c.m, 1, 2);
    shape b = matrix(nb ? c.k : c.n, nb ? c.n : c.k, 0, 1);
    shape cs = matrix(c.m, c.n, 2, 3);
    // Strides are set by hand because matrix() knows of one matrix only. The added 1 or 2 keeps
    // them from equalling the footprint, so a wrapper that derived the stride from the matrix size
    // would go wrong. Only A may have stride 0: it is merely read, whereas products sharing one C
    // would overwrite each other.
    a.stride = c.shared_a ? 0 : a.footprint() + 1;
    b.stride = b.footprint() + 2;
    cs.stride = cs.footprint() + 1;
    // The count has to be set before the storage is drawn from these shapes.
    a.count = b.count = cs.count = c.batch;
    const images<T> initial{random_storage<T>(a, seed), random_storage<T>(b, seed + 1), random_storage<T>(cs, seed + 2)};
    seed += 3;
    check<T>(
        "gemm_batch_strided(" + spell(c.ta.given) + spell(c.tb.given) + ", batch=" + std::to_string(c.batch) + ")",
        initial, 2, cs, c.k,
        [&](std::vector<T*> p) {
          // The reference is one gemm per batch entry, starting at offset + l * stride. With a
          // shared A, l * 0 keeps the same matrix for every l; with batch 0 the loop does not run
          // and the expected images equal the initial ones.
          for (i64 l = 0; l < c.batch; ++l)
            host<T>::gemm(&c.ta.meaning, &c.tb.meaning, &c.m, &c.n, &c.k, &alpha, p[0] + a.offset + l * a.stride, &a.ld,
                          p[1] + b.offset + l * b.stride, &b.ld, &beta, p[2] + cs.offset + l * cs.stride, &cs.ld, 1, 1);
        },
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
          return internal::usm::gemm_batch_strided<T, i64, R>(q, c.ta.given, c.tb.given, c.m, c.n, c.k, alpha,
                                                              p[0] + a.offset, a.ld, a.stride, p[1] + b.offset, b.ld,
                                                              b.stride, beta, p[2] + cs.offset, cs.ld, cs.stride,
                                                              c.batch, deps);
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& bufs, const std::vector<sycl::event>&) {
          internal::buf::gemm_batch_strided<T, i64, R>(q, c.ta.given, c.tb.given, c.m, c.n, c.k, alpha, *bufs[0],
                                                       a.offset, a.ld, a.stride, *bufs[1], b.offset, b.ld, b.stride,
                                                       beta, *bufs[2], cs.offset, cs.ld, cs.stride, c.batch);
        });
  }
}

// ---- trsm and trmm -------------------------------------------------------------------------------

struct trxm_case {
  // There is no third operand: B is both right-hand side and result, which is why the output index
  // given to check is 1.
  letter side, uplo, trans, diag;
  i64 m, n;
  i64 pad_a, pad_b, off_a, off_b;
};

// Spellings are tried one option at a time (6 + 6 + 9 + 6 = 27 cases), since crossing them all
// would take 6 * 6 * 9 * 6 = 1944. The plain letters are then fully crossed (24 cases), and 5
// sizes run on both sides (10 cases), 61 in all.
std::vector<trxm_case> trxm_cases() {
  std::vector<trxm_case> cases;
  const trxm_case base{L_, U_, N_, N_, 3, 2, 1, 2, 2, 4};
  for (const letter& s : side_letters) cases.push_back({s, base.uplo, base.trans, base.diag, 3, 2, 1, 2, 2, 4});
  for (const letter& u : uplo_letters) cases.push_back({base.side, u, base.trans, base.diag, 3, 2, 1, 2, 2, 4});
  for (const letter& t : trans_letters) cases.push_back({base.side, base.uplo, t, base.diag, 3, 2, 1, 2, 2, 4});
  // The diagonal spellings run from the right with a transposed lower triangle and a wide B, so
  // they meet a different path from the base case.
  for (const letter& d : diag_letters) cases.push_back({R_, L_, T_, d, 2, 3, 2, 0, 0, 1});
  for (const letter& s : {L_, R_})
    for (const letter& u : {U_, L_})
      for (const letter& t : {N_, T_, C_})
        for (const letter& d : {N_, U_}) cases.push_back({s, u, t, d, 4, 3, 0, 1, 3, 0});
  // An m or n of 0 leaves B empty, and on one of the two sides also makes A a matrix of order 0.
  for (const auto& [m, n] : std::vector<std::array<i64, 2>>{{0, 2}, {2, 0}, {1, 1}, {1, 3}, {5, 1}})
    for (const letter& s : {L_, R_}) cases.push_back({s, L_, C_, N_, m, n, 1, 1, 1, 2});
  return cases;
}

// Solve selects trsm or trmm; both take the same arguments, so they share the cases and shapes.
template <typename T, bool Solve>
void check_trxm() {
  using R = real_t<T>;
  const T alpha = make_value<T>(1.25, 0.5);
  unsigned seed = Solve ? 200 : 300;
  for (const trxm_case& c : trxm_cases()) {
    // A multiplies from the left or the right, so its order follows m or n: for the 3 x 2 B of the
    // spelling cases it is 3 on the left and 2 on the right.
    const i64 order = c.side.meaning == 'L' ? c.m : c.n;
    const shape a = matrix(order, order, c.pad_a, c.off_a);
    const shape b = matrix(c.m, c.n, c.pad_b, c.off_b);
    images<T> initial{random_storage<T>(a, seed), random_storage<T>(b, seed + 1)};
    seed += 2;
    // A random triangle can have tiny diagonal entries, which make a solve magnify rounding errors
    // beyond a fair comparison. This has to happen before check copies the images, so that the
    // oracle and both wrapper runs see the same A; that is why initial is not const here.
    strengthen_diagonal(initial[0], a);
    check<T>(
        std::string(Solve ? "trsm(" : "trmm(") + spell(c.side.given) + spell(c.uplo.given) + spell(c.trans.given) +
            spell(c.diag.given) + ", m=" + std::to_string(c.m) + " n=" + std::to_string(c.n) + ")",
        initial, 1, b, order,
        [&](std::vector<T*> p) {
          (Solve ? host<T>::trsm : host<T>::trmm)(&c.side.meaning, &c.uplo.meaning, &c.trans.meaning, &c.diag.meaning,
                                                  &c.m, &c.n, &alpha, p[0] + a.offset, &a.ld, p[1] + b.offset, &b.ld,
                                                  1, 1, 1, 1);
        },
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
          // The wrappers are overloaded, so a bare name has no single type for the conditional
          // operator. The casts pick the form without a plan and give both arms the same function
          // pointer type.
          return (Solve ? static_cast<usm_trxm<T>>(internal::usm::trsm<T, i64, R>)
                        : static_cast<usm_trxm<T>>(internal::usm::trmm<T, i64, R>))(
              q, c.side.given, c.uplo.given, c.trans.given, c.diag.given, c.m, c.n, alpha, p[0] + a.offset, a.ld,
              p[1] + b.offset, b.ld, deps);
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& bufs, const std::vector<sycl::event>&) {
          (Solve ? static_cast<buf_trxm<T>>(internal::buf::trsm<T, i64, R>)
                 : static_cast<buf_trxm<T>>(internal::buf::trmm<T, i64, R>))(
              q, c.side.given, c.uplo.given, c.trans.given, c.diag.given, c.m, c.n, alpha, *bufs[0], a.offset, a.ld,
              *bufs[1], b.offset, b.ld);
        });
  }
}

TYPED_TEST(Wrappers, Trsm) { check_trxm<TypeParam, true>(); }
TYPED_TEST(Wrappers, Trmm) { check_trxm<TypeParam, false>(); }

// ---- symm / hemm and syr2k / her2k ---------------------------------------------------------------

// symm for the real types, hemm for the complex ones.
TYPED_TEST(Wrappers, SymmetricProduct) {
  using T = TypeParam;
  using R = real_t<T>;
  // The lambda is called on the spot and yields a function pointer. if constexpr discards the
  // other branch, so hemm is not instantiated for a real type nor symm for a complex one.
  constexpr auto usm_op = [] {
    if constexpr (is_complex_v<T>)
      return static_cast<usm_two_operand<T, T>>(internal::usm::hemm<T, i64, R>);
    else
      return static_cast<usm_two_operand<T, T>>(internal::usm::symm<T, i64, R>);
  }();
  constexpr auto buf_op = [] {
    if constexpr (is_complex_v<T>)
      return static_cast<buf_two_operand<T, T>>(internal::buf::hemm<T, i64, R>);
    else
      return static_cast<buf_two_operand<T, T>>(internal::buf::symm<T, i64, R>);
  }();
  // With both scalars away from 0 and 1, alpha times the product and beta times C each show in the
  // result.
  const T alpha = make_value<T>(0.5, 0.25), beta = make_value<T>(-0.75, 1.0);
  struct xymm_case {
    letter side, uplo;
    i64 m, n;
  };
  std::vector<xymm_case> cases;
  // Side and uplo spellings are fully crossed, 36 cases at 3 x 4, so A has order 3 or 4 depending
  // on the side and a misread side letter also gives the wrong order.
  for (const letter& s : side_letters)
    for (const letter& u : uplo_letters) cases.push_back({s, u, 3, 4});
  for (const auto& [m, n] : std::vector<std::array<i64, 2>>{{0, 2}, {2, 0}, {1, 1}, {4, 1}})
    for (const letter& s : {L_, R_}) cases.push_back({s, U_, m, n});
  unsigned seed = 400;
  for (const xymm_case& c : cases) {
    const i64 order = c.side.meaning == 'L' ? c.m : c.n;
    // A is filled at random and never made symmetric or Hermitian. The two triangles therefore
    // disagree, and a wrapper that read the wrong one would give a different product.
    const shape a = matrix(order, order, 2, 1), b = matrix(c.m, c.n, 1, 3), cs = matrix(c.m, c.n, 0, 2);
    const images<T> initial{random_storage<T>(a, seed), random_storage<T>(b, seed + 1), random_storage<T>(cs, seed + 2)};
    seed += 3;
    check<T>(
        std::string(is_complex_v<T> ? "hemm(" : "symm(") + spell(c.side.given) + spell(c.uplo.given) +
            ", m=" + std::to_string(c.m) + " n=" + std::to_string(c.n) + ")",
        initial, 2, cs, order,
        [&](std::vector<T*> p) {
          host<T>::xymm(&c.side.meaning, &c.uplo.meaning, &c.m, &c.n, &alpha, p[0] + a.offset, &a.ld, p[1] + b.offset,
                        &b.ld, &beta, p[2] + cs.offset, &cs.ld, 1, 1);
        },
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
          return usm_op(q, c.side.given, c.uplo.given, c.m, c.n, alpha, p[0] + a.offset, a.ld, p[1] + b.offset, b.ld,
                        beta, p[2] + cs.offset, cs.ld, deps);
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& bufs, const std::vector<sycl::event>&) {
          buf_op(q, c.side.given, c.uplo.given, c.m, c.n, alpha, *bufs[0], a.offset, a.ld, *bufs[1], b.offset, b.ld,
                 beta, *bufs[2], cs.offset, cs.ld);
        });
  }
}

// syr2k for the real types, her2k (real beta) for the complex ones. her2k is not given a transpose
// letter, whose meaning is the GPU BLAS's affair.
TYPED_TEST(Wrappers, RankTwoUpdate) {
  using T = TypeParam;
  using R = real_t<T>;
  using beta_t = std::conditional_t<is_complex_v<T>, R, T>;
  // The casts name beta_t, so for complex types the chosen signature has a real beta.
  constexpr auto usm_op = [] {
    if constexpr (is_complex_v<T>)
      return static_cast<usm_two_operand<T, beta_t>>(internal::usm::her2k<T, i64, R>);
    else
      return static_cast<usm_two_operand<T, beta_t>>(internal::usm::syr2k<T, i64, R>);
  }();
  constexpr auto buf_op = [] {
    if constexpr (is_complex_v<T>)
      return static_cast<buf_two_operand<T, beta_t>>(internal::buf::her2k<T, i64, R>);
    else
      return static_cast<buf_two_operand<T, beta_t>>(internal::buf::syr2k<T, i64, R>);
  }();
  const T alpha = make_value<T>(0.75, -0.25);
  // A real value converts to beta_t whether that is the real type or the element type, so one
  // definition serves both routines.
  const beta_t beta = static_cast<beta_t>(-0.5);
  struct r2k_case {
    letter uplo, trans;
    i64 n, k;
  };
  std::vector<r2k_case> cases;
  for (const letter& t : trans_letters) {
    // This drops 'T' and 't' for complex types, leaving 7 spellings and 7 * 6 = 42 cases with
    // uplo; the real types keep 9 * 6 = 54. The bytes that name no option stay in, because they
    // mean 'C'.
    if (is_complex_v<T> && t.meaning == 'T') continue;
    // The real host routines take a conjugate transpose as a transpose.
    const letter oracle_trans{t.given, !is_complex_v<T> && t.meaning == 'C' ? 'T' : t.meaning};
    // Only the meaning was changed for the oracle; the given byte stays. For a real type 'X'
    // becomes the pair 'X' and 'T', so the wrapper still has to cope with the unknown byte itself.
    for (const letter& u : uplo_letters) cases.push_back({u, oracle_trans, 3, 2});
  }
  // With k = 0 there is no update and the chosen triangle of C is only scaled by beta; with n = 0
  // there is no C.
  for (const auto& [n, k] : std::vector<std::array<i64, 2>>{{0, 2}, {2, 0}, {1, 1}, {4, 1}})
    cases.push_back({L_, N_, n, k});
  unsigned seed = 500;
  for (const r2k_case& c : cases) {
    const bool nt = c.trans.meaning == 'N';
    // A and B have the same stored size, n x k for 'N' and k x n otherwise (3 x 2 or 2 x 3 for the
    // spelling cases), but differ in padding and offset.
    const shape a = matrix(nt ? c.n : c.k, nt ? c.k : c.n, 1, 2), b = matrix(nt ? c.n : c.k, nt ? c.k : c.n, 2, 0);
    // C is compared as a full square although the routine updates just the uplo triangle. The host
    // leaves the other triangle alone, so the expected image holds its initial values there and a
    // write to it shows up.
    const shape cs = matrix(c.n, c.n, 1, 1);
    const images<T> initial{random_storage<T>(a, seed), random_storage<T>(b, seed + 1), random_storage<T>(cs, seed + 2)};
    seed += 3;
    check<T>(
        std::string(is_complex_v<T> ? "her2k(" : "syr2k(") + spell(c.uplo.given) + spell(c.trans.given) +
            ", n=" + std::to_string(c.n) + " k=" + std::to_string(c.k) + ")",
        initial, 2, cs, c.k,
        [&](std::vector<T*> p) {
          host<T>::xyr2k(&c.uplo.meaning, &c.trans.meaning, &c.n, &c.k, &alpha, p[0] + a.offset, &a.ld,
                         p[1] + b.offset, &b.ld, &beta, p[2] + cs.offset, &cs.ld, 1, 1);
        },
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
          return usm_op(q, c.uplo.given, c.trans.given, c.n, c.k, alpha, p[0] + a.offset, a.ld, p[1] + b.offset, b.ld,
                        beta, p[2] + cs.offset, cs.ld, deps);
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& bufs, const std::vector<sycl::event>&) {
          buf_op(q, c.uplo.given, c.trans.given, c.n, c.k, alpha, *bufs[0], a.offset, a.ld, *bufs[1], b.offset, b.ld,
                 beta, *bufs[2], cs.offset, cs.ld);
        });
  }
}

// ---- One storage for several operands ------------------------------------------------------------

// A step of the blocked LU: in one matrix of order 5, the unit lower 2 x 2 corner solves the block
// to its right, and the trailing block is updated from the two blocks beside it, all within one
// buffer (or one allocation).
TYPED_TEST(Wrappers, OperandsShareOneStorage) {
  using T = TypeParam;
  using R = real_t<T>;
  // The numbers are rest = 3 and ld = 7, so two rows of padding follow the five used in each
  // column.
  const i64 n = 5, nb = 2, rest = n - nb, ld = n + 2;
  const shape whole{n, n, ld, 1};
  images<T> initial{random_storage<T>(whole, 600)};
  // Element positions of the four blocks, column-major: a11 = 1, a12 = 1 + 2 * 7 = 15, a21 = 1 + 2
  // = 3 and a22 = 15 + 2 = 17.
  const i64 a11 = whole.offset, a12 = a11 + nb * ld, a21 = a11 + nb, a22 = a12 + nb;
  const T one = make_value<T>(1, 0), minus_one = make_value<T>(-1, 0);
  // Marks columns 2 to 4 over all five rows, 15 elements: the solve writes the top two rows and
  // the update the lower three. Columns 0 and 1, the padding and the offset element are inputs or
  // gaps and must keep their values.
  std::vector<bool> written(whole.size(), false);
  for (i64 j = nb; j < n; ++j)
    for (i64 i = 0; i < n; ++i) written[a11 + i + j * ld] = true;
  images<T> expected = initial;
  T* e = expected[0].data();
  // The order matters: the update multiplies by the block at a12 as the solve leaves it, so
  // running gemm first would use the unsolved values.
  host<T>::trsm("L", "L", "N", "U", &nb, &rest, &one, e + a11, &ld, e + a12, &ld, 1, 1, 1, 1);
  host<T>::gemm("N", "N", &rest, &rest, &nb, &minus_one, e + a21, &ld, e + a12, &ld, &one, e + a22, &ld, 1, 1);

  sycl::queue q{sycl::gpu_selector_v};
  const images<T> on_usm = run_usm<T>(
      q, initial,
      [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
        const sycl::event solved =
            internal::usm::trsm<T, i64, R>(q, 'L', 'L', 'N', 'U', nb, rest, one, p[0] + a11, ld, p[0] + a12, ld, deps);
        // The update has to wait for the solve, whose result it reads at a12. USM carries no
        // dependencies of its own, so without this event an out-of-order queue could run both at
        // once.
        std::vector<sycl::event> after = deps;
        after.push_back(solved);
        return internal::usm::gemm<T, i64, R>(q, 'N', 'N', rest, rest, nb, minus_one, p[0] + a21, ld, p[0] + a12, ld,
                                              one, p[0] + a22, ld, after);
      },
      usm_timing::deferred);
  expect_result(on_usm, initial, expected, 0, written, n, "one allocation");
  const images<T> on_buffer =
      run_buffers<T>(q, initial, [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& bufs, const auto&) {
        // No event links these two calls, as the buffer forms return nothing; the order has to
        // come from both using the same buffer. The block positions are passed as offsets into it.
        internal::buf::trsm<T, i64, R>(q, 'L', 'L', 'N', 'U', nb, rest, one, *bufs[0], a11, ld, *bufs[0], a12, ld);
        internal::buf::gemm<T, i64, R>(q, 'N', 'N', rest, rest, nb, minus_one, *bufs[0], a21, ld, *bufs[0], a12, ld,
                                       one, *bufs[0], a22, ld);
      });
  expect_result(on_buffer, initial, expected, 0, written, n, "one buffer");
}

// ---- CPU device ----------------------------------------------------------------------------------

// Every wrapper on a CPU device: the USM forms hand back an already complete event while their
// dependency is still held back, and no operand changes on either memory model.
TYPED_TEST(Wrappers, CpuDeviceTouchesNothing) {
  using T = TypeParam;
  using R = real_t<T>;
  using beta_t = std::conditional_t<is_complex_v<T>, R, T>;
  const shape s = matrix(3, 3, 1, 1);
  const images<T> initial{random_storage<T>(s, 700), random_storage<T>(s, 701), random_storage<T>(s, 702)};
  // All sizes are nonzero and the scalars are not 0 or 1, so a wrapper that did compute something
  // would change its output operand.
  const T x = make_value<T>(2, 1);
  const beta_t rx = static_cast<beta_t>(2);
  sycl::queue q{sycl::cpu_selector_v};
  // Stops at once if the selected device is not a CPU, because the checks below would then say
  // nothing about the case they are meant for.
  ASSERT_TRUE(q.get_device().is_cpu());

  const images<T> on_usm = run_usm<T>(
      q, initial,
      [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
        const i64 ld = s.ld;
        T *a = p[0] + s.offset, *b = p[1] + s.offset, *c = p[2] + s.offset;
        // The events are collected first and checked together below. The batched call uses strides
        // of 0, which is harmless with a batch of one.
        std::vector<sycl::event> returned{
            internal::usm::gemm<T, i64, R>(q, 'N', 'N', 3, 3, 3, x, a, ld, b, ld, x, c, ld, deps),
            internal::usm::gemm_batch_strided<T, i64, R>(q, 'N', 'N', 3, 3, 3, x, a, ld, 0, b, ld, 0, x, c, ld, 0, 1,
                                                         deps),
            internal::usm::trsm<T, i64, R>(q, 'L', 'U', 'N', 'N', 3, 3, x, a, ld, b, ld, deps),
            internal::usm::trmm<T, i64, R>(q, 'R', 'L', 'T', 'U', 3, 3, x, a, ld, b, ld, deps)};
        if constexpr (is_complex_v<T>) {
          returned.push_back(internal::usm::hemm<T, i64, R>(q, 'L', 'U', 3, 3, x, a, ld, b, ld, x, c, ld, deps));
          returned.push_back(internal::usm::her2k<T, i64, R>(q, 'U', 'N', 3, 3, x, a, ld, b, ld, rx, c, ld, deps));
        } else {
          returned.push_back(internal::usm::symm<T, i64, R>(q, 'L', 'U', 3, 3, x, a, ld, b, ld, x, c, ld, deps));
          returned.push_back(internal::usm::syr2k<T, i64, R>(q, 'U', 'N', 3, 3, x, a, ld, b, ld, rx, c, ld, deps));
        }
        // If a wrapper had submitted work that waits for the held-back dependency, its event could
        // not be complete yet.
        for (const sycl::event& e : returned)
          EXPECT_EQ(e.get_info<sycl::info::event::command_execution_status>(),
                    sycl::info::event_command_status::complete);
        // The callback must return an event. A default-constructed one is already complete, so it
        // stands for no pending work.
        return sycl::event();
      },
      usm_timing::deferred);
  // An exact comparison of whole storages, padding and offset elements included, with no tolerance
  // since no arithmetic may have happened.
  EXPECT_TRUE(on_usm == initial);

  const images<T> on_buffers =
      run_buffers<T>(q, initial, [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& bufs, const auto&) {
        const i64 o = s.offset, ld = s.ld;
        sycl::buffer<T, 1>&a = *bufs[0], &b = *bufs[1], &c = *bufs[2];
        // The same calls with the same options as on USM. There are no events to inspect here, so
        // the contents after the run are the only evidence.
        internal::buf::gemm<T, i64, R>(q, 'N', 'N', 3, 3, 3, x, a, o, ld, b, o, ld, x, c, o, ld);
        internal::buf::gemm_batch_strided<T, i64, R>(q, 'N', 'N', 3, 3, 3, x, a, o, ld, 0, b, o, ld, 0, x, c, o, ld,
                                                     0, 1);
        internal::buf::trsm<T, i64, R>(q, 'L', 'U', 'N', 'N', 3, 3, x, a, o, ld, b, o, ld);
        internal::buf::trmm<T, i64, R>(q, 'R', 'L', 'T', 'U', 3, 3, x, a, o, ld, b, o, ld);
        if constexpr (is_complex_v<T>) {
          internal::buf::hemm<T, i64, R>(q, 'L', 'U', 3, 3, x, a, o, ld, b, o, ld, x, c, o, ld);
          internal::buf::her2k<T, i64, R>(q, 'U', 'N', 3, 3, x, a, o, ld, b, o, ld, rx, c, o, ld);
        } else {
          internal::buf::symm<T, i64, R>(q, 'L', 'U', 3, 3, x, a, o, ld, b, o, ld, x, c, o, ld);
          internal::buf::syr2k<T, i64, R>(q, 'U', 'N', 3, 3, x, a, o, ld, b, o, ld, rx, c, o, ld);
        }
      });
  EXPECT_TRUE(on_buffers == initial);
}

// The GPU BLAS stand-in refuses bad arguments with std::invalid_argument; the adapter hands the library's
// own argument error to its callers instead, on USM and on buffers, and nothing is written.
TEST(DeviceBlasErrors, StandInRefusalsBecomeTheLibrarysOwn) {
  namespace blas3 = internal::device_blas;
  using internal::operand;
  constexpr tavrin::qorv::transpose nt = tavrin::qorv::transpose::nontrans;
  sycl::queue q{sycl::gpu_selector_v};
  // The call must throw the library's own type with "lda" in its message. Returning normally fails
  // the test, and so does another standard exception, such as a std::invalid_argument passed
  // through unconverted. Handlers are tried in order, so the specific one stands first.
  auto expect_library_error = [](const qorv_test::callable<void()>& call, const char* what) {
    try {
      call();
      ADD_FAILURE() << what << ": no exception";
    } catch (const tavrin::qorv::lapack::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("lda"), std::string::npos) << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << what << ": " << e.what();
    }
  };
  // Sixteen elements hold one 4 x 4 matrix with leading dimension 4, and the same memory serves as
  // all three operands.
  double* a = sycl::malloc_shared<double>(16, q);
  std::fill(a, a + 16, 1.0);
  // lda 2 below m = 4.
  expect_library_error(
      [&] {
        // Only the first leading dimension is bad (2 for 4 rows); the other two are 4 and valid,
        // so the error has to name lda.
        blas3::gemm(q, blas3::bit61_plan, nt, nt, 4, 4, 4, 1.0, operand(a), 2, operand(a), 4, 0.0, operand(a), 4);
      },
      "USM");
  // Had the product run with beta 0 on these ones, an element would have become 1 + 1 + 1 + 1 = 4,
  // so finding 1 everywhere shows that the call was refused before writing.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a[i], 1.0);
  sycl::free(a, q);
  sycl::buffer<double, 1> b{sycl::range<1>(16)};
  expect_library_error(
      [&] {
        // The same bad call through the buffer kind of operand, which carries an element offset (0
        // here) next to the buffer.
        blas3::gemm(q, blas3::bit61_plan, nt, nt, 4, 4, 4, 1.0, operand(b, 0), 2, operand(b, 0), 4, 0.0, operand(b, 0),
                    4);
      },
      "buffers");
}

}  // namespace
}  // namespace adapter_test
