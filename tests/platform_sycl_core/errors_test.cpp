// Errors: asynchronous delivery to the async_handler, and the synchronous checks with their texts.
#include <gtest/gtest.h>

#include <sycl/sycl.hpp>

#include <cstdint>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>
#include "../common/callable.hpp"

namespace {

// A queue whose handler records the text of every error it is handed.
struct recording_queue {
  // Grows across handler calls, in the order of each list, so back() is the latest error
  // delivered.
  std::vector<std::string> seen;
  // Counts handler invocations, not errors: one call may deliver several.
  int calls = 0;
  // The handler captures this, so a recording_queue must stay where it was built. The queue is
  // declared last and therefore destroyed first, while seen and calls still exist for errors
  // delivered at its destruction.
  sycl::queue q{[this](sycl::exception_list list) {
    ++calls;
    for (const auto& e : list) {
      try {
        // The list holds exception_ptr values, and rethrowing is how the text is reached.
        // sycl::exception derives from std::exception and lands in the first handler; something
        // like a thrown int lands in the second.
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        seen.push_back(ex.what());
      } catch (...) {
        seen.push_back("<not a std::exception>");
      }
    }
  }};
};

TEST(AsyncErrors, CapturedAndDeliveredOnlyByTheThrowingCalls) {
  recording_queue r;
  // Nothing orders this task against the kernel below, so either may fail first; the check on seen
  // accepts both orders.
  auto bad_task = r.q.submit([](sycl::handler& cgh) { cgh.host_task([] { throw std::runtime_error("host task"); }); });
  auto bad_kernel = r.q.parallel_for(sycl::range<1>(1000), [](sycl::id<1> i) {
    // One item of the 1000 throws, and the command must add exactly one entry to the list.
    if (i[0] == 517) throw sycl::exception(sycl::make_error_code(sycl::errc::kernel), "kernel");
  });
  // A command after a failed one still runs.
  int after = 0;
  r.q.submit([&](sycl::handler& cgh) {
    // Depending on both failed commands makes this task start after both failures, so its running
    // shows that they do not block dependents.
    cgh.depends_on({bad_task, bad_kernel});
    cgh.host_task([&] { after = 1; });
  });
  bad_task.wait();
  bad_kernel.wait();
  r.q.wait();
  EXPECT_EQ(after, 1);
  EXPECT_EQ(r.calls, 0) << "wait() must not hand errors over";
  // Both pending errors arrive together: one handler call, two entries.
  r.q.wait_and_throw();
  EXPECT_EQ(r.calls, 1);
  ASSERT_EQ(r.seen.size(), 2u);
  EXPECT_TRUE((r.seen[0] == "host task" && r.seen[1] == "kernel") || (r.seen[0] == "kernel" && r.seen[1] == "host task"));
  r.q.wait_and_throw();  // nothing new: the handler is not called for an empty list
  EXPECT_EQ(r.calls, 1);
}

TEST(AsyncErrors, EventAndThrowAsynchronousForms) {
  recording_queue r;
  auto e = r.q.single_task([] { throw std::logic_error("single task"); });
  e.wait_and_throw();
  ASSERT_EQ(r.seen, std::vector<std::string>{"single task"});
  auto e2 = r.q.submit([](sycl::handler& cgh) { cgh.host_task([] { throw 42; }); });
  // The default-constructed event has no command behind it and must add neither an error nor a
  // handler call, so calls goes from 1 to 2.
  sycl::event::wait_and_throw({e2, sycl::event()});
  EXPECT_EQ(r.calls, 2);
  EXPECT_EQ(r.seen.back(), "<not a std::exception>");
  // The plain wait() makes sure the command has ended and its error is stored, yet leaves it
  // undelivered for throw_asynchronous() on the next line.
  r.q.single_task([] { throw std::runtime_error("later"); }).wait();
  r.q.throw_asynchronous();
  EXPECT_EQ(r.seen.back(), "later");
}

TEST(AsyncErrors, PendingErrorsReachTheHandlerWhenTheQueueGoes) {
  int calls = 0;
  {
    // Here calls adds up list sizes, so it counts errors. It lives outside the inner scope because
    // the handler runs while the queue is being destroyed.
    sycl::queue q([&](sycl::exception_list l) { calls += int(l.size()); });
    q.single_task([] { throw std::runtime_error("never asked for"); }).wait();
  }
  EXPECT_EQ(calls, 1);
}

TEST(AsyncErrorsDeathTest, DefaultHandlerPrintsAndTerminates) {
  // The threadsafe style starts the test binary afresh for the child. A plain fork would copy only
  // the calling thread and lose any runtime threads that earlier tests had started.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        sycl::queue q;
        q.submit([](sycl::handler& cgh) { cgh.host_task([] { throw std::runtime_error("unhandled failure"); }); });
        q.wait_and_throw();
      },
      "unhandled failure");
}

// ---- synchronous checks --------------------------------------------------------------------------------------

template <typename F>
void expect_sycl_error(F&& f, sycl::errc code, const std::string& text) {
  // An empty text means that only the code is compared; otherwise the message must match in full.
  // An exception of another type is not caught here and fails the test in GoogleTest.
  try {
    f();
    ADD_FAILURE() << "no exception; expected: " << text;
  } catch (const sycl::exception& e) {
    EXPECT_EQ(e.code(), sycl::make_error_code(code)) << e.what();
    if (!text.empty()) {
      EXPECT_EQ(std::string(e.what()), text);
    }
  }
}

TEST(SubmissionChecks, RangesAboveTheIndexLimitAndNonDivisibleNdRanges) {
  sycl::queue q;
  // 2^31 is the first refused size; big - 1 is accepted at the end of this test.
  const std::size_t big = std::size_t(1) << 31;
  // Returns a callable instead of submitting at once, so that the exception is raised inside the
  // try block of expect_sycl_error.
  auto launch = [&](auto r) {
    return [&q, r] { q.parallel_for(r, [](auto) {}); };
  };
  auto nd_launch = [&](auto r) {
    return [&q, r] { q.parallel_for(r, [](auto) {}); };
  };
  expect_sycl_error(launch(sycl::range<1>(big)), sycl::errc::nd_range, "");
  expect_sycl_error(launch(sycl::range<2>(1u << 16, 1u << 15)), sycl::errc::nd_range, "");  // product 2^31
  expect_sycl_error(launch(sycl::range<3>(2, big, 1)), sycl::errc::nd_range, "");
  // No single extent is large here, but 2^11 * 2^10 * 2^10 is 2^31: the product is limited too.
  expect_sycl_error(launch(sycl::range<3>(1u << 11, 1u << 10, 1u << 10)), sycl::errc::nd_range, "");
  // 2^31 divides evenly by 256, so only the size can be the reason for the refusal.
  expect_sycl_error(nd_launch(sycl::nd_range<1>(big, 256)), sycl::errc::nd_range, "");
  expect_sycl_error(nd_launch(sycl::nd_range<1>(100, 32)), sycl::errc::nd_range, "");
  // 64 / 8 is even but 30 / 4 leaves 2, so a check of the first dimension alone would miss it.
  expect_sycl_error(nd_launch(sycl::nd_range<2>({64, 30}, {8, 4})), sycl::errc::nd_range, "");
  expect_sycl_error(nd_launch(sycl::nd_range<2>({64, 64}, {64, 32})), sycl::errc::nd_range, "");  // 2048 items
  // An extent at the limit is accepted (the empty second dimension keeps it from running).
  EXPECT_NO_THROW(q.parallel_for(sycl::range<2>(big - 1, 0), [](sycl::id<2>) {}).wait());
}

TEST(SubmissionChecks, ZeroSizeRangesRunNothing) {
  sycl::queue q;
  int* ran = sycl::malloc_shared<int>(1, q);
  *ran = 0;
  q.parallel_for(sycl::range<1>(0), [=](sycl::id<1>) { *ran = 1; }).wait();
  // One zero extent empties the whole range, whatever the other extent is.
  q.parallel_for(sycl::range<2>(5, 0), [=](sycl::id<2>) { *ran = 1; }).wait();
  q.parallel_for(sycl::nd_range<1>(0, 16), [=](sycl::nd_item<1>) { *ran = 1; }).wait();
  // The local size is zero as well, so a bare remainder test would divide by zero; the launch must
  // still be accepted and run nothing.
  q.parallel_for(sycl::nd_range<2>({0, 0}, {0, 0}), [=](sycl::nd_item<2>) { *ran = 1; }).wait();
  EXPECT_EQ(*ran, 0);
  sycl::free(ran, q);
}

TEST(SubmissionChecks, OneActionPerCommandGroup) {
  sycl::queue q;
  int* ran = sycl::malloc_shared<int>(1, q);
  *ran = 0;
  const std::string text =
      "Attempt to set multiple actions for the command group. Command group must consist of a single kernel or "
      "explicit memory operation.";
  expect_sycl_error(
      [&] {
        q.submit([&](sycl::handler& cgh) {
          cgh.single_task([=] { *ran = 1; });
          cgh.parallel_for(sycl::range<1>(1), [=](sycl::id<1>) { *ran = 2; });
        });
      },
      sycl::errc::runtime, text);
  expect_sycl_error(
      [&] {
        q.submit([&](sycl::handler& cgh) {
          cgh.memset(ran, 1, sizeof(int));
          cgh.host_task([=] { *ran = 3; });
        });
      },
      sycl::errc::runtime, text);
  // The second action is refused before its range is looked at.
  expect_sycl_error(
      [&] {
        q.submit([&](sycl::handler& cgh) {
          cgh.single_task([=] { *ran = 1; });
          cgh.parallel_for(sycl::range<1>(std::size_t(1) << 40), [=](sycl::id<1>) {});
        });
      },
      sycl::errc::runtime, text);
  // Waiting first gives any command that was wrongly submitted the time to write, and keeps the
  // memory from being freed under it.
  q.wait();
  EXPECT_EQ(*ran, 0) << "a refused command group must submit nothing";
  sycl::free(ran, q);
}

TEST(BufferChecks, ReinterpretSubBufferAndAccessorBounds) {
  sycl::queue q;
  sycl::buffer<double, 1> b{sycl::range<1>(10)};
  // Ten doubles are 80 bytes; 21 floats would need 84, while the 20 floats below fit exactly.
  expect_sycl_error([&] { b.reinterpret<float>(sycl::range<1>(21)); }, sycl::errc::invalid,
                    "Total size in bytes represented by the type and range of the reinterpreted SYCL buffer does not "
                    "equal the total size in bytes represented by the type and range of this SYCL buffer");
  EXPECT_EQ(b.reinterpret<float>(sycl::range<1>(20)).size(), 20u);
  EXPECT_EQ(b.reinterpret<std::int64_t>().size(), 10u);

  // The library's sub-buffer views pass these texts on to their callers.
  const std::string past_end = "Requested sub-buffer size exceeds the size of the parent buffer";
  const std::string nested = "Cannot create sub buffer from sub buffer.";
  // 4 + 7 = 11 elements, one past the parent's 10.
  expect_sycl_error([&] { sycl::buffer<double, 1>(b, sycl::id<1>(4), sycl::range<1>(7)); }, sycl::errc::invalid,
                    past_end);
  // An empty sub-buffer is refused too when its offset, 11, lies beyond the end.
  expect_sycl_error([&] { sycl::buffer<double, 1>(b, sycl::id<1>(11), sycl::range<1>(0)); }, sycl::errc::invalid,
                    past_end);
  sycl::buffer<double, 1> sub(b, sycl::id<1>(4), sycl::range<1>(6));
  expect_sycl_error([&] { sycl::buffer<double, 1>(sub, sycl::id<1>(0), sycl::range<1>(1)); }, sycl::errc::invalid,
                    nested);
  // Six doubles are 48 bytes, hence 12 floats. The reinterpreted view still counts as a
  // sub-buffer, so the next line must be refused as nested.
  auto sub_view = sub.reinterpret<float>(sycl::range<1>(12));
  expect_sycl_error([&] { sycl::buffer<float, 1>(sub_view, sycl::id<1>(0), sycl::range<1>(1)); },
                    sycl::errc::invalid, nested);

  const std::string bounds = "Requested accessor would exceed the bounds of the buffer";
  struct ranged {
    std::size_t count, offset;
    bool ok;
  };
  // The rule is offset + count <= 10. An empty range at offset 10 passes because it ends exactly
  // at the end, and 3 at 7 also ends at 10; 4 at 7 ends at 11 and fails.
  for (const ranged& c : {ranged{10, 0, true}, ranged{0, 10, true}, ranged{3, 7, true}, ranged{4, 7, false},
                          ranged{1, 11, false}, ranged{11, 0, false}}) {
    auto device_access = [&] {
      q.submit([&](sycl::handler& cgh) {
        sycl::accessor a(b, cgh, sycl::range<1>(c.count), sycl::id<1>(c.offset), sycl::read_only);
        // Naming a in the body makes the [=] lambda capture it, so the accessor travels with the
        // kernel although nothing is read.
        cgh.single_task([=] { (void)a; });
      });
    };
    auto host_task_access = [&] {
      q.submit([&](sycl::handler& cgh) {
        auto a = b.get_host_access(cgh, sycl::range<1>(c.count), sycl::id<1>(c.offset), sycl::read_only);
        cgh.host_task([=] { (void)a; });
      });
    };
    // The accessor dies when the lambda returns, so it does not hold the buffer against the next
    // case's commands.
    auto host_access = [&] { sycl::host_accessor h(b, sycl::range<1>(c.count), sycl::id<1>(c.offset)); };
    for (const auto& f : std::vector<qorv_test::callable<void()>>{device_access, host_task_access, host_access}) {
      if (c.ok)
        EXPECT_NO_THROW(f()) << c.count << "@" << c.offset;
      else
        expect_sycl_error(f, sycl::errc::invalid, bounds);
    }
  }
  // The same bounds hold for a sub-buffer, measured on the sub-buffer.
  expect_sycl_error([&] { sycl::host_accessor h(sub, sycl::range<1>(2), sycl::id<1>(5)); }, sycl::errc::invalid,
                    bounds);
  q.wait();
}

TEST(BufferChecks, RangedAccessorsIndexFromTheirOffsetAndPointAtTheBufferStart) {
  sycl::queue q;
  std::vector<int> host(16);
  std::iota(host.begin(), host.end(), 0);
  sycl::buffer<int, 1> b(host.data(), sycl::range<1>(16));
  // Covers elements 4 to 11 of the parent.
  sycl::buffer<int, 1> sub(b, sycl::id<1>(4), sycl::range<1>(8));
  std::vector<int> out(4, -1);
  int* start = nullptr;
  int* sub_start = nullptr;
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor a(b, cgh, sycl::range<1>(4), sycl::id<1>(6), sycl::read_write_host_task);
    // Offset 1 within sub is element 5 of b, hence the value 5 expected from s[0].
    sycl::accessor s(sub, cgh, sycl::range<1>(2), sycl::id<1>(1), sycl::read_only_host_task);
    // The accessors are captured by value, the results by reference; the locals stay valid because
    // q.wait() comes before they are read.
    cgh.host_task([=, &out, &start, &sub_start] {
      for (std::size_t i = 0; i < 4; ++i) out[i] = a[i];
      start = a.get_pointer();
      sub_start = const_cast<int*>(s.get_pointer());
      EXPECT_EQ(s[0], 5);
    });
  });
  q.wait();
  EXPECT_EQ(out, (std::vector<int>{6, 7, 8, 9}));
  // Had the pointers followed the accessed ranges, the difference would be 5 - 6 = -1.
  EXPECT_EQ(sub_start - start, 4);  // get_pointer is the start of the (sub-)buffer, not of the accessed range
  // The range ends exactly at 16. Index 0 reads element 14, while the raw pointer still counts
  // from element 0.
  sycl::host_accessor h(b, sycl::range<1>(2), sycl::id<1>(14), sycl::read_only);
  EXPECT_EQ(h[0], 14);
  EXPECT_EQ(h.get_pointer()[1], 1);
}

}  // namespace
