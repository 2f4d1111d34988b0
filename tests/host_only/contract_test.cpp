// What the host-only routines refuse, and how: unsupported_device with its exact text on the
// emulated GPU (routines, both memory models, and queries), argument errors at their positions
// (LAPACK's rules, hostile sizes whose footprints overflow, null operands), host-routine objections
// under "host::<routine>", buffers shorter than an operand's footprint (refused before anything runs,
// data untouched), and the buffer region of orgbr/ungbr, which is the m x n result whatever k is.
#include "../common/callable.hpp"
#include "host_only_support.hpp"

#include <functional>
#include <limits>

namespace host_only_test {
namespace {

// Footprints are counted as rows + ld * (cols - 1). Twice huge is largest - 1, so a leading
// dimension of huge overflows from three columns on: 3 rows and 3 columns give 3 + 2 * huge =
// largest + 2. With two columns the sum would still fit in a long, so cases that use huge need at
// least three columns.
constexpr long huge = std::numeric_limits<long>::max() / 2;
// Used as a scratchpad size: the element count itself fits in a long, but multiplying it by the
// element size does not.
constexpr long largest = std::numeric_limits<long>::max();

// Operands large enough for every call below; never read on the refused paths.
template <typename T>
struct operands {
  // The ones in a and c are what the tests compare with afterwards to show that a refused call
  // wrote nothing.
  std::vector<T> a = std::vector<T>(64, T(1)), tau = std::vector<T>(64, T(0)), c = std::vector<T>(64, T(1)),
                 work = std::vector<T>(256, T(0));
  std::vector<std::int64_t> ipiv = std::vector<std::int64_t>(64, 0);
  // The buffers sit on the vectors' own memory and write back when destroyed, so they must be
  // declared after the vectors: members are destroyed in reverse order, and the vectors have to
  // outlive them. A copy of this struct would hold buffers that still refer to the first object's
  // storage, so the cases capture it by reference.
  sycl::buffer<T> ba{a.data(), sycl::range<1>(a.size())}, btau{tau.data(), sycl::range<1>(tau.size())},
      bc{c.data(), sycl::range<1>(c.size())}, bwork{work.data(), sycl::range<1>(work.size())};
  sycl::buffer<std::int64_t> bipiv{ipiv.data(), sycl::range<1>(ipiv.size())};
};

// The routines of element type T under their public names, called with the given scalars.
template <typename T>
struct routines {
  // Picks between the two names LAPACK gives one operation, or... for real types and un... for
  // complex ones. The same names appear in the error texts, so the tests build their expected
  // strings from the functions below. sytrf and gerqf have one name for all types and need no such
  // function.
  static constexpr bool complex = is_complex_v<T>;
  static const char* ungbr() { return complex ? "ungbr" : "orgbr"; }
  static const char* ungtr() { return complex ? "ungtr" : "orgtr"; }
  static const char* unmrq() { return complex ? "unmrq" : "ormrq"; }
  static const char* unmtr() { return complex ? "unmtr" : "ormtr"; }

  // The null_ flags act on the USM form only. The buffer branch ignores them, so a case that
  // expects a null operand to be reported must be skipped for buffers.
  static void sytrf(sycl::queue& q, memory_model mm, operands<T>& o, uplo u, long n, bool null_a, long lda,
                    bool null_ipiv, bool null_work, long lwork) {
    // Waiting here means that a USM call which is wrongly accepted has finished before the test
    // goes on to compare the operands.
    if (mm == memory_model::usm)
      lapack::sytrf(q, u, n, null_a ? nullptr : o.a.data(), lda, null_ipiv ? nullptr : o.ipiv.data(),
                    null_work ? nullptr : o.work.data(), lwork)
          .wait_and_throw();
    else
      lapack::sytrf(q, u, n, o.ba, lda, o.bipiv, o.bwork, lwork);
  }
  static void gerqf(sycl::queue& q, memory_model mm, operands<T>& o, long m, long n, long lda, bool null_tau,
                    long lwork) {
    if (mm == memory_model::usm)
      lapack::gerqf(q, m, n, o.a.data(), lda, null_tau ? nullptr : o.tau.data(), o.work.data(), lwork).wait_and_throw();
    else
      lapack::gerqf(q, m, n, o.ba, lda, o.btau, o.bwork, lwork);
  }
  static void orgbr(sycl::queue& q, memory_model mm, operands<T>& o, generate vec, long m, long n, long k, long lda,
                    long lwork) {
    // The branch not taken is discarded at compile time, so only the name that matches T has to
    // exist for T. The wrappers below rely on the same thing.
    if constexpr (complex) {
      if (mm == memory_model::usm)
        lapack::ungbr(q, vec, m, n, k, o.a.data(), lda, o.tau.data(), o.work.data(), lwork).wait_and_throw();
      else
        lapack::ungbr(q, vec, m, n, k, o.ba, lda, o.btau, o.bwork, lwork);
    } else {
      if (mm == memory_model::usm)
        lapack::orgbr(q, vec, m, n, k, o.a.data(), lda, o.tau.data(), o.work.data(), lwork).wait_and_throw();
      else
        lapack::orgbr(q, vec, m, n, k, o.ba, lda, o.btau, o.bwork, lwork);
    }
  }
  static void orgtr(sycl::queue& q, memory_model mm, operands<T>& o, uplo u, long n, long lda, long lwork) {
    if constexpr (complex) {
      if (mm == memory_model::usm)
        lapack::ungtr(q, u, n, o.a.data(), lda, o.tau.data(), o.work.data(), lwork).wait_and_throw();
      else
        lapack::ungtr(q, u, n, o.ba, lda, o.btau, o.bwork, lwork);
    } else {
      if (mm == memory_model::usm)
        lapack::orgtr(q, u, n, o.a.data(), lda, o.tau.data(), o.work.data(), lwork).wait_and_throw();
      else
        lapack::orgtr(q, u, n, o.ba, lda, o.btau, o.bwork, lwork);
    }
  }
  static void ormrq(sycl::queue& q, memory_model mm, operands<T>& o, side sd, transpose tr, long m, long n, long k,
                    long lda, long ldc, bool null_work, long lwork) {
    // Has an effect in the USM branches only; the buffer form passes bwork whatever null_work
    // says.
    T* w = null_work ? nullptr : o.work.data();
    if constexpr (complex) {
      if (mm == memory_model::usm)
        lapack::unmrq(q, sd, tr, m, n, k, o.a.data(), lda, o.tau.data(), o.c.data(), ldc, w, lwork).wait_and_throw();
      else
        lapack::unmrq(q, sd, tr, m, n, k, o.ba, lda, o.btau, o.bc, ldc, o.bwork, lwork);
    } else {
      if (mm == memory_model::usm)
        lapack::ormrq(q, sd, tr, m, n, k, o.a.data(), lda, o.tau.data(), o.c.data(), ldc, w, lwork).wait_and_throw();
      else
        lapack::ormrq(q, sd, tr, m, n, k, o.ba, lda, o.btau, o.bc, ldc, o.bwork, lwork);
    }
  }
  static void ormtr(sycl::queue& q, memory_model mm, operands<T>& o, side sd, uplo u, transpose tr, long m, long n,
                    bool null_a, long lda, long ldc, long lwork) {
    // Const because a is an input here: the routine reads the reflectors from it and writes to c.
    const T* a = null_a ? nullptr : o.a.data();
    if constexpr (complex) {
      if (mm == memory_model::usm)
        lapack::unmtr(q, sd, u, tr, m, n, a, lda, o.tau.data(), o.c.data(), ldc, o.work.data(), lwork).wait_and_throw();
      else
        lapack::unmtr(q, sd, u, tr, m, n, o.ba, lda, o.btau, o.bc, ldc, o.bwork, lwork);
    } else {
      if (mm == memory_model::usm)
        lapack::ormtr(q, sd, u, tr, m, n, a, lda, o.tau.data(), o.c.data(), ldc, o.work.data(), lwork).wait_and_throw();
      else
        lapack::ormtr(q, sd, u, tr, m, n, o.ba, lda, o.btau, o.bc, ldc, o.bwork, lwork);
    }
  }
  // The size queries take no operands and so have no memory model. Most tests call them only for
  // the exception; the last test uses the returned size.
  static long ungbr_size(sycl::queue& q, generate vec, long m, long n, long k, long lda) {
    if constexpr (complex)
      return lapack::ungbr_scratchpad_size<T>(q, vec, m, n, k, lda);
    else
      return lapack::orgbr_scratchpad_size<T>(q, vec, m, n, k, lda);
  }
  static long ungtr_size(sycl::queue& q, uplo u, long n, long lda) {
    if constexpr (complex)
      return lapack::ungtr_scratchpad_size<T>(q, u, n, lda);
    else
      return lapack::orgtr_scratchpad_size<T>(q, u, n, lda);
  }
  static long unmrq_size(sycl::queue& q, side sd, transpose tr, long m, long n, long k, long lda, long ldc) {
    if constexpr (complex)
      return lapack::unmrq_scratchpad_size<T>(q, sd, tr, m, n, k, lda, ldc);
    else
      return lapack::ormrq_scratchpad_size<T>(q, sd, tr, m, n, k, lda, ldc);
  }
  static long unmtr_size(sycl::queue& q, side sd, uplo u, transpose tr, long m, long n, long lda, long ldc) {
    if constexpr (complex)
      return lapack::unmtr_scratchpad_size<T>(q, sd, u, tr, m, n, lda, ldc);
    else
      return lapack::ormtr_scratchpad_size<T>(q, sd, u, tr, m, n, lda, ldc);
  }
};

// Each test gets a fresh fixture, so operands changed by one test do not reach the next. Both
// queues are built for every test, and a selector throws when it finds no matching device, so even
// the tests that use only the CPU queue need a GPU device to be present.
template <typename T>
class HostOnlyContract : public ::testing::Test {
 protected:
  sycl::queue cpu{sycl::cpu_selector_v};
  sycl::queue gpu{sycl::gpu_selector_v};
  operands<T> o;
  using R = routines<T>;
};
TYPED_TEST_SUITE(HostOnlyContract, element_types);

// One call that must be refused on the GPU. Query cases ignore the memory model and simply run
// once for each entry of both_models.
struct device_case {
  std::string function;  // named by unsupported_device
  qorv_test::callable<void(sycl::queue&, memory_model)> call;
};

// Each call must throw unsupported_device itself, with the whole text compared. The function in
// the text is not always the one called: a query for sytrf reports plain "sytrf", while orgbr
// called as a routine reports "orgbr_scratchpad_size", as its query does. The function strings in
// the table record this routine by routine, so a new entry needs its own name checked.
TYPED_TEST(HostOnlyContract, OtherDevicesAreUnsupportedWithTheExactText) {
  using T = TypeParam;
  using R = typename TestFixture::R;
  operands<T>& o = this->o;
  // Complex types accept only nontrans and conjtrans, so plain trans would make these arguments
  // invalid for them.
  const transpose tr = is_complex_v<T> ? transpose::conjtrans : transpose::trans;
  // Valid arguments; a scratchpad size of 0, which the device test comes before.
  std::vector<device_case> cases = {
      {"sytrf", [&](sycl::queue& q, memory_model mm) { R::sytrf(q, mm, o, uplo::lower, 3, false, 3, false, true, 0); }},
      {"sytrf", [&](sycl::queue& q, memory_model) { lapack::sytrf_scratchpad_size<T>(q, uplo::upper, 3, 3); }},
      {"gerqf", [&](sycl::queue& q, memory_model mm) { R::gerqf(q, mm, o, 0, 0, 1, false, 0); }},
      {"gerqf", [&](sycl::queue& q, memory_model) { lapack::gerqf_scratchpad_size<T>(q, 3, 2, 3); }},
      {std::string(R::ungbr()) + "_scratchpad_size",
       [&](sycl::queue& q, memory_model mm) { R::orgbr(q, mm, o, generate::P, 2, 3, 2, 2, 0); }},
      {std::string(R::ungbr()) + "_scratchpad_size",
       [&](sycl::queue& q, memory_model) { R::ungbr_size(q, generate::Q, 3, 3, 3, 3); }},
      {R::ungtr(), [&](sycl::queue& q, memory_model mm) { R::orgtr(q, mm, o, uplo::upper, 4, 4, 0); }},
      {R::ungtr(), [&](sycl::queue& q, memory_model) { R::ungtr_size(q, uplo::lower, 4, 4); }},
      {R::unmrq(),
       [&](sycl::queue& q, memory_model mm) { R::ormrq(q, mm, o, side::right, tr, 3, 4, 2, 2, 3, false, 0); }},
      {R::unmrq(), [&](sycl::queue& q, memory_model) { R::unmrq_size(q, side::left, tr, 3, 4, 2, 2, 3); }},
      {R::unmtr(),
       [&](sycl::queue& q, memory_model mm) { R::ormtr(q, mm, o, side::left, uplo::lower, tr, 0, 0, false, 1, 1, 0); }},
      {R::unmtr(), [&](sycl::queue& q, memory_model) { R::unmtr_size(q, side::right, uplo::upper, tr, 3, 4, 4, 3); }},
  };
  // hetrf is tested for complex types only, so its cases cannot stand in the common table.
  if constexpr (is_complex_v<T>) {
    // The returned event is dropped on purpose: the refusal has to come out of the call, before
    // there is any work to wait for. The null scratchpad of size 0 must not be reported in its
    // place.
    cases.push_back({"hetrf", [&](sycl::queue& q, memory_model mm) {
                       if (mm == memory_model::usm)
                         lapack::hetrf(q, uplo::upper, 2, o.a.data(), 2, o.ipiv.data(), nullptr, 0);
                       else
                         lapack::hetrf(q, uplo::upper, 2, o.ba, 2, o.bipiv, o.bwork, 0);
                     }});
    // An order of 0 leaves nothing to compute, yet the device must still be refused.
    cases.push_back(
        {"hetrf", [&](sycl::queue& q, memory_model) { lapack::hetrf_scratchpad_size<T>(q, uplo::upper, 0, 1); }});
  }
  const std::string device = this->gpu.get_device().template get_info<sycl::info::device::name>();
  // Taken before the first call, for the bitwise comparison at the end of the test.
  const std::vector<T> a0 = o.a;
  for (const device_case& c : cases)
    for (const memory_model mm : both_models) {
      SCOPED_TRACE(c.function + " " + name_of(mm));
      try {
        // An exception of another type is not caught below, so it ends the test as a failure
        // instead of passing for a refusal.
        c.call(this->gpu, mm);
        ADD_FAILURE() << "no unsupported_device";
      } catch (const tavrin::qorv::unsupported_device& e) {
        // The device name comes from the queue's own device, so the exact comparison holds on
        // whatever GPU the selector picks.
        EXPECT_EQ(std::string(e.what()), "tavrin::qorv::lapack::" + c.function + ": unsupported device: " + device);
      }
    }
  // The argument errors before the scratchpad come first.
  expect_illegal_argument([&] { R::sytrf(this->gpu, memory_model::usm, o, uplo::lower, -1, false, 1, false, true, 0); },
                          "sytrf", 3, "n");
  // Positions count the queue as argument 1, so in (queue, uplo, n, ...) n is argument 3.
  expect_illegal_argument([&] { R::orgtr(this->gpu, memory_model::buffer, o, uplo::upper, -1, 1, 0); }, R::ungtr(), 3,
                          "n");
  // A query has no operand a, so lda is argument 6 here, after queue, vec, m, n and k. In the
  // routine itself it is argument 7.
  expect_illegal_argument([&] { R::ungbr_size(this->gpu, generate::Q, 3, 3, 3, 2); },
                          std::string(R::ungbr()) + "_scratchpad_size", 6, "lda");
  // A host accessor waits for commands still using the buffer, so a write by a call that should
  // have been refused would show up here.
  sycl::host_accessor check(o.ba);
  for (std::size_t i = 0; i < a0.size(); ++i) EXPECT_TRUE(same_bits(check[i], a0[i]));
}

// One bad call and the error it must give. The position depends on who objects: the library counts
// the queue as argument 1, while a "host::" routine counts its own arguments, which have no queue.
// So k of unmrq is argument 6 for the library but 5 in "host::unmrq".
struct argument_case {
  std::string label, routine;
  long position;
  std::string name;  // empty for the host routine's own objections
  qorv_test::callable<void(sycl::queue&, memory_model)> call;
};

// Runs on the CPU queue, where the device is supported and the arguments decide the outcome. Where
// a call has two faults, the expected position also fixes which test comes first.
TYPED_TEST(HostOnlyContract, ArgumentErrorsNameTheirPosition) {
  using T = TypeParam;
  using R = typename TestFixture::R;
  operands<T>& o = this->o;
  const bool cx = is_complex_v<T>;
  const transpose tr = cx ? transpose::conjtrans : transpose::trans;
  // The scratchpad behind it has only 256 elements, so a call given this size must be refused
  // before the host routine uses its workspace. Its byte count does not overflow, unlike that of
  // largest.
  const long big = 1L << 20;  // a scratchpad size that passes every query below
  const std::string ungbr = R::ungbr(), ungtr = R::ungtr(), unmrq = R::unmrq(), unmtr = R::unmtr();
  // Null operands are refused even for empty problems (sytrf with n = 0), and lda = 0 is refused
  // even for a 0 x 0 matrix. A null scratchpad with size 5 is reported as argument 7, but with
  // size 0 as argument 8, the size. For ungbr Q, 5 x 3 with k = 4 fails because n = 3 is below
  // min(5, 4) = 4. For unmtr on the right, lda is held against n = 3, so 2 fails although it
  // equals m. Enum values such as uplo(2) pass the library's own tests and are refused by the host
  // routine.
  std::vector<argument_case> cases = {
      {"sytrf n", "sytrf", 3, "n",
       [&](auto& q, auto mm) { R::sytrf(q, mm, o, uplo::upper, -1, false, 1, false, false, big); }},
      {"sytrf null a", "sytrf", 4, "a",
       [&](auto& q, auto mm) { R::sytrf(q, mm, o, uplo::upper, 0, true, 1, false, false, big); }},
      {"sytrf lda", "sytrf", 5, "lda",
       [&](auto& q, auto mm) { R::sytrf(q, mm, o, uplo::upper, 3, false, 2, false, false, big); }},
      {"sytrf lda footprint overflows", "sytrf", 5, "lda",
       [&](auto& q, auto mm) { R::sytrf(q, mm, o, uplo::upper, 3, false, huge, false, false, big); }},
      {"sytrf null ipiv", "sytrf", 6, "ipiv",
       [&](auto& q, auto mm) { R::sytrf(q, mm, o, uplo::upper, 0, false, 1, true, false, big); }},
      {"sytrf null scratchpad", "sytrf", 7, "scratchpad",
       [&](auto& q, auto mm) { R::sytrf(q, mm, o, uplo::upper, 2, false, 2, false, true, 5); }},
      {"sytrf scratchpad_size 0", "sytrf", 8, "scratchpad_size",
       [&](auto& q, auto mm) { R::sytrf(q, mm, o, uplo::upper, 0, false, 1, false, true, 0); }},
      {"sytrf scratchpad bytes overflow", "sytrf", 8, "scratchpad_size",
       [&](auto& q, auto mm) { R::sytrf(q, mm, o, uplo::upper, 2, false, 2, false, false, largest); }},
      {"sytrf uplo", "host::sytrf", 1, "",
       [&](auto& q, auto mm) { R::sytrf(q, mm, o, uplo(2), 2, false, 2, false, false, big); }},
      {"sytrf query lda", "sytrf_scratchpad_size", 4, "lda",
       [&](auto& q, auto) { lapack::sytrf_scratchpad_size<T>(q, uplo::lower, 3, 2); }},
      {"gerqf null tau, empty", "gerqf", 6, "tau", [&](auto& q, auto mm) { R::gerqf(q, mm, o, 0, 0, 1, true, big); }},
      {"gerqf lda", "gerqf", 5, "lda", [&](auto& q, auto mm) { R::gerqf(q, mm, o, 3, 2, 2, false, big); }},
      {"gerqf query lda", "gerqf_scratchpad_size", 4, "lda",
       [&](auto& q, auto) { lapack::gerqf_scratchpad_size<T>(q, 3, 2, 2); }},
      {"ungbr vec", ungbr, 2, "vec", [&](auto& q, auto mm) { R::orgbr(q, mm, o, generate(2), 3, 3, 3, 3, big); }},
      {"ungbr Q n > m", ungbr, 4, "n", [&](auto& q, auto mm) { R::orgbr(q, mm, o, generate::Q, 5, 6, 6, 5, big); }},
      {"ungbr Q n < min(m, k)", ungbr, 4, "n",
       [&](auto& q, auto mm) { R::orgbr(q, mm, o, generate::Q, 5, 3, 4, 5, big); }},
      {"ungbr P m > n", ungbr, 4, "n", [&](auto& q, auto mm) { R::orgbr(q, mm, o, generate::P, 4, 3, 3, 4, big); }},
      {"ungbr P m < min(n, k)", ungbr, 4, "n",
       [&](auto& q, auto mm) { R::orgbr(q, mm, o, generate::P, 2, 5, 3, 2, big); }},
      {"ungbr k", ungbr, 5, "k", [&](auto& q, auto mm) { R::orgbr(q, mm, o, generate::Q, 3, 3, -1, 3, big); }},
      {"ungbr lda", ungbr, 7, "lda", [&](auto& q, auto mm) { R::orgbr(q, mm, o, generate::Q, 0, 0, 0, 0, big); }},
      {"ungbr query lda", ungbr + "_scratchpad_size", 6, "lda",
       [&](auto& q, auto) { R::ungbr_size(q, generate::Q, 0, 0, 0, 0); }},
      {"ungtr uplo", "host::" + ungtr, 1, "", [&](auto& q, auto mm) { R::orgtr(q, mm, o, uplo(2), 3, 3, big); }},
      {"ungtr lda footprint overflows", ungtr, 5, "lda",
       [&](auto& q, auto mm) { R::orgtr(q, mm, o, uplo::lower, 4, huge, big); }},
      {"ungtr query lda", ungtr + "_scratchpad_size", 4, "lda",
       [&](auto& q, auto) { R::ungtr_size(q, uplo::upper, 2, 1); }},
      {"unmrq k > nq", "host::" + unmrq, 5, "",
       [&](auto& q, auto mm) { R::ormrq(q, mm, o, side::left, tr, 2, 4, 3, 3, 2, false, big); }},
      {"unmrq side", "host::" + unmrq, 1, "",
       [&](auto& q, auto mm) { R::ormrq(q, mm, o, side(2), tr, 2, 2, 1, 1, 2, false, big); }},
      {"unmrq lda", unmrq, 8, "lda",
       [&](auto& q, auto mm) { R::ormrq(q, mm, o, side::left, tr, 2, 2, 0, 0, 2, false, big); }},
      {"unmrq ldc footprint overflows", unmrq, 11, "ldc",
       [&](auto& q, auto mm) { R::ormrq(q, mm, o, side::left, tr, 2, 3, 1, 1, huge, false, big); }},
      {"unmrq null scratchpad", unmrq, 12, "scratchpad",
       [&](auto& q, auto mm) { R::ormrq(q, mm, o, side::left, tr, 2, 2, 1, 1, 2, true, 4); }},
      {"unmrq scratchpad bytes overflow", unmrq, 13, "scratchpad_size",
       [&](auto& q, auto mm) { R::ormrq(q, mm, o, side::left, tr, 2, 2, 1, 1, 2, false, largest); }},
      {"unmrq query ldc", unmrq + "_scratchpad_size", 8, "ldc",
       [&](auto& q, auto) { R::unmrq_size(q, side::left, tr, 3, 2, 1, 1, 2); }},
      {"unmtr m before a", unmtr, 5, "m",
       [&](auto& q, auto mm) { R::ormtr(q, mm, o, side::left, uplo::upper, tr, -1, 2, true, 1, 1, big); }},
      {"unmtr lda against nq", unmtr, 8, "lda",
       [&](auto& q, auto mm) { R::ormtr(q, mm, o, side::right, uplo::upper, tr, 2, 3, false, 2, 2, big); }},
      {"unmtr uplo", "host::" + unmtr, 2, "",
       [&](auto& q, auto mm) { R::ormtr(q, mm, o, side::left, uplo(5), tr, 2, 2, false, 2, 2, big); }},
      {"unmtr query lda", unmtr + "_scratchpad_size", 7, "lda",
       [&](auto& q, auto) { R::unmtr_size(q, side::left, uplo::upper, tr, 3, 2, 2, 3); }},
  };
  // Real types accept plain trans, so for them these two calls would run and change c. That is why
  // they are added for complex types only.
  if constexpr (is_complex_v<T>) {
    // Side and trans are the first two arguments of the host routine, so trans is argument 2 here;
    // for unmtr the uplo between them moves it to 3.
    cases.push_back({"unmrq trans", "host::unmrq", 2, "", [&](auto& q, auto mm) {
                       R::ormrq(q, mm, o, side::left, transpose::trans, 2, 2, 1, 1, 2, false, big);
                     }});
    cases.push_back({"unmtr trans", "host::unmtr", 3, "", [&](auto& q, auto mm) {
                       R::ormtr(q, mm, o, side::left, uplo::lower, transpose::trans, 2, 2, false, 2, 2, big);
                     }});
  }
  const std::vector<T> a0 = o.a, c0 = o.c;
  // The skip below goes by the expected name, not by the null flags. "sytrf scratchpad_size 0" and
  // "unmtr m before a" also pass a null pointer, but they expect another argument to be named and
  // so run on buffers too.
  for (const argument_case& c : cases)
    for (const memory_model mm : both_models) {
      // A null pointer has no buffer form.
      if (mm == memory_model::buffer &&
          (c.name == "a" || c.name == "ipiv" || c.name == "tau" || c.name == "scratchpad"))
        continue;
      SCOPED_TRACE(c.label + " " + name_of(mm));
      expect_illegal_argument([&] { c.call(this->cpu, mm); }, c.routine, c.position, c.name);
    }
  // Nothing was touched.
  sycl::host_accessor ra(o.ba), rc(o.bc);
  // Two views are compared: the vector, which the USM calls were given, and the accessor, which
  // shows what the buffer calls left behind.
  for (std::size_t i = 0; i < a0.size(); ++i) EXPECT_TRUE(same_bits(o.a[i], a0[i]) && same_bits(ra[i], a0[i]));
  for (std::size_t i = 0; i < c0.size(); ++i) EXPECT_TRUE(same_bits(o.c[i], c0[i]) && same_bits(rc[i], c0[i]));
}

// A buffer one element short of its operand's footprint is refused by the runtime before the host
// routine runs; nothing is written.
TYPED_TEST(HostOnlyContract, ShortBuffersAreRefusedBeforeAnythingRuns) {
  using T = TypeParam;
  sycl::queue& q = this->cpu;
  // The last column counts only its n rows: 4 + 5 * 3 = 19 elements, not lda * n = 20. A test that
  // allowed for the full 20 would need two elements less, not one, to be short.
  const long n = 4, lda = 5, footprint = n + lda * (n - 1);
  // Accepted for real and complex types alike, so no choice by T is needed.
  const tavrin::qorv::transpose tr = tavrin::qorv::transpose::nontrans;
  // Holds a call and the lengths its operands get. The call takes the vectors in the order a, tau,
  // c, work, ipiv, and the sizes below follow the same order.
  struct short_case {
    std::string label;
    qorv_test::callable<void(std::vector<T>& a, std::vector<T>& tau, std::vector<T>& c, std::vector<T>& work,
                       std::vector<std::int64_t>& ipiv)>
        call;
    // In each case one operand is a single element short and the others that the routine uses are
    // long enough. Operands the routine does not take get one element.
    long a_size, tau_size, c_size, work_size, ipiv_size;
  };
  const long lw = 8192;  // above every required size here (blocked Q applications keep a 65 x 64 T)
  // Builds a buffer over the vector's memory with exactly its length. It is a local of the calling
  // lambda, so it is destroyed when the refusal leaves that lambda, and any change is written back
  // before the vectors are compared.
  auto buffers = [](auto& v) {
    return sycl::buffer<typename std::decay_t<decltype(v)>::value_type>(v.data(), sycl::range<1>(v.size()));
  };
  // Shared by two cases, which shorten a and ipiv in turn. The arguments themselves are valid, so
  // only a buffer's length can cause the refusal.
  auto sytrf = [&](auto& a, auto&, auto&, auto& w, auto& ip) {
    auto ba = buffers(a), bw = buffers(w);
    auto bi = buffers(ip);
    lapack::sytrf(q, uplo::lower, n, ba, lda, bi, bw, lw);
  };
  // A matrix of order n has n - 1 reflectors, so tau needs 3 elements here and the short case
  // supplies n - 2 = 2.
  auto orgtr = [&](auto& a, auto& t, auto&, auto& w, auto&) {
    auto ba = buffers(a), bt = buffers(t), bw = buffers(w);
    if constexpr (is_complex_v<T>)
      lapack::ungtr(q, uplo::upper, n, ba, lda, bt, bw, lw);
    else
      lapack::orgtr(q, uplo::upper, n, ba, lda, bt, bw, lw);
  };
  const std::vector<short_case> cases = {
      {"sytrf a", sytrf, footprint - 1, 1, 1, lw, n},
      {"sytrf ipiv", sytrf, footprint, 1, 1, lw, n - 1},
      {"gerqf scratchpad",
       [&](auto& a, auto& t, auto&, auto& w, auto&) {
         // The routine is told lw = 8192 while the buffer holds 8191, so the scratchpad size
         // passes as an argument and only the buffer is short.
         auto ba = buffers(a), bt = buffers(t), bw = buffers(w);
         lapack::gerqf(q, n, n, ba, lda, bt, bw, lw);
       },
       footprint, n, 1, lw - 1, 1},
      {"orgtr a", orgtr, footprint - 1, n - 1, 1, lw, 1},
      {"orgtr tau", orgtr, footprint, n - 2, 1, lw, 1},
      {"ormtr c",
       [&](auto& a, auto& t, auto& c, auto& w, auto&) {
         // c is 4 x 3 with leading dimension 4 and needs 4 + 4 * 2 = 12 elements; it gets 11.
         auto ba = buffers(a), bt = buffers(t), bc = buffers(c), bw = buffers(w);
         if constexpr (is_complex_v<T>)
           lapack::unmtr(q, side::left, uplo::lower, tr, n, 3, ba, lda, bt, bc, n, bw, lw);
         else
           lapack::ormtr(q, side::left, uplo::lower, tr, n, 3, ba, lda, bt, bc, n, bw, lw);
       },
       footprint, n - 1, n * 3 - 1, lw, 1},
      {"ormrq a",
       [&](auto& a, auto& t, auto& c, auto& w, auto&) {
         // From the right, a holds k = 2 rows over n = 4 columns with leading dimension 2, so it
         // needs 2 + 2 * 3 = 8 elements and gets 7.
         auto ba = buffers(a), bt = buffers(t), bc = buffers(c), bw = buffers(w);
         if constexpr (is_complex_v<T>)
           lapack::unmrq(q, side::right, tr, 3, n, 2, ba, 2, bt, bc, 3, bw, lw);
         else
           lapack::ormrq(q, side::right, tr, 3, n, 2, ba, 2, bt, bc, 3, bw, lw);
       },
       2 + 2 * (n - 1) - 1, 2, 3 * n, lw, 1},
  };
  for (const short_case& c : cases) {
    SCOPED_TRACE(c.label);
    std::mt19937 gen(3);
    std::vector<T> a = random_values<T>(c.a_size, gen), tau = random_values<T>(c.tau_size, gen),
                   cm = random_values<T>(c.c_size, gen), work(c.work_size);
    // Pivot indices for order 4 lie between -4 and 4, so -7 cannot be mistaken for a written
    // pivot.
    std::vector<std::int64_t> ipiv(c.ipiv_size, -7);
    const std::vector<T> a0 = a, c0 = cm;
    try {
      c.call(a, tau, cm, work, ipiv);
      ADD_FAILURE() << "no exception";
    } catch (const sycl::exception& e) {
      // The error code is checked as well, so another kind of SYCL failure does not count as the
      // expected refusal.
      EXPECT_EQ(e.code(), sycl::errc::invalid);
    }
    EXPECT_EQ(a, a0);
    EXPECT_EQ(cm, c0);
    for (std::int64_t p : ipiv) EXPECT_EQ(p, -7);
  }
}

// orgbr/ungbr touch only the m x n result of a: with k > n a buffer of lda * n elements holds it.
TYPED_TEST(HostOnlyContract, BidiagonalQNeedsOnlyItsOwnColumnsOfA) {
  using T = TypeParam;
  using R = typename TestFixture::R;
  // k is larger than m, so the factored matrix is wider than Q: Q fills lda * m = 9 elements,
  // while the matrix the reflectors came from has lda * k = 15.
  const long m = 3, k = 5, lda = 3;
  // Q of the bidiagonal reduction of a 3 x 5 matrix: 3 x 3, from the reflectors in the first columns.
  std::vector<T> f = random_matrix<T>(lda, k, 71);
  std::vector<real_t<T>> d(m), e(m);
  std::vector<T> tauq(m), taup(m);
  {
    // The first call, with lw = -1, is LAPACK's workspace query: it leaves f alone and returns the
    // best size in answer. The second call does the reduction with a workspace of that size.
    long mm = m, nn = k, la = lda, lw = -1, info = 0;
    T answer{};
    host_gebrd(&mm, &nn, f.data(), &la, d.data(), e.data(), tauq.data(), taup.data(), &answer, &lw, &info);
    std::vector<T> w(static_cast<std::size_t>(std::real(answer)));
    lw = static_cast<long>(w.size());
    host_gebrd(&mm, &nn, f.data(), &la, d.data(), e.data(), tauq.data(), taup.data(), w.data(), &lw, &info);
    ASSERT_EQ(info, 0);
  }
  const long lwork = R::ungbr_size(this->cpu, generate::Q, m, m, k, lda);
  std::vector<T> full = f;
  // Only the first three columns are kept, so a routine that asked for lda * k elements would
  // refuse this buffer.
  std::vector<T> exact(f.begin(), f.begin() + lda * m);
  for (const memory_model mm : both_models) {
    // USM gets all 15 elements, so writes beyond Q can be seen; the buffer form gets just the 9 it
    // may ask for. Each form works on its own copy, since the routine overwrites the reflectors
    // with Q.
    std::vector<T>& a = mm == memory_model::usm ? full : exact;
    std::vector<T> work(lwork);
    call_on(
        this->cpu, mm,
        [&](T* pa, T* pt, T* pw) {
          if constexpr (is_complex_v<T>)
            return lapack::ungbr(this->cpu, generate::Q, m, m, k, pa, lda, pt, pw, lwork);
          else
            return lapack::orgbr(this->cpu, generate::Q, m, m, k, pa, lda, pt, pw, lwork);
        },
        [&](auto& ba, auto& bt, auto& bw) {
          if constexpr (is_complex_v<T>)
            lapack::ungbr(this->cpu, generate::Q, m, m, k, ba, lda, bt, bw, lwork);
          else
            lapack::orgbr(this->cpu, generate::Q, m, m, k, ba, lda, bt, bw, lwork);
        },
        a, tauq, work);
  }
  EXPECT_LT(orthogonality(block(exact, m, m, lda)), residual_threshold);
  // Both forms start from the same reflectors and must agree bit for bit, so the orthogonality
  // test on exact covers full as well.
  for (long i = 0; i < lda * m; ++i) EXPECT_TRUE(same_bits(exact[i], full[i]));
  // Elements 9 to 14, the last two columns, must still be what the reduction left there.
  for (long i = lda * m; i < lda * k; ++i) EXPECT_TRUE(same_bits(full[i], f[i]));
}

}  // namespace
}  // namespace host_only_test
