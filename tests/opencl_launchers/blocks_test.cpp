// The QR building blocks' launchers on blocks of a large shared allocation (a leading dimension far
// above the rows), on USM and on buffers: the results of the same call on compact operands, the
// elements around each column untouched, and a resident growth that follows the blocks.
#include <gtest/gtest.h>

#include <sycl/sycl.hpp>
#include <tavrin/qorv/lapack/internal_kernels.hpp>

#include "../blocks/staged_kit.hpp"
#include "../common/element_types.hpp"

namespace launch_blocks {
namespace {

namespace lk = tavrin::qorv::lapack::internal;
using staged_kit::arg;
using staged_kit::I;
using staged_kit::ref;

// Gives the typed tests one name per routine for each element type. The primary template is only
// declared, so using it with a type outside the four instantiated below fails to compile.
template <typename T>
struct qr;
// The wrappers forward every argument unchanged, so the same three names serve calls with USM
// pointers and calls with SYCL buffers; ordinary overload resolution on the argument types picks
// the launcher.
#define QORV_TEST_QR_BLOCKS(p, T)                                       \
  template <>                                                           \
  struct qr<T> {                                                        \
    template <typename... A>                                            \
    static void geqr2(A&&... a) { lk::p##geqr2(std::forward<A>(a)...); } \
    template <typename... A>                                            \
    static void larft(A&&... a) { lk::p##larft(std::forward<A>(a)...); } \
    template <typename... A>                                            \
    static void larfb(A&&... a) { lk::p##larfb(std::forward<A>(a)...); } \
  };
QORV_TEST_QR_BLOCKS(s, float)
QORV_TEST_QR_BLOCKS(d, double)
QORV_TEST_QR_BLOCKS(c, std::complex<float>)
QORV_TEST_QR_BLOCKS(z, std::complex<double>)
#undef QORV_TEST_QR_BLOCKS

const std::vector<sycl::event> none;

// Waits for the call's event and raises what it failed with.
inline void done(sycl::queue& q, sycl::event e) {
  e.wait_and_throw();
  q.wait_and_throw();
}

// Builds the table of calls for one memory model. Each entry holds a name, the operand shapes in
// the order the callable indexes them as o[0], o[1] and so on, and the call itself. The callables
// run after this function has returned, which is why they capture by value.
template <typename T, bool Usm>
std::vector<staged_kit::entry_case<T>> qr_cases() {
  // With m > n > k, geqr2 on the 40 by 24 matrix yields min(40, 24) = 24 reflectors, hence scalars
  // of length n. Since k = 16 is below both m and n, the same k suits larfb from either side.
  constexpr I m = 40, n = 24, k = 16;
  std::vector<staged_kit::entry_case<T>> cases;
  cases.push_back({"geqr2", {{m, n, true}, {n, 1, false}, {n, 1, false}},
                   [=](sycl::queue& q, const std::vector<ref<T>>& o) {
                     sycl::event e;
                     if constexpr (Usm) {
                       // The kernel variant leaves info as it is, the host one stores the host routine's 0.
                       std::int64_t* info = sycl::malloc_shared<std::int64_t>(1, q);
                       *info = 0;
                       qr<T>::geqr2(q, none, &e, m, n, o[0].ptr, o[0].off, o[0].ld, o[1].ptr, o[1].off, o[2].ptr,
                                    o[2].off, info, 0);
                       done(q, e);
                       EXPECT_EQ(*info, 0);
                       // Freed only after done has waited, because the submitted work may still
                       // write info until then.
                       sycl::free(info, q);
                     } else {
                       sycl::buffer<std::int64_t, 1> info(1);
                       qr<T>::geqr2(q, none, &e, m, n, *o[0].buf, o[0].off, o[0].ld, *o[1].buf, o[1].off, *o[2].buf,
                                    o[2].off, info, 0);
                       done(q, e);
                     }
                   }});
  for (const auto storev : {QORV_COLUMNWISE, QORV_ROWWISE}) {
    const bool rowwise = storev == QORV_ROWWISE;
    // The reflector block swaps its shape with the storage: 40 by 16 columnwise, 16 by 40 rowwise.
    // The triangular factor is 16 by 16 in both.
    cases.push_back({rowwise ? "larft B R" : "larft F C",
                     {{rowwise ? k : m, rowwise ? m : k, true}, {k, 1, false}, {k, k, true}},
                     [=](sycl::queue& q, const std::vector<ref<T>>& o) {
                       sycl::event e;
                       qr<T>::larft(q, none, &e, rowwise ? QORV_BACKWARD : QORV_FORWARD, storev, m, k, arg<Usm>(o[0]),
                                    o[0].off, o[0].ld, arg<Usm>(o[1]), o[1].off, arg<Usm>(o[2]), o[2].off, o[2].ld);
                       done(q, e);
                     }});
  }
  for (const auto side : {QORV_LEFT, QORV_RIGHT}) {
    // The reflectors have the order of the side they act on. From the left, V has 40 rows and the
    // work block 24; from the right, V has 24 and the work block 40.
    const I nv = side == QORV_LEFT ? m : n, nw = side == QORV_LEFT ? n : m;
    cases.push_back({side == QORV_LEFT ? "larfb L C F C" : "larfb R N F C",
                     {{nv, k, true}, {k, k, true}, {m, n, true}, {nw, k, false}},
                     [=](sycl::queue& q, const std::vector<ref<T>>& o) {
                       sycl::event e;
                       qr<T>::larfb(q, none, &e, side, side == QORV_LEFT ? QORV_CONJTRANS : QORV_NOTRANS, QORV_FORWARD,
                                    QORV_COLUMNWISE, m, n, k, arg<Usm>(o[0]), o[0].off, o[0].ld, arg<Usm>(o[1]),
                                    o[1].off, o[1].ld, arg<Usm>(o[2]), o[2].off, o[2].ld, arg<Usm>(o[3]), o[3].off,
                                    o[3].ld);
                       done(q, e);
                     }});
  }
  return cases;
}

template <typename T>
class LauncherBlocks : public ::testing::Test {};
TYPED_TEST_SUITE(LauncherBlocks, qorv_test::element_types);

// Rowwise reflectors are the host variant's alone: the other variants refuse them.
bool serves_rowwise(char letter) {
  // For 's' the name becomes QORV_LAPACK_SLARFT_VARIANT. An unset variable or any value other than
  // exactly "reverse" gives false.
  const std::string name = std::string("QORV_LAPACK_") + char(std::toupper(letter)) + "LARFT_VARIANT";
  const char* v = std::getenv(name.c_str());
  return v != nullptr && std::string(v) == "reverse";
}

TYPED_TEST(LauncherBlocks, FarLeadingDimensionMatchesTheCompactCall) {
  using T = TypeParam;
  sycl::queue q;
  const char letter = std::is_same_v<T, float> ? 's' : std::is_same_v<T, double> ? 'd'
                      : std::is_same_v<T, std::complex<float>> ? 'c' : 'z';
  // The template flag and the last argument must agree, since the callables read either the
  // pointer or the buffer of an operand. The skip goes by the case name, so renaming that entry in
  // qr_cases means changing it here too. Without the reverse variant, four of the five cases run
  // per memory model.
  for (const auto& c : qr_cases<T, true>())
    if (c.name != "larft B R" || serves_rowwise(letter)) staged_kit::far_matches_compact(q, c, true);
  for (const auto& c : qr_cases<T, false>())
    if (c.name != "larft B R" || serves_rowwise(letter)) staged_kit::far_matches_compact(q, c, false);
}

}  // namespace
}  // namespace launch_blocks
