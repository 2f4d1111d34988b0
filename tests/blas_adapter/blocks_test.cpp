// The BLAS-like entries on blocks of a large shared allocation (a leading dimension far above the
// rows), on USM and on buffers, in the variant this run chose: the results of the same call on
// compact operands, the elements around each column untouched, and a resident growth that follows
// the blocks.
#include <gtest/gtest.h>

#include <sycl/sycl.hpp>
#include <tavrin/qorv/lapack/internal_blas.hpp>

#include "../blocks/staged_kit.hpp"
#include "../common/element_types.hpp"

namespace blas_blocks {
namespace {

namespace internal = tavrin::qorv::lapack::internal;
using staged_kit::arg;
using staged_kit::I;
using staged_kit::ref;

// The primary template stays undefined, so an element type without one of the specializations
// below fails to compile.
template <typename T>
struct blas;
// The gemm entry carries the qorv_blas_ prefix while trmm and trsm are just the precision letter
// and the stem, so the names are pasted differently. Forwarding the arguments keeps lvalues as
// lvalues, whichever overload of the entry they select.
#define QORV_TEST_BLAS_BLOCKS(p, T)                                                         \
  template <>                                                                               \
  struct blas<T> {                                                                          \
    template <typename... A>                                                                \
    static void gemm(A&&... a) { internal::qorv_blas_##p##gemm(std::forward<A>(a)...); }   \
    template <typename... A>                                                                \
    static void trmm(A&&... a) { internal::p##trmm(std::forward<A>(a)...); }               \
    template <typename... A>                                                                \
    static void trsm(A&&... a) { internal::p##trsm(std::forward<A>(a)...); }               \
  };
QORV_TEST_BLAS_BLOCKS(s, float)
QORV_TEST_BLAS_BLOCKS(d, double)
QORV_TEST_BLAS_BLOCKS(c, std::complex<float>)
QORV_TEST_BLAS_BLOCKS(z, std::complex<double>)
#undef QORV_TEST_BLAS_BLOCKS

const std::vector<sycl::event> none;

// Builds four cases after two gemm ones: trmm and trsm, each on both sides. Usm goes to
// staged_kit::arg and fixes the form in which the operands reach the entry, so it must agree with
// the flag that the test passes to far_matches_compact.
template <typename T, bool Usm>
std::vector<staged_kit::entry_case<T>> blas_cases() {
  // Three different sizes make a mixed-up dimension visible: op(A) is 40 x 16, op(B) 16 x 24 and
  // the result 40 x 24.
  constexpr I m = 40, n = 24, k = 16;
  const T one(1), half = T(0.5f);
  std::vector<staged_kit::entry_case<T>> cases;
  for (const auto ta : {QORV_NOTRANS, QORV_CONJTRANS})
    cases.push_back({ta == QORV_NOTRANS ? "gemm N T" : "gemm C T",
                     {{ta == QORV_NOTRANS ? m : k, ta == QORV_NOTRANS ? k : m, true}, {n, k, true}, {m, n, true}},
                     [=](sycl::queue& q, const std::vector<ref<T>>& o) {
                       // The closure copies the sizes and scalars because it runs after this
                       // function has returned.
                       sycl::event e;
                       blas<T>::gemm(q, none, &e, ta, QORV_TRANS, m, n, k, half, arg<Usm>(o[0]), o[0].off, o[0].ld,
                                     arg<Usm>(o[1]), o[1].off, o[1].ld, one, arg<Usm>(o[2]), o[2].off, o[2].ld);
                       // The event may still be a null one here, as the entry need not set it for
                       // buffers; waiting for the queue covers the work in that case too.
                       e.wait_and_throw();
                       q.wait_and_throw();
                     }});
  for (const bool solve : {false, true})
    for (const auto side : {QORV_LEFT, QORV_RIGHT}) {
      // The triangle has the order of the side it is applied from: 40 on the left of the 40 x 24
      // operand, 24 on its right.
      const I na = side == QORV_LEFT ? m : n;
      cases.push_back({std::string(solve ? "trsm " : "trmm ") + (side == QORV_LEFT ? "L" : "R"),
                       {{na, na, true}, {m, n, true}},
                       [=](sycl::queue& q, const std::vector<ref<T>>& o) {
                         sycl::event e;
                         // Tying the triangle to the side exercises a lower and an upper one
                         // without doubling the cases.
                         const auto uplo = side == QORV_LEFT ? QORV_LOWER : QORV_UPPER;
                         if (solve)
                           blas<T>::trsm(q, none, &e, side, uplo, QORV_NOTRANS, QORV_NONUNIT, m, n, half,
                                         arg<Usm>(o[0]), o[0].off, o[0].ld, arg<Usm>(o[1]), o[1].off, o[1].ld);
                         else
                           blas<T>::trmm(q, none, &e, side, uplo, QORV_CONJTRANS, QORV_UNIT, m, n, half,
                                         arg<Usm>(o[0]), o[0].off, o[0].ld, arg<Usm>(o[1]), o[1].off, o[1].ld);
                         // As for gemm, the event alone need not stand for the work, so the queue
                         // is drained as well.
                         e.wait_and_throw();
                         q.wait_and_throw();
                       }});
    }
  return cases;
}

template <typename T>
class BlasBlocks : public ::testing::Test {};
TYPED_TEST_SUITE(BlasBlocks, qorv_test::element_types);

TYPED_TEST(BlasBlocks, FarLeadingDimensionMatchesTheCompactCall) {
  using T = TypeParam;
  sycl::queue q;
  // The template argument and the last argument state the same memory model and have to change
  // together.
  for (const auto& c : blas_cases<T, true>()) staged_kit::far_matches_compact(q, c, true);
  for (const auto& c : blas_cases<T, false>()) staged_kit::far_matches_compact(q, c, false);
}

}  // namespace
}  // namespace blas_blocks
