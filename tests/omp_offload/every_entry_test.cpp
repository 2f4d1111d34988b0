// Every OpenMP C entry, one row per routine, run to completion with valid arguments on small
// problems: both integer widths and the four precisions, on the emulated GPU and on the CPU device,
// through SYCL interop objects of the OpenMP runtime stand-in (the rows of the orthogonal host
// call's callers also through OpenCL and Kuvo ones). Each row checks info and, where it is cheap, a
// residual. The sanitized run takes this suite, so that a back end or a host call that writes past
// what its arguments give it (an info slot of the wrong width, say) ends the run.
#include <algorithm>
#include <string>

#include "entry_rows.hpp"

namespace {

using namespace qorv_test::omp;
using namespace qorv_test::omp::entry_rows;

class EveryEntry : public ::testing::TestWithParam<std::tuple<std::size_t, bool>> {};

TEST_P(EveryEntry, RunsToCompletionInBothWidths) {
  const row& r = rows()[std::get<0>(GetParam())];
  device_interop io(std::get<1>(GetParam()));
  for (int p = 0; p < 4; ++p)
    for (int wide : {0, 1}) {
      SCOPED_TRACE(std::string(1, "sdcz"[p]) + r.name + (wide ? "_ilp64" : "_lp64"));
      call c{io.queue(), io.get(), wide};
      r.run[p](c);
    }
}

TEST(EveryEntryTable, HoldsEveryRoutine) { EXPECT_EQ(rows().size(), 32u); }

INSTANTIATE_TEST_SUITE_P(Rows, EveryEntry,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 32), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(rows()[std::get<0>(info.param)].name) +
                                  (std::get<1>(info.param) ? "_gpu" : "_cpu");
                         });

// The rows whose info value comes back through the orthogonal host call (least squares, Q applied and
// Q generated), through the bridge's other runtimes: an OpenCL and a Kuvo interop, whose queue the
// library builds around the native handles, on the device they name. Their async property is
// readable and unset, so that every call waits; with it unreadable a call may return while its work
// still runs (the OpenMP runtime synchronises then), which the rows, reading results at once, do not.
class EveryEntryBridge : public ::testing::TestWithParam<std::tuple<const char*, runtime>> {};

TEST_P(EveryEntryBridge, RunsToCompletionInBothWidths) {
  const std::string name = std::get<0>(GetParam());
  const auto r = std::find_if(rows().begin(), rows().end(), [&](const row& x) { return x.name == name; });
  ASSERT_NE(r, rows().end());
  interop io(std::get<1>(GetParam()));
  sycl::queue q = queue_of(io);
  for (int p = 0; p < 4; ++p)
    for (int wide : {0, 1}) {
      SCOPED_TRACE(std::string(1, "sdcz"[p]) + name + (wide ? "_ilp64" : "_lp64"));
      call c{q, io.get(), wide};
      r->run[p](c);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, EveryEntryBridge,
                         ::testing::Combine(::testing::Values("gels", "ormqr_unmqr", "orgqr_ungqr"),
                                            ::testing::Values(runtime::opencl, runtime::kuvo)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" +
                                  qorv_test::omp::name(std::get<1>(info.param));
                         });

}  // namespace
