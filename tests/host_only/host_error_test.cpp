// Failures of the host routine reach the caller (double precision). The fronts accept only what the
// host routines accept too, so this program stands in for them: it defines the host routines
// itself, which the library then calls in place of the host core's. Armed, a computation (not a
// workspace query) reports an illegal argument; otherwise the call goes on to the real routine.
// dsytrf answers a workspace of 0 for n = 0 and refuses lwork < 1, as some host libraries do.
#include "../common/callable.hpp"
#include "host_only_support.hpp"

#include <dlfcn.h>

#include <atomic>

namespace {

// Atomic because the host routine may run on a thread of the SYCL runtime, while the test sets the
// flag on its own thread.
std::atomic<bool> armed{false};
// LAPACK reports an illegal argument i as info = -i, so this value must reach the caller as
// position 7.
constexpr long fault_info = -7;

template <typename F>
F real_routine(const char* name) {
  // RTLD_NEXT continues the search after this program, so it finds the library's definition. An
  // ordinary lookup could return the replacement itself and recurse without end.
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// Defines one replacement routine. The lwork test keeps workspace queries working while armed, so
// a case can still ask for its scratchpad size and only the computation fails. An armed call sets
// info and returns without touching the operands. The real routine is looked up once, at the first
// call that is passed on.
#define HOST_ERROR_INTERPOSE(p, stem, params, args, query)                                            \
  extern "C" void qorv_lapack_##p##stem params {                                                      \
    if (*lwork != -1 && armed) {                                                                      \
      *info = fault_info;                                                                             \
      return;                                                                                         \
    }                                                                                                 \
    static const auto real = real_routine<decltype(&qorv_lapack_##p##stem)>("qorv_lapack_" #p #stem); \
    real args;                                                                                        \
  }
// The list macros supply the parameter and argument lists, so the replacements have the signatures
// of the routines they stand for. dsytrf is written by hand below because it needs different
// behaviour.
QORV_CORE_L_GEQRF(HOST_ERROR_INTERPOSE, d, double, double, gerqf)
QORV_CORE_L_ORGBR(HOST_ERROR_INTERPOSE, d, double, double, orgbr)
QORV_CORE_L_ORGTR(HOST_ERROR_INTERPOSE, d, double, double, orgtr)
QORV_CORE_L_ORMQR(HOST_ERROR_INTERPOSE, d, double, double, ormrq)
QORV_CORE_L_ORMTR(HOST_ERROR_INTERPOSE, d, double, double, ormtr)
#undef HOST_ERROR_INTERPOSE

extern "C" void qorv_lapack_dsytrf(const char* uplo, const QORV_INT* n, double* a, const QORV_INT* lda, QORV_INT* ipiv,
                                   double* work, const QORV_INT* lwork, QORV_INT* info, size_t uplo_len) {
  // This routine ignores armed. For n = 0 its query answers 0, but a computation given lwork = 0
  // gets info = -7, lwork being argument 7. A caller that passed the answer straight back would
  // therefore fail.
  if (*n == 0) {
    if (*lwork == -1) work[0] = 0;
    *info = *lwork == -1 || *lwork >= 1 ? 0 : -7;
    return;
  }
  static const auto real = real_routine<decltype(&qorv_lapack_dsytrf)>("qorv_lapack_dsytrf");
  real(uplo, n, a, lda, ipiv, work, lwork, info, uplo_len);
}

namespace host_only_test {
namespace {

// The name is the one expected in the error text, with its "host::" prefix.
struct failing_case {
  std::string host_routine;
  qorv_test::callable<void(sycl::queue&, memory_model)> call;
};

class HostError : public ::testing::Test {
 protected:
  // The flag is global, so a test that ended early while armed would otherwise make the next one
  // fail.
  void TearDown() override { armed = false; }
  // The handler only collects the errors. It runs when wait_and_throw is called, so delivered is
  // complete once a case returns, and the call itself does not throw.
  sycl::queue q{sycl::cpu_selector_v, [this](sycl::exception_list errors) {
                  for (const std::exception_ptr& e : errors) delivered.push_back(e);
                }};
  std::vector<std::exception_ptr> delivered;
};

// One call with valid arguments and the queried scratchpad; call_on waits with wait_and_throw on USM.
std::vector<failing_case> failing_cases() {
  auto work = [](long n) { return std::vector<double>(static_cast<std::size_t>(n)); };
  return {
      {"host::gerqf",
       [=](sycl::queue& q, memory_model mm) {
         std::vector<double> a(9, 1.0), tau(2), w = work(lapack::gerqf_scratchpad_size<double>(q, 3, 2, 3));
         const long lw = static_cast<long>(w.size());
         call_on(
             q, mm, [&](double* pa, double* pt, double* pw) { return lapack::gerqf(q, 3, 2, pa, 3, pt, pw, lw); },
             [&](auto& ba, auto& bt, auto& bw) { lapack::gerqf(q, 3, 2, ba, 3, bt, bw, lw); }, a, tau, w);
       }},
      {"host::orgbr",
       [=](sycl::queue& q, memory_model mm) {
         std::vector<double> a(9, 1.0), tau(2, 0.5),
             w = work(lapack::orgbr_scratchpad_size<double>(q, generate::Q, 3, 2, 2, 3));
         const long lw = static_cast<long>(w.size());
         call_on(
             q, mm,
             [&](double* pa, double* pt, double* pw) {
               return lapack::orgbr(q, generate::Q, 3, 2, 2, pa, 3, pt, pw, lw);
             },
             [&](auto& ba, auto& bt, auto& bw) { lapack::orgbr(q, generate::Q, 3, 2, 2, ba, 3, bt, bw, lw); }, a, tau,
             w);
       }},
      {"host::orgtr",
       [=](sycl::queue& q, memory_model mm) {
         std::vector<double> a(9, 1.0), tau(2, 0.5),
             w = work(lapack::orgtr_scratchpad_size<double>(q, uplo::lower, 3, 3));
         const long lw = static_cast<long>(w.size());
         call_on(
             q, mm,
             [&](double* pa, double* pt, double* pw) { return lapack::orgtr(q, uplo::lower, 3, pa, 3, pt, pw, lw); },
             [&](auto& ba, auto& bt, auto& bw) { lapack::orgtr(q, uplo::lower, 3, ba, 3, bt, bw, lw); }, a, tau, w);
       }},
      {"host::ormrq",
       [=](sycl::queue& q, memory_model mm) {
         // From the left with m = 3 and k = 2, a is 2 x 3 with leading dimension 2 and c is 3 x 2,
         // which makes 6 elements each.
         std::vector<double> a(6, 1.0), tau(2, 0.5), c(6, 1.0),
             w = work(lapack::ormrq_scratchpad_size<double>(q, side::left, transpose::trans, 3, 2, 2, 2, 3));
         const long lw = static_cast<long>(w.size());
         call_on(
             q, mm,
             [&](double* pa, double* pt, double* pc, double* pw) {
               return lapack::ormrq(q, side::left, transpose::trans, 3, 2, 2, pa, 2, pt, pc, 3, pw, lw);
             },
             [&](auto& ba, auto& bt, auto& bc, auto& bw) {
               lapack::ormrq(q, side::left, transpose::trans, 3, 2, 2, ba, 2, bt, bc, 3, bw, lw);
             },
             a, tau, c, w);
       }},
      {"host::ormtr",
       [=](sycl::queue& q, memory_model mm) {
         // From the left, a has order m = 3 and so two reflectors; c is 3 x 2.
         std::vector<double> a(9, 1.0), tau(2, 0.5), c(6, 1.0),
             w = work(
                 lapack::ormtr_scratchpad_size<double>(q, side::left, uplo::upper, transpose::nontrans, 3, 2, 3, 3));
         const long lw = static_cast<long>(w.size());
         call_on(
             q, mm,
             [&](double* pa, double* pt, double* pc, double* pw) {
               return lapack::ormtr(q, side::left, uplo::upper, transpose::nontrans, 3, 2, pa, 3, pt, pc, 3, pw, lw);
             },
             [&](auto& ba, auto& bt, auto& bc, auto& bw) {
               lapack::ormtr(q, side::left, uplo::upper, transpose::nontrans, 3, 2, ba, 3, bt, bc, 3, bw, lw);
             },
             a, tau, c, w);
       }},
  };
}

TEST_F(HostError, AFailedComputationReachesTheAsynchronousHandler) {
  for (const failing_case& c : failing_cases())
    for (const memory_model mm : both_models) {
      SCOPED_TRACE(c.host_routine + " " + name_of(mm));
      delivered.clear();
      // Shows that the arguments are valid, so the error that follows can only come from the armed
      // host routine.
      c.call(q, mm);  // unarmed: runs through
      EXPECT_TRUE(delivered.empty());
      armed = true;
      c.call(q, mm);  // the buffer form has waited with wait_and_throw by the time it returns
      armed = false;
      // Fatal on a mismatch, because the next statement reads delivered[0]. Exactly one error is
      // expected for each failed call.
      ASSERT_EQ(delivered.size(), 1u);
      const argument_failure f = failure_of([&] { std::rethrow_exception(delivered[0]); });
      // The position is the host routine's own number, 7, with nothing added for the queue.
      EXPECT_EQ(f.position, -fault_info);
      EXPECT_EQ(f.what, illegal_argument_text(c.host_routine, -fault_info));
    }
}

TEST_F(HostError, AnEmptyFactorizationTakesTheSizeItWasToldToTake) {
  // The host's query answers 0 here, so the library must raise the size to 1 for its own result to
  // be usable.
  const long lwork = lapack::sytrf_scratchpad_size<double>(q, uplo::upper, 0, 1);
  EXPECT_EQ(lwork, 1);
  for (const memory_model mm : both_models) {
    SCOPED_TRACE(name_of(mm));
    std::vector<double> a(1, 3.0), w(lwork);
    std::vector<std::int64_t> ipiv(1, 5);
    call_on(
        q, mm,
        [&](double* pa, std::int64_t* pi, double* pw) {
          return lapack::sytrf(q, uplo::upper, 0, pa, 1, pi, pw, lwork);
        },
        [&](auto& ba, auto& bi, auto& bw) { lapack::sytrf(q, uplo::upper, 0, ba, 1, bi, bw, lwork); }, a, ipiv, w);
    // An order of 0 must leave both operands as they were, although each has one element that
    // could be overwritten.
    EXPECT_EQ(a[0], 3.0);
    EXPECT_EQ(ipiv[0], 5);
  }
  // Had a workspace of 0 reached the host routine, its info of -7 would have been delivered here.
  EXPECT_TRUE(delivered.empty());
}

}  // namespace
}  // namespace host_only_test
