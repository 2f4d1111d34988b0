// Exception texts, codes and catchability, and the error reporting of both interface generations.
#include <qorv/errors.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>
#include "../common/callable.hpp"

namespace qorv = tavrin::qorv;
namespace lapack = tavrin::qorv::lapack;

namespace {

// One row of the message table: raise has to throw, what is the complete expected text, and label
// only identifies the row in a failure report.
struct message_case {
  const char* label;
  qorv_test::callable<void()> raise;
  std::string what;
};

// Returns the text as a string of its own, because the pointer from what() need not outlive the
// handler. Anything not derived from std::exception passes through to the caller.
std::string what_of(const qorv_test::callable<void()>& raise) {
  try {
    raise();
  } catch (const std::exception& e) {
    return e.what();
  }
  // A raise that returns normally yields this marker, which equals no expected text, so the
  // comparison fails and shows why.
  return "<nothing thrown>";
}

// The tests take the device they throw with from a default-constructed queue too, so the name
// expected here and the one in the message come from the same selection.
std::string device_name() { return sycl::queue().get_device().get_info<sycl::info::device::name>(); }

TEST(Exceptions, MessagesLeaveOutEmptyParts) {
  const sycl::device d = sycl::queue().get_device();
  // The rows pin how a message is joined: the library prefix, "::" and the domain, "::" and the
  // function, then ": " before the class's own text and ": " before the info. An empty part takes
  // its separator with it, so ("", "getrf", "") gives "tavrin::qorv::getrf", without a doubled
  // "::" or a trailing colon.
  const std::vector<message_case> cases = {
      {"all empty", [] { throw qorv::exception("", "", ""); }, "tavrin::qorv"},
      {"domain and info", [] { throw qorv::exception("lapack", "", "x"); }, "tavrin::qorv::lapack: x"},
      {"function only", [] { throw qorv::exception("", "getrf", ""); }, "tavrin::qorv::getrf"},
      {"all parts", [] { throw qorv::exception("lapack", "stein", "can't get kernel: stqrs"); },
       "tavrin::qorv::lapack::stein: can't get kernel: stqrs"},
      {"invalid_argument, no info", [] { throw qorv::invalid_argument("lapack", "getrf", ""); },
       "tavrin::qorv::lapack::getrf: invalid argument"},
      {"invalid_argument", [] { throw qorv::invalid_argument("lapack", "getrf", "y"); },
       "tavrin::qorv::lapack::getrf: invalid argument: y"},
      {"computation_error, no info", [] { throw qorv::computation_error("lapack", "potrf", ""); },
       "tavrin::qorv::lapack::potrf: computation error"},
      {"batch_error, no info", [] { throw qorv::batch_error("lapack", "potrf_batch", ""); },
       "tavrin::qorv::lapack::potrf_batch: batch error"},
      {"unimplemented, no info", [] { throw qorv::unimplemented("lapack", "gels", ""); },
       "tavrin::qorv::lapack::gels: unimplemented functionality"},
      {"unimplemented", [] { throw qorv::unimplemented("lapack", "gels", "m < n case not yet supported."); },
       "tavrin::qorv::lapack::gels: unimplemented functionality: m < n case not yet supported."},
      {"unimplemented, no domain", [] {
         throw qorv::unimplemented("", "", "only left, conjtrans, forward, columnwise, implemented");
       },
       "tavrin::qorv: unimplemented functionality: only left, conjtrans, forward, columnwise, implemented"},
      {"unsupported_device", [d] { throw qorv::unsupported_device("lapack", "sytrf", d); },
       "tavrin::qorv::lapack::sytrf: unsupported device: " + device_name()},
      {"device_bad_alloc, no function", [d] { throw qorv::device_bad_alloc("lapack", "", d); },
       "tavrin::qorv::lapack: cannot allocate memory on " + device_name()},
      {"host_bad_alloc", [] { throw qorv::host_bad_alloc("lapack", "geqrf"); },
       "tavrin::qorv::lapack::geqrf: cannot allocate memory on host"},
      {"lapack invalid_argument",
       [] { throw lapack::invalid_argument("getrf", "On entry, parameter 3 had an illegal value", -3); },
       "tavrin::qorv::lapack::getrf: invalid argument: On entry, parameter 3 had an illegal value"},
      {"lapack computation_error", [] { throw lapack::computation_error("potrf", "info = 2", 2); },
       "tavrin::qorv::lapack::potrf: computation error: info = 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(what_of(c.raise), c.what) << c.label;
}

TEST(Exceptions, LibraryClassesAreNotLapackExceptions) {
  try {
    // Handlers are tried in order, so the LAPACK one has to stand first: behind the
    // qorv::exception handler it would not be reached, and the test would pass whatever the class
    // derives from.
    throw qorv::unsupported_device("lapack", "sytrf", sycl::queue().get_device());
  } catch (const lapack::exception&) {
    FAIL() << "caught as a LAPACK exception";
  } catch (const qorv::exception&) {
    SUCCEED();
  }
}

// Every handler a caller may write catches a batch error, and sees the same object.
TEST(Exceptions, BatchErrorIsCaughtAsEachBase) {
  // Each handler has a single catch clause. If the thrown object does not convert to that type,
  // the exception leaves the handler and the loop below records it as escaped.
  const std::vector<qorv_test::callable<void(const qorv_test::callable<void()>&)>> handlers = {
      [](const qorv_test::callable<void()>& f) {
        // info() is the third constructor argument, 2 here, and detail() stays 0 as none was
        // given.
        try { f(); } catch (const lapack::exception& e) { EXPECT_EQ(e.info(), 2); EXPECT_EQ(e.detail(), 0); }
      },
      [](const qorv_test::callable<void()>& f) {
        try { f(); } catch (const qorv::batch_error& e) { EXPECT_STREQ(e.what(), "tavrin::qorv::lapack::f: batch error: t"); }
      },
      [](const qorv_test::callable<void()>& f) {
        try { f(); } catch (const qorv::exception& e) { EXPECT_STREQ(e.what(), "tavrin::qorv::lapack::f: batch error: t"); }
      },
      [](const qorv_test::callable<void()>& f) {
        // This clause also guards the class hierarchy: C++ does not match a handler for a base
        // that is ambiguous, so two separate std::exception subobjects would let the error escape
        // here.
        try { f(); } catch (const std::exception& e) { EXPECT_STREQ(e.what(), "tavrin::qorv::lapack::f: batch error: t"); }
      },
  };
  for (const auto& handle : handlers) {
    bool escaped = false;
    try {
      // The null exception pointers are only stored, never rethrown in this test, so they can
      // stand in for real failures.
      handle([] { throw lapack::batch_error("f", "t", 2, {4, 7}, {nullptr, nullptr}); });
    } catch (...) {
      escaped = true;
    }
    EXPECT_FALSE(escaped);
  }
}

// The mixin's message pointer follows the object it belongs to, also across copies.
TEST(Exceptions, CopiesKeepMessageCodesAndLists) {
  // The inner failure is held by an exception_ptr, which shares ownership, so it must still be
  // rethrowable from the copies once the batch error that first carried it is destroyed.
  std::exception_ptr inner = std::make_exception_ptr(lapack::computation_error("potrf", "info = 1", 1));
  auto original = std::make_unique<lapack::batch_error>("geqrf_batch", "x", 1, std::vector<std::int64_t>{3},
                                                         std::vector<std::exception_ptr>{inner});
  const lapack::batch_error copy(*original);
  // Every value differs from the original's, down to the empty lists, so a member that the
  // assignment forgets shows up in the checks.
  lapack::batch_error assigned("other", "y", 9, {}, {});
  assigned = *original;
  // Destroying the source before any check is the point of the heap allocation: a copy whose
  // message pointer still led into the original would now dangle.
  original.reset();
  // The cast gives both list elements the same pointer type, without which the element type of the
  // braced list could not be deduced.
  for (const lapack::batch_error* e : {&copy, static_cast<const lapack::batch_error*>(&assigned)}) {
    EXPECT_STREQ(e->what(), "tavrin::qorv::lapack::geqrf_batch: batch error: x");
    // Reading through the mixin's reference checks that its what() and the full class's what()
    // give the same text.
    const lapack::exception& codes = *e;
    EXPECT_STREQ(codes.what(), e->what());
    EXPECT_EQ(codes.info(), 1);
    EXPECT_EQ(e->ids(), std::vector<std::int64_t>{3});
    // Fatal on purpose, since the next line indexes the list.
    ASSERT_EQ(e->exs().size(), 1u);
    EXPECT_THROW(std::rethrow_exception(e->exs()[0]), lapack::computation_error);
  }
}

// Every class can be caught by value. A copy of the LAPACK mixin alone keeps the message, the codes
// and a valid what() after the thrown object is gone, and assigning one such copy to another takes
// the other's message.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcatch-value"  // catching by value is what is tested
TEST(Exceptions, EveryClassCanBeCaughtByValue) {
  const sycl::device device = sycl::queue().get_device();
  // Named because it is raised in three places below: in the table, by value as itself, and by
  // value as the mixin.
  const auto batch = [] {
    throw lapack::batch_error("potrf_batch", "b", 2, {0, 1}, {std::make_exception_ptr(std::runtime_error("r"))});
  };
  const qorv_test::callable<void()> raises[] = {
      [] { throw qorv::exception("lapack", "f", "e"); },
      [] { throw qorv::invalid_argument("lapack", "f", "e"); },
      [] { throw qorv::computation_error("lapack", "f", "e"); },
      [] { throw qorv::batch_error("lapack", "f", "e"); },
      [] { throw qorv::unimplemented("lapack", "f", "e"); },
      [&] { throw qorv::unsupported_device("lapack", "f", device); },
      [&] { throw qorv::device_bad_alloc("lapack", "f", device); },
      [] { throw qorv::host_bad_alloc("lapack", "f"); },
      [] { throw lapack::invalid_argument("getrf", "On entry, parameter 3 had an illegal value", -3); },
      [] { throw lapack::computation_error("potrf", "info = 2", 2); },
      batch,
  };
  for (const auto& raise : raises) {
    // The expected text comes from a first throw caught by reference. The second throw is sliced
    // to qorv::exception, so the two agree only if that base carries the whole message itself.
    const std::string want = what_of(raise);
    try {
      raise();
    } catch (qorv::exception e) {  // by value: the library part is copied
      EXPECT_EQ(std::string(e.what()), want);
    }
  }
  // Each LAPACK class by value, as itself and as the mixin.
  try {
    throw lapack::invalid_argument("getrf", "t", -3);
  } catch (lapack::invalid_argument e) {
    EXPECT_EQ(e.info(), -3);
    EXPECT_STREQ(e.what(), "tavrin::qorv::lapack::getrf: invalid argument: t");
  }
  try {
    throw lapack::computation_error("potrf", "info = 2", 2);
  } catch (lapack::computation_error e) {
    EXPECT_EQ(e.info(), 2);
    EXPECT_STREQ(static_cast<const lapack::exception&>(e).what(), e.what());
  }
  try {
    batch();
  } catch (lapack::batch_error e) {
    EXPECT_EQ(e.info(), 2);
    EXPECT_EQ(e.ids(), (std::vector<std::int64_t>{0, 1}));
  }
  // Nothing is reserved, so the vector may also relocate its elements as it grows; each what() has
  // to survive that as well as the end of the thrown object.
  std::vector<lapack::exception> kept;  // copies that outlive the thrown objects
  for (const auto& raise : {qorv_test::callable<void()>([] { throw lapack::invalid_argument("getrf", "t", -3); }),
                            qorv_test::callable<void()>([] { throw lapack::computation_error("potrf", "info = 2", 2); }),
                            qorv_test::callable<void()>(batch)}) {
    try {
      raise();
    } catch (lapack::exception e) {
      // Both e and the thrown object are gone after this handler, which leaves the element in kept
      // as the only copy that is read later.
      kept.push_back(e);
    }
  }
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_STREQ(kept[0].what(), "tavrin::qorv::lapack::getrf: invalid argument: t");
  EXPECT_EQ(kept[0].info(), -3);
  EXPECT_STREQ(kept[1].what(), "tavrin::qorv::lapack::potrf: computation error: info = 2");
  EXPECT_EQ(kept[1].info(), 2);
  EXPECT_STREQ(kept[2].what(), "tavrin::qorv::lapack::potrf_batch: batch error: b");
  EXPECT_EQ(kept[2].detail(), 0);
  // Element 0 changes from the getrf text with -3 to the potrf text with 2.
  kept[0] = kept[1];
  // The two pops destroy element 2 and then element 1, the source of the assignment, so the checks
  // below fail if element 0 merely borrowed its text.
  kept.pop_back();
  kept.pop_back();
  EXPECT_STREQ(kept[0].what(), "tavrin::qorv::lapack::potrf: computation error: info = 2");
  EXPECT_EQ(kept[0].info(), 2);
}
#pragma GCC diagnostic pop

// One row of the reporting table: kind selects which of the two LAPACK classes must arrive, info
// is the signed code it must carry, and what is the full text.
struct error_case {
  const char* label;
  qorv_test::callable<void()> raise;
  enum { argument, computation } kind;
  std::int64_t info;
  std::string what;
};

TEST(ErrorReporting, ArgumentAndComputationErrors) {
  using lapack::internal::error_sycl;
  namespace utility = lapack::utility;
  const std::string arg = "tavrin::qorv::lapack::";
  // A negative code is an argument error and the shift is subtracted from it: -4 with shift 1
  // becomes -5, reported as parameter 5. A positive code is a computation error and keeps its
  // value, so 5 with shift 1 stays 5. throw_invalid_argument takes the position as a positive
  // number and stores it negated: 3 gives info -3.
  const std::vector<error_case> cases = {
      {"error_sycl shifted", [] { error_sycl("getrf", -1, 1); }, error_case::argument, -2,
       arg + "getrf: invalid argument: On entry, parameter 2 had an illegal value"},
      {"error_sycl -4 shift 1", [] { error_sycl("getri", -4, 1); }, error_case::argument, -5,
       arg + "getri: invalid argument: On entry, parameter 5 had an illegal value"},
      {"error_sycl -7 shift 0", [] { error_sycl("getrs", -7, 0); }, error_case::argument, -7,
       arg + "getrs: invalid argument: On entry, parameter 7 had an illegal value"},
      {"error_sycl info", [] { error_sycl("getrf", 3, 0); }, error_case::computation, 3,
       arg + "getrf: computation error: info = 3"},
      {"error_sycl info never shifted", [] { error_sycl("getrf", 5, 1); }, error_case::computation, 5,
       arg + "getrf: computation error: info = 5"},
      {"named argument", [] { utility::throw_invalid_argument("potrf", 3, "n"); }, error_case::argument, -3,
       arg + "potrf: invalid argument: On entry, parameter 3 (aka 'n') had an illegal value"},
      {"unnamed argument", [] { utility::throw_invalid_argument("potrf", 6, ""); }, error_case::argument, -6,
       arg + "potrf: invalid argument: On entry, parameter 6 had an illegal value"},
      {"computation with text", [] { utility::throw_computation_error("gels", 2, "x"); }, error_case::computation, 2,
       arg + "gels: computation error: info = 2: x"},
      {"throw_info negative", [] { utility::throw_info("host::geqrf", -4); }, error_case::argument, -4,
       arg + "host::geqrf: invalid argument: On entry, parameter 4 had an illegal value"},
      {"throw_info positive", [] { utility::throw_info("host::potrf", 2); }, error_case::computation, 2,
       arg + "host::potrf: computation error: info = 2"},
  };
  for (const auto& c : cases) {
    // The argument flag tells which handler caught the error, so the right text in the wrong class
    // still fails.
    auto check = [&](const lapack::exception& e, bool argument) {
      EXPECT_EQ(argument, c.kind == error_case::argument) << c.label;
      EXPECT_EQ(e.info(), c.info) << c.label;
      EXPECT_EQ(e.detail(), 0) << c.label;
      EXPECT_EQ(std::string(e.what()), c.what) << c.label;
    };
    try {
      c.raise();
      // Not fatal, so the remaining rows still run.
      ADD_FAILURE() << c.label << ": nothing thrown";
    } catch (const lapack::invalid_argument& e) {
      check(e, true);
    } catch (const lapack::computation_error& e) {
      check(e, false);
    }
  }
}

// Zero means success and is returned before any shift applies: with shift 5 the result is 0, not
// -5.
TEST(ErrorReporting, ZeroCodesReturn) {
  for (std::int64_t shift : {0, 1, 5}) EXPECT_EQ(lapack::internal::error_sycl("getrf", 0, shift), 0);
  EXPECT_NO_THROW(lapack::utility::throw_info("host::potrs", 0));
}

// Cycles through three kinds of failure by k % 3, for k from 0: 0 gives an argument error, 1 a
// computation error with info 1, 2 a SYCL exception, and 4 a computation error again, now with
// info 4.
std::exception_ptr failure(std::int64_t k) {
  if (k % 3 == 2) return std::make_exception_ptr(sycl::exception(sycl::make_error_code(sycl::errc::invalid), "bad"));
  if (k % 3 == 1) return std::make_exception_ptr(lapack::computation_error("potrf", "info = " + std::to_string(k), k));
  return std::make_exception_ptr(lapack::invalid_argument("potrf", "On entry, parameter 3 had an illegal value", -3));
}

// Has to follow the branches of failure() exactly, as it supplies the text expected for the same
// k. The LAPACK kinds are quoted with their full prefix, the SYCL one as plain "bad".
std::string failure_text(std::int64_t k) {
  if (k % 3 == 2) return "bad";
  if (k % 3 == 1) return "tavrin::qorv::lapack::potrf: computation error: info = " + std::to_string(k);
  return "tavrin::qorv::lapack::potrf: invalid argument: On entry, parameter 3 had an illegal value";
}

// Returns a copy, since the caught object ends with its handler. Exceptions of other types are not
// caught and reach the test.
lapack::batch_error caught_batch_error(const std::vector<std::exception_ptr>& exs, const std::vector<std::int64_t>& ids) {
  try {
    lapack::utility::throw_batch_error("geqrf_batch", exs, ids);
  } catch (const lapack::batch_error& e) {
    return e;
  }
  // Reached only if nothing was thrown; it turns that into a test failure and keeps control from
  // running off the end without a return value.
  throw std::logic_error("throw_batch_error returned");
}

TEST(BatchError, MessageQuotesTheFirstTenFailures) {
  // The counts cover a single failure, a few, exactly the limit of ten, and more than the limit.
  for (const std::int64_t n : {1, 2, 10, 25}) {
    std::vector<std::exception_ptr> exs;
    std::vector<std::int64_t> ids;
    for (std::int64_t k = 0; k < n; ++k) {
      exs.push_back(failure(k));
      // Ids run 100, 103, 106 and so on, so a message that printed the position in the list
      // instead of the id would not match.
      ids.push_back(100 + 3 * k);
    }
    const lapack::batch_error e = caught_batch_error(exs, ids);
    const std::int64_t shown = std::min<std::int64_t>(n, 10);
    // The first number is the full count and the second the capped one: with 25 failures the text
    // says 25 failed and announces the first 10. The wording stays plural for a single failure.
    std::string expected = "tavrin::qorv::lapack::geqrf_batch: batch error: " + std::to_string(n) +
                           " batch calculations failed. Printing the first " + std::to_string(shown) +
                           " exceptions. Use ids() and exs() for the full list.";
    // With 25 failures the last line quoted is k = 9, whose id is 127.
    for (std::int64_t k = 0; k < shown; ++k) expected += "\n\tbatch id " + std::to_string(ids[k]) + ": " + failure_text(k);
    EXPECT_EQ(e.what(), expected) << n;
    EXPECT_EQ(e.info(), n);
    EXPECT_EQ(e.ids(), ids);
    ASSERT_EQ(e.exs().size(), static_cast<std::size_t>(n));
    // The cap applies to the text alone: the stored list is walked to its end, and each entry must
    // rethrow the failure put in at that position.
    for (std::int64_t k = 0; k < n; ++k) {
      try {
        std::rethrow_exception(e.exs()[k]);
      } catch (const std::exception& inner) {
        EXPECT_EQ(inner.what(), failure_text(k));
      }
    }
  }
}

TEST(BatchError, UnquotableEntries) {
  // An empty entry among the first ten replaces the batch error.
  EXPECT_THROW(lapack::utility::throw_batch_error("f", {failure(0), nullptr}, {0, 1}), std::bad_exception);
  // An exception of a foreign type among them escapes as it is.
  EXPECT_THROW(lapack::utility::throw_batch_error("f", {std::make_exception_ptr(std::runtime_error("x"))}, {0}),
               std::runtime_error);
  // Entries after the tenth are not looked at.
  std::vector<std::exception_ptr> exs(10, failure(0));
  // Ten quotable entries come first, so the empty and the foreign one sit at indexes 10 and 11,
  // just past the quoted range.
  exs.push_back(nullptr);
  exs.push_back(std::make_exception_ptr(std::runtime_error("x")));
  std::vector<std::int64_t> ids(12, 0);
  // The count still includes them: info() is 12, the length of the list, not the number of entries
  // quoted.
  EXPECT_EQ(caught_batch_error(exs, ids).info(), 12);
}

}  // namespace
