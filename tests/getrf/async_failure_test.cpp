// A host step of the LU roads runs only on data that arrived without an asynchronous error: when
// work the call depends on has failed, the failure is reported to the caller and the matrix is left
// as it was, never factored from stale data and written back.
#include "lu_runner.hpp"

#include <stdexcept>

namespace lu_test {
namespace {

struct failure_case {
  const char* name;
  bool pivoted;
  long n;
};

TEST(AsyncFailure, IsReportedBeforeAnyHostFactorization) {
  const failure_case cases[] = {
      {"getrf_host_copy", true, 20}, {"getrf_blocked", true, 300}, {"getrfnp_host_copy", false, 20},
      {"getrfnp_blocked", false, 600}};
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    sycl::queue q(sycl::gpu_selector_v, [](sycl::exception_list errors) {
      for (const std::exception_ptr& e : errors) std::rethrow_exception(e);
    });
    const long n = c.n;
    const std::vector<double> a0 = make_matrix<double>(n, n, n, matrix_kind::diagonal, 3);
    const road r = road_of(q, c.pivoted, n, n);
    const work_sizes<double> sizes(r, c.pivoted, n, n, n);
    guarded_usm<double> a(q, n * n, sycl::usm::alloc::device, 0.0);
    guarded_usm<long> ipiv(q, n, sycl::usm::alloc::device, guard_index);
    guarded_usm<long> info(q, 1, sycl::usm::alloc::device, guard_index);
    guarded_usm<double> scratch(q, sizes.scratch, sycl::usm::alloc::device, 0.0);
    guarded_usm<double> host(q, sizes.host, sycl::usm::alloc::host, 0.0);
    a.write(a0);
    // The producer of the caller's data fails.
    const sycl::event failed =
        q.submit([](sycl::handler& h) { h.host_task([] { throw std::runtime_error("producer failed"); }); });
    auto call = [&] {
      if (c.pivoted)
        internal::usm::getrf<double, long, double>(q, n, n, a.data(), n, ipiv.data(), scratch.data(), sizes.scratch,
                                                   info.data(), host.data(), sizes.host, {failed});
      else
        internal::usm::getrfnp<double, long, double>(q, n, n, a.data(), n, scratch.data(), sizes.scratch, info.data(),
                                                     host.data(), sizes.host, {failed});
    };
    EXPECT_THROW(call(), std::runtime_error);
    q.wait();
    EXPECT_TRUE(a.read() == a0);
    EXPECT_EQ(ipiv.read(), std::vector<long>(n, guard_index));
  }
}

}  // namespace
}  // namespace lu_test
