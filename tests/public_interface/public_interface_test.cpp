// The public interface as a caller compiles against it: every routine reached through plain
// overload resolution for the four element types (null scratchpads included, which no function
// template would accept), the queries for those types, and every routine accepting what
// its own query answers for an empty batch.
#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <sycl/sycl.hpp>
#include <tavrin/qorv/lapack.hpp>

#include <qorv/types.hpp>

#include "../common/argument_errors.hpp"
#include "../common/callable.hpp"
#include "../common/test_values.hpp"
#include "../common/element_types.hpp"

namespace {

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::diag;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;
using I = std::int64_t;
using qorv_test::device_kind;

// --- The queries exist for the four element types (another type fails to compile: tests/wrong_type). --
#define QORV_QUERY_DETECTOR(name, ...)                                                                   \
  template <typename T, typename = void>                                                                 \
  struct has_##name : std::false_type {};                                                                \
  template <typename T>                                                                                  \
  struct has_##name<T, std::void_t<decltype(lapack::name<T>(std::declval<sycl::queue&>(), __VA_ARGS__))>> \
      : std::true_type {};                                                                               \
  static_assert(has_##name<float>::value && has_##name<double>::value &&                                 \
                    has_##name<std::complex<float>>::value && has_##name<std::complex<double>>::value,   \
                #name " must answer for the four element types");

// A constant of type I, not a literal 0: a literal 0 is also a null pointer constant, so it could
// match the pointer parameters of a grouped overload as well as the integer ones of a strided
// overload.
const I k0 = 0;
// A typed null that steers overload resolution to the grouped queries. The detector uses it inside
// decltype, which evaluates nothing, so the pointer is never read.
const I* const kp = nullptr;
QORV_QUERY_DETECTOR(getrf_scratchpad_size, k0, k0, k0)
QORV_QUERY_DETECTOR(getrfnp_scratchpad_size, k0, k0, k0)
QORV_QUERY_DETECTOR(getrs_scratchpad_size, transpose::nontrans, k0, k0, k0, k0)
QORV_QUERY_DETECTOR(getrf_batch_scratchpad_size, k0, k0, k0, k0, k0, k0)
QORV_QUERY_DETECTOR(getrfnp_batch_scratchpad_size, k0, k0, k0, k0, k0)
QORV_QUERY_DETECTOR(getrs_batch_scratchpad_size, transpose::nontrans, k0, k0, k0, k0, k0, k0, k0, k0)
QORV_QUERY_DETECTOR(getrsnp_batch_scratchpad_size, transpose::nontrans, k0, k0, k0, k0, k0, k0, k0)
QORV_QUERY_DETECTOR(getri_scratchpad_size, k0, k0)
QORV_QUERY_DETECTOR(getri_batch_scratchpad_size, k0, k0, k0, k0, k0)
QORV_QUERY_DETECTOR(trtrs_scratchpad_size, uplo::upper, transpose::nontrans, diag::nonunit, k0, k0, k0, k0)
QORV_QUERY_DETECTOR(potrf_scratchpad_size, uplo::upper, k0, k0)
QORV_QUERY_DETECTOR(potrf_batch_scratchpad_size, uplo::upper, k0, k0, k0, k0)
QORV_QUERY_DETECTOR(potri_scratchpad_size, uplo::upper, k0, k0)
QORV_QUERY_DETECTOR(potrs_scratchpad_size, uplo::upper, k0, k0, k0, k0)
QORV_QUERY_DETECTOR(potrs_batch_scratchpad_size, uplo::upper, k0, k0, k0, k0, k0, k0, k0)
QORV_QUERY_DETECTOR(trtri_scratchpad_size, uplo::upper, diag::nonunit, k0, k0)
const transpose* const tp = nullptr;
// The pointer arguments select the grouped form of gels_batch_scratchpad_size; the one k0 among
// them stands in the place of the group count and the last kp in that of the group sizes.
QORV_QUERY_DETECTOR(gels_batch_scratchpad_size, tp, kp, kp, kp, kp, kp, k0, kp)
QORV_QUERY_DETECTOR(gels_scratchpad_size, transpose::nontrans, k0, k0, k0, k0, k0)
const uplo* const up = nullptr;
// With up and tp, this completes the arrays of options that the grouped trtrs query takes, one
// entry per group in a real call and null here.
const diag* const dp = nullptr;
QORV_QUERY_DETECTOR(trtrs_batch_scratchpad_size, up, tp, dp, kp, kp, kp, kp, k0, kp)
#undef QORV_QUERY_DETECTOR

// --- Queries whose second template parameter is a null void*: the instances the library exports are
// named with it spelled out, every form of them (overloads picked by the pointer's type).
template <typename T>
constexpr bool null_pointer_queries() {
  using tavrin::qorv::side;
  // Taking the address with an exact pointer type checks the return type, each parameter and the
  // form of the template at once: nullptr is a valid second argument just where that parameter is
  // a pointer value, not a type. The variable exists for its initialisation alone, hence
  // maybe_unused.
  [[maybe_unused]] I (*gels)(sycl::queue&, transpose, I, I, I, I, I) = &lapack::gels_scratchpad_size<T, nullptr>;
  // The strided and grouped queries share one name and one template argument list, so the target
  // type on the left decides between them: eight integers after transpose here, arrays with a
  // single integer group count below.
  [[maybe_unused]] I (*gels_strided)(sycl::queue&, transpose, I, I, I, I, I, I, I, I) =
      &lapack::gels_batch_scratchpad_size<T, nullptr>;
  // Parameters run through the transposes, m, n, nrhs, lda and ldb as arrays, then the group count
  // by value and the group sizes as an array.
  [[maybe_unused]] I (*gels_grouped)(sycl::queue&, const transpose*, const I*, const I*, const I*, const I*,
                                     const I*, I, const I*) = &lapack::gels_batch_scratchpad_size<T, nullptr>;
  // The three option arrays come first, then four arrays of sizes, the group count and the group
  // sizes. A const missing from one pointer would make this a different function type and stop the
  // build.
  [[maybe_unused]] I (*trtrs_grouped)(sycl::queue&, const uplo*, const transpose*, const diag*, const I*, const I*,
                                      const I*, const I*, I, const I*) =
      &lapack::trtrs_batch_scratchpad_size<T, nullptr>;
  using generate_fn = I (*)(sycl::queue&, I, I, I, I);
  using generate_strided_fn = I (*)(sycl::queue&, I, I, I, I, I, I, I);
  using generate_grouped_fn = I (*)(sycl::queue&, const I*, const I*, const I*, const I*, I, const I*);
  using apply_grouped_fn = I (*)(sycl::queue&, const side*, const transpose*, const I*, const I*, const I*, const I*,
                                 const I*, I, const I*);
  // The complex types have ungqr and unmqr where the real ones have orgqr and ormqr. The condition
  // depends on T, so the branch not taken is never instantiated and its names need no instance for
  // that T.
  if constexpr (lapack::is_complex_v<T>) {
    [[maybe_unused]] generate_fn g = &lapack::ungqr_scratchpad_size<T, nullptr>;
    // Seven integers: m, n, k, lda, the stride of a, the stride of tau and the batch size. The
    // grouped query on the next line has the same name and is told apart by its pointer
    // parameters.
    [[maybe_unused]] generate_strided_fn gs = &lapack::ungqr_batch_scratchpad_size<T, nullptr>;
    [[maybe_unused]] generate_grouped_fn gg = &lapack::ungqr_batch_scratchpad_size<T, nullptr>;
    // Applying Q takes an array of sides and an array of transposes before the sizes, so it needs
    // a function type of its own.
    [[maybe_unused]] apply_grouped_fn ag = &lapack::unmqr_batch_scratchpad_size<T, nullptr>;
  } else {
    // The real branch repeats the four checks against the same function types; a signature changed
    // for one family alone therefore fails to compile here.
    [[maybe_unused]] generate_fn g = &lapack::orgqr_scratchpad_size<T, nullptr>;
    [[maybe_unused]] generate_strided_fn gs = &lapack::orgqr_batch_scratchpad_size<T, nullptr>;
    [[maybe_unused]] generate_grouped_fn gg = &lapack::orgqr_batch_scratchpad_size<T, nullptr>;
    [[maybe_unused]] apply_grouped_fn ag = &lapack::ormqr_batch_scratchpad_size<T, nullptr>;
  }
  // The result carries no information. A query that does not fit fails at its initialisation
  // above, so the function either compiles and returns true or stops the build.
  return true;
}
// Calling the function for each element type is what instantiates its body; without these calls a
// template would leave the addresses above unchecked.
static_assert(null_pointer_queries<float>() && null_pointer_queries<double>() &&
              null_pointer_queries<std::complex<float>>() && null_pointer_queries<std::complex<double>>());

// Holds no state: the suite exists to hand each element type to the tests as TypeParam, and each
// test builds its own queue and operands.
template <typename T>
class PublicInterface : public ::testing::Test {};
using qorv_test::element_types;
TYPED_TEST_SUITE(PublicInterface, element_types);

// One row of the table below: a call that must be refused, with the routine name and argument
// position its error has to report.
struct refusal {
  // The name the error reports, which can differ from the function called: the out-of-place
  // overloads of getri_batch report getri_oop_batch.
  const char* routine;
  // Counted from 1 with the queue as argument 1, so the -1 in getrf(q, -1, ...) is at position 2
  // and the one in getrs(q, nt, -1, ...) at position 3.
  long position;
  qorv_test::callable<void()> call;
};

// Every overload of every routine, called as a user would: null scratchpads where a pointer is
// taken, and one argument bad enough to be refused before anything else is read, so that the call
// proves the overload exists, links and reaches its own front end.
TYPED_TEST(PublicInterface, EveryOverloadResolvesLinksAndChecksItsArguments) {
  using T = TypeParam;
  // The CPU queue is enough here, since the calls are meant to stop at their argument checks; the
  // test below runs on both devices.
  sycl::queue q = qorv_test::make_queue(device_kind::cpu);
  // The operands are typed nulls: they pick the overload by their type, and a call refused for its
  // bad argument has no reason to read through them.
  T* a = nullptr;
  T** ptrs = nullptr;
  I* ipiv = nullptr;
  I** ipivs = nullptr;
  // The const variants stand for operands a routine reads and does not write, such as the pivots
  // of a grouped getri_batch or the factors of getrs.
  const I* const* cipivs = nullptr;
  const I* const_ipiv = nullptr;
  const T* const ca = nullptr;
  const T* const* cptrs = nullptr;
  // The arrays hold one valid entry each, so in the grouped calls that pass bad_count the negative
  // group count is the argument to be refused and not a size inside a group.
  I sizes[1] = {1}, dims[1] = {1}, bad_count = -1;
  const uplo ul[1] = {uplo::lower};
  // A buffer cannot be null as a pointer can, so the buffer overloads get small real ones of four
  // elements; their scratchpad size is still passed as 0.
  sycl::buffer<T, 1> ba{sycl::range<1>(4)}, bb{sycl::range<1>(4)}, bs{sycl::range<1>(4)};
  sycl::buffer<I, 1> bp{sycl::range<1>(4)};
  const auto nt = transpose::nontrans;
  const auto lo = uplo::lower;
  // The strided and plain calls put -1 in their first size. The grouped ones pass bad_count, as in
  // getrf_batch, where q, dims, dims, ptrs, dims and ipivs come first and the count is argument 7;
  // grouped potrs_batch passes a null uplo array at position 2 instead. The lambdas capture by
  // reference, so they must run while the variables above are alive.
  const refusal calls[] = {
      {"getrf", 2, [&] { lapack::getrf(q, -1, 1, a, 1, ipiv, nullptr, 0); }},
      {"getrf", 2, [&] { lapack::getrf(q, -1, 1, ba, 1, bp, bs, 0); }},
      {"getrfnp", 2, [&] { lapack::getrfnp(q, -1, 1, a, 1, nullptr, 0); }},
      {"getrfnp", 2, [&] { lapack::getrfnp(q, -1, 1, ba, 1, bs, 0); }},
      {"getrs", 3, [&] { lapack::getrs(q, nt, -1, 1, ca, 1, const_ipiv, a, 1, nullptr, 0); }},
      {"getrs", 3, [&] { lapack::getrs(q, nt, -1, 1, ba, 1, bp, bb, 1, bs, 0); }},
      {"getrf_batch", 7, [&] { lapack::getrf_batch(q, dims, dims, ptrs, dims, ipivs, bad_count, sizes, nullptr, 0); }},
      {"getrf_batch", 2, [&] { lapack::getrf_batch(q, -1, 1, a, 1, 1, ipiv, 1, 1, nullptr, 0); }},
      {"getrf_batch", 2, [&] { lapack::getrf_batch(q, -1, 1, ba, 1, 1, bp, 1, 1, bs, 0); }},
      {"getrfnp_batch", 6, [&] { lapack::getrfnp_batch(q, dims, dims, ptrs, dims, bad_count, sizes, nullptr, 0); }},
      {"getrfnp_batch", 2, [&] { lapack::getrfnp_batch(q, -1, 1, a, 1, 1, 1, nullptr, 0); }},
      {"getrfnp_batch", 2, [&] { lapack::getrfnp_batch(q, -1, 1, ba, 1, 1, 1, bs, 0); }},
      {"getrs_batch", 3,
       [&] { lapack::getrs_batch(q, nt, -1, 1, ca, 1, 1, const_ipiv, 1, a, 1, 1, 1, nullptr, 0); }},
      {"getrs_batch", 3, [&] { lapack::getrs_batch(q, nt, -1, 1, ba, 1, 1, bp, 1, bb, 1, 1, 1, bs, 0); }},
      {"getrsnp_batch", 3, [&] { lapack::getrsnp_batch(q, nt, -1, 1, ca, 1, 1, a, 1, 1, 1, nullptr, 0); }},
      {"getrsnp_batch", 3, [&] { lapack::getrsnp_batch(q, nt, -1, 1, ba, 1, 1, bb, 1, 1, 1, bs, 0); }},
      {"getri", 2, [&] { lapack::getri(q, -1, a, 1, const_ipiv, nullptr, 0); }},
      {"getri", 2, [&] { lapack::getri(q, -1, ba, 1, bp, bs, 0); }},
      {"getri_batch", 2, [&] { lapack::getri_batch(q, -1, a, 1, 1, const_ipiv, 1, 1, nullptr, 0); }},
      {"getri_batch", 2, [&] { lapack::getri_batch(q, -1, ba, 1, 1, bp, 1, 1, bs, 0); }},
      {"getri_oop_batch", 2, [&] { lapack::getri_batch(q, -1, ca, 1, 1, const_ipiv, 1, a, 1, 1, 1, nullptr, 0); }},
      {"getri_oop_batch", 2, [&] { lapack::getri_batch(q, -1, ba, 1, 1, bp, 1, bb, 1, 1, 1, bs, 0); }},
      {"getri_batch", 6, [&] { lapack::getri_batch(q, dims, ptrs, dims, cipivs, bad_count, sizes, nullptr, 0); }},
      {"trtrs", 5, [&] { lapack::trtrs(q, lo, nt, diag::nonunit, -1, 1, ca, 1, a, 1, nullptr, 0); }},
      {"trtrs", 5, [&] { lapack::trtrs(q, lo, nt, diag::nonunit, -1, 1, ba, 1, bb, 1, bs, 0); }},
      {"potrf", 3, [&] { lapack::potrf(q, lo, -1, a, 1, nullptr, 0); }},
      {"potrf", 3, [&] { lapack::potrf(q, lo, -1, ba, 1, bs, 0); }},
      {"potrf_batch", 6, [&] { lapack::potrf_batch(q, ul, dims, &a, dims, bad_count, sizes, nullptr, 0); }},
      {"potrf_batch", 3, [&] { lapack::potrf_batch(q, lo, -1, a, 1, 1, 1, nullptr, 0); }},
      {"potrf_batch", 3, [&] { lapack::potrf_batch(q, lo, -1, ba, 1, 1, 1, bs, 0); }},
      {"potri", 3, [&] { lapack::potri(q, lo, -1, a, 1, nullptr, 0); }},
      {"potri", 3, [&] { lapack::potri(q, lo, -1, ba, 1, bs, 0); }},
      {"potrs", 3, [&] { lapack::potrs(q, lo, -1, 1, ca, 1, a, 1, nullptr, 0); }},
      {"potrs", 3, [&] { lapack::potrs(q, lo, -1, 1, ba, 1, bb, 1, bs, 0); }},
      {"potrs_batch", 3, [&] { lapack::potrs_batch(q, lo, -1, 1, ca, 1, 1, a, 1, 1, 1, nullptr, 0); }},
      {"potrs_batch", 3, [&] { lapack::potrs_batch(q, lo, -1, 1, ba, 1, 1, bb, 1, 1, 1, bs, 0); }},
      {"potrs_batch", 2,
       [&] { lapack::potrs_batch(q, nullptr, dims, dims, cptrs, dims, ptrs, dims, 1, sizes, nullptr, 0); }},
      {"trtri", 4, [&] { lapack::trtri(q, lo, diag::nonunit, -1, a, 1, nullptr, 0); }},
      {"trtri", 4, [&] { lapack::trtri(q, lo, diag::nonunit, -1, ba, 1, bs, 0); }},
      {"gels_batch", 10,
       [&] { lapack::gels_batch(q, &nt, dims, dims, dims, &a, dims, &a, dims, bad_count, sizes, nullptr, 0); }},
  };
  // Each call runs on its own and failures do not end the loop, so one wrong overload does not
  // hide the result of those after it.
  for (const refusal& c : calls) {
    const qorv_test::argument_failure f = qorv_test::failure_of(c.call);
    EXPECT_EQ(f.routine, c.routine) << f.what;
    // A position that is off by one usually means a parameter was added or moved, so the routine
    // is printed beside the message.
    EXPECT_EQ(f.position, c.position) << c.routine << ": " << f.what;
  }
}

// An empty batch: each query answers a size the matching routine accepts, with a null USM
// scratchpad or an empty scratchpad buffer, and the call completes on both devices.
TYPED_TEST(PublicInterface, EmptyBatchesAcceptWhatTheirQueryAnswers) {
  using T = TypeParam;
  const transpose nt = transpose::nontrans;
  // Queue, memory and buffers are made anew for each device, because USM memory belongs to the
  // context of the queue it was allocated with.
  for (device_kind d : qorv_test::both_devices) {
    sycl::queue q = qorv_test::make_queue(d);
    // Four elements hold one 2 x 2 matrix with a leading dimension of 2, and two pivots go with
    // it. Shared memory lets the host fill the pointer arrays below while a device can still read
    // them.
    T* a = sycl::malloc_shared<T>(4, q);
    I* ipiv = sycl::malloc_shared<I>(2, q);
    T** ptrs = sycl::malloc_shared<T*>(1, q);
    I** ipivs = sycl::malloc_shared<I*>(1, q);
    // The grouped calls get valid member pointers although their groups are empty, so that a
    // refusal could not be blamed on a null operand.
    ptrs[0] = a;
    ipivs[0] = ipiv;
    // dims serves as m, n and leading dimension, all 2. A batch can be empty in two ways: one
    // group with sizes[0] = 0 members, or a group count of 0; the table has rows for both.
    I dims[1] = {2}, sizes[1] = {0};
    const uplo ul[1] = {uplo::lower};
    // The empty buffer none is the counterpart of the null USM scratchpad: it holds 0 elements,
    // which matches a query that answers 0.
    sycl::buffer<T, 1> ba{sycl::range<1>(4)}, bb{sycl::range<1>(4)}, none{sycl::range<1>(0)};
    sycl::buffer<I, 1> bp{sycl::range<1>(2)};
    // Query and call are kept apart so that the loop can check the size in between and then hand
    // that very value to the routine.
    struct pair {
      const char* what;
      qorv_test::callable<I()> query;
      qorv_test::callable<void(I)> call;  // runs the routine with that scratchpad_size and waits
    };
    // Strided rows use a stride of 4 for a 2 x 2 member and 2 for its pivots, with the batch size
    // 0 last before the scratchpad. A query and its call must describe the same problem:
    // getrf_batch asks with (2, 2, 2, 4, 2, 0) and runs with m = 2, n = 2, lda = 2, strides 4 and
    // 2 and batch 0.
    const pair pairs[] = {
        {"getrf_batch grouped", [&] { return lapack::getrf_batch_scratchpad_size<T>(q, dims, dims, dims, 1, sizes); },
         [&](I s) { lapack::getrf_batch(q, dims, dims, ptrs, dims, ipivs, 1, sizes, nullptr, s).wait(); }},
        {"getrf_batch grouped, no group",
         [&] { return lapack::getrf_batch_scratchpad_size<T>(q, dims, dims, dims, 0, sizes); },
         [&](I s) { lapack::getrf_batch(q, dims, dims, ptrs, dims, ipivs, 0, sizes, nullptr, s).wait(); }},
        {"getrf_batch strided", [&] { return lapack::getrf_batch_scratchpad_size<T>(q, 2, 2, 2, 4, 2, 0); },
         [&](I s) { lapack::getrf_batch(q, 2, 2, a, 2, 4, ipiv, 2, 0, nullptr, s).wait(); }},
        {"getrf_batch buffer", [&] { return lapack::getrf_batch_scratchpad_size<T>(q, 2, 2, 2, 4, 2, 0); },
         [&](I s) { lapack::getrf_batch(q, 2, 2, ba, 2, 4, bp, 2, 0, none, s); }},
        {"getrfnp_batch grouped",
         [&] { return lapack::getrfnp_batch_scratchpad_size<T>(q, dims, dims, dims, 1, sizes); },
         [&](I s) { lapack::getrfnp_batch(q, dims, dims, ptrs, dims, 1, sizes, nullptr, s).wait(); }},
        {"getrfnp_batch strided", [&] { return lapack::getrfnp_batch_scratchpad_size<T>(q, 2, 2, 2, 4, 0); },
         [&](I s) { lapack::getrfnp_batch(q, 2, 2, a, 2, 4, 0, nullptr, s).wait(); }},
        {"getrfnp_batch buffer", [&] { return lapack::getrfnp_batch_scratchpad_size<T>(q, 2, 2, 2, 4, 0); },
         [&](I s) { lapack::getrfnp_batch(q, 2, 2, ba, 2, 4, 0, none, s); }},
        {"getrs_batch", [&] { return lapack::getrs_batch_scratchpad_size<T>(q, nt, 2, 1, 2, 4, 2, 2, 2, 0); },
         [&](I s) { lapack::getrs_batch(q, nt, 2, 1, a, 2, 4, ipiv, 2, a, 2, 2, 0, nullptr, s).wait(); }},
        {"getrs_batch buffer", [&] { return lapack::getrs_batch_scratchpad_size<T>(q, nt, 2, 1, 2, 4, 2, 2, 2, 0); },
         [&](I s) { lapack::getrs_batch(q, nt, 2, 1, ba, 2, 4, bp, 2, bb, 2, 2, 0, none, s); }},
        {"getrsnp_batch", [&] { return lapack::getrsnp_batch_scratchpad_size<T>(q, nt, 2, 1, 2, 4, 2, 2, 0); },
         [&](I s) { lapack::getrsnp_batch(q, nt, 2, 1, a, 2, 4, a, 2, 2, 0, nullptr, s).wait(); }},
        {"getrsnp_batch buffer", [&] { return lapack::getrsnp_batch_scratchpad_size<T>(q, nt, 2, 1, 2, 4, 2, 2, 0); },
         [&](I s) { lapack::getrsnp_batch(q, nt, 2, 1, ba, 2, 4, bb, 2, 2, 0, none, s); }},
        {"getri_batch strided", [&] { return lapack::getri_batch_scratchpad_size<T>(q, 2, 2, 4, 2, 0); },
         [&](I s) { lapack::getri_batch(q, 2, a, 2, 4, ipiv, 2, 0, nullptr, s).wait(); }},
        {"getri_batch strided buffer", [&] { return lapack::getri_batch_scratchpad_size<T>(q, 2, 2, 4, 2, 0); },
         [&](I s) { lapack::getri_batch(q, 2, ba, 2, 4, bp, 2, 0, none, s); }},
        {"getri_batch out of place", [&] { return lapack::getri_batch_scratchpad_size<T>(q, 2, 2, 4, 2, 2, 4, 0); },
         [&](I s) {
           // The cast gives the source its const type. The same array is also the destination,
           // which matters little with a batch of 0, where there is no member to invert.
           lapack::getri_batch(q, 2, static_cast<const T*>(a), 2, 4, ipiv, 2, a, 2, 4, 0, nullptr, s).wait();
         }},
        {"getri_batch out of place buffer",
         [&] { return lapack::getri_batch_scratchpad_size<T>(q, 2, 2, 4, 2, 2, 4, 0); },
         [&](I s) { lapack::getri_batch(q, 2, ba, 2, 4, bp, 2, bb, 2, 4, 0, none, s); }},
        {"getri_batch grouped", [&] { return lapack::getri_batch_scratchpad_size<T>(q, dims, dims, 1, sizes); },
         [&](I s) { lapack::getri_batch(q, dims, ptrs, dims, ipivs, 1, sizes, nullptr, s).wait(); }},
        {"potrf_batch grouped, no group",
         [&] { return lapack::potrf_batch_scratchpad_size<T>(q, ul, dims, dims, 0, sizes); },
         [&](I s) { lapack::potrf_batch(q, ul, dims, ptrs, dims, 0, sizes, nullptr, s).wait(); }},
        {"potrs_batch strided", [&] { return lapack::potrs_batch_scratchpad_size<T>(q, uplo::lower, 2, 1, 2, 4, 2, 2, 0); },
         [&](I s) { lapack::potrs_batch(q, uplo::lower, 2, 1, a, 2, 4, a, 2, 2, 0, nullptr, s).wait(); }},
    };
    for (const pair& p : pairs) {
      // Names the device and the table row in any failure below, since the expectations themselves
      // show neither.
      SCOPED_TRACE(std::string(qorv_test::name_of(d)) + " " + p.what);
      const I size = p.query();
      // Stricter than mere acceptance: the size must be exactly 0, because the call that follows
      // has a null pointer or an empty buffer to offer as scratchpad.
      EXPECT_EQ(size, 0);
      // The USM rows wait inside the call, so an exception from the submission or from that wait
      // is caught here as a failure of this row, and the loop goes on to the next.
      EXPECT_NO_THROW(p.call(size));
    }
    // The USM calls have been waited for by now, so nothing still uses the memory. The
    // expectations above are non-fatal, so a failed one still reaches these lines, and q must be
    // the queue that allocated.
    sycl::free(ptrs, q);
    sycl::free(ipivs, q);
    sycl::free(a, q);
    sycl::free(ipiv, q);
  }
}

}  // namespace
