// The host side of the hybrid QR on its own: the panel factorization in WY form and the
// block-reflector update against the host LAPACK's own application of Q^H, their argument errors,
// and the host block's release after the transfers that touch it.
#include "qr_support.hpp"  // first: see there

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <sycl/ext/standin/testing.hpp>
#include <tavrin/qorv/exceptions.hpp>

#include "../../ucf/common/qr_host_panel.hpp"
#include "../common/argument_errors.hpp"

namespace sptr = tavrin::qorv::lapack::sptr;
using tavrin::qorv::direct;
using tavrin::qorv::side;
using tavrin::qorv::storev;
using tavrin::qorv::transpose;

namespace qr_test {
namespace {

template <typename T>
class HostPanel : public ::testing::Test {};
TYPED_TEST_SUITE(HostPanel, element_types);

// geqrf_wy2 on an m x k panel, then larfb_wy with its V copy and Y on a block C, equals the host
// ormqr / unmqr applying Q^H of the same panel; m = k takes the update without its second product.
TYPED_TEST(HostPanel, WyUpdateAppliesTheHostQH) {
  using T = TypeParam;
  struct shape {
    long m, k, nc;
  };
  for (const shape& s : {shape{50, 20, 30}, shape{20, 20, 7}, shape{33, 1, 5}, shape{40, 12, 0}}) {
    SCOPED_TRACE(::testing::Message() << "m=" << s.m << " k=" << s.k << " n=" << s.nc);
    const long ld = s.m + 3, ldw = s.nc + 2;
    std::vector<T> panel = make_matrix<T>(s.m, s.k, ld, 11);
    std::vector<T> tau(s.k), t(ld * s.k), y(ld * s.k), work(std::max(64L, ld * s.k)), w(ldw * s.k + 1);
    const std::vector<T> c_in = make_matrix<T>(s.m, std::max(1L, s.nc), ld, 12);
    std::vector<T> c = c_in;
    sptr::host::geqrf_wy2<T>(s.m, s.k, {panel.data(), 0, s.m, s.k, ld}, ld,
                             {tau.data(), 0, static_cast<std::int64_t>(tau.size() * sizeof(T))},
                             {t.data(), 0, s.m, s.k, ld}, ld, {y.data(), 0, s.m, s.k, ld}, ld,
                             {work.data(), 0, static_cast<std::int64_t>(work.size() * sizeof(T))});
    sptr::host::larfb_wy<T>(side::left, transpose::conjtrans, direct::forward, storev::columnwise, s.m, s.nc, s.k,
                            {t.data(), 0, s.m, s.k, ld}, ld, {y.data(), 0, s.m, s.k, ld}, ld,
                            {c.data(), 0, s.m, s.nc, ld}, ld, {w.data(), 0, static_cast<std::int64_t>(w.size() * sizeof(T))}, ldw);
    std::vector<T> want = c_in;
    long m = s.m, n = s.nc, k = s.k, ldc = ld, lwork = std::max(1L, n) * 64, info = 0;
    std::vector<T> owork(lwork);
    if (n > 0) {
      if constexpr (is_complex_v<T>) {
        host_unmqr("L", "C", &m, &n, &k, panel.data(), &ldc, tau.data(), want.data(), &ldc, owork.data(), &lwork,
                   &info, 1, 1);
      } else {
        host_ormqr("L", "T", &m, &n, &k, panel.data(), &ldc, tau.data(), want.data(), &ldc, owork.data(), &lwork,
                   &info, 1, 1);
      }
    }
    ASSERT_EQ(info, 0);
    double worst = 0, norm = 0;
    for (long col = 0; col < s.nc; ++col)
      for (long r = 0; r < s.m; ++r) norm = std::max(norm, double(std::abs(c_in[r + col * ld])));
    for (long col = 0; col < s.nc; ++col)
      for (long r = 0; r < s.m; ++r) worst = std::max(worst, double(std::abs(c[r + col * ld] - want[r + col * ld])));
    EXPECT_LE(worst, residual_threshold * s.m * lapack_eps<T>() * std::max(1.0, norm * s.m));
    // The copy of the factored panel in t is the panel itself; rows below m keep their values.
    for (long col = 0; col < s.k; ++col)
      for (long r = 0; r < s.m; ++r) EXPECT_TRUE(same_bits(t[r + col * ld], panel[r + col * ld]));
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (static_cast<long>(i % ld) >= s.m) {
        EXPECT_TRUE(same_bits(c[i], c_in[i]));
      }
    }
  }
}

// Options other than left, conjtrans, forward, columnwise are not implemented (the transpose of a
// real type included); m < k is an illegal k; the option check comes first. The host copy takes
// only uplo "A...".
TYPED_TEST(HostPanel, ArgumentErrors) {
  using T = TypeParam;
  std::vector<T> v(16, T(1)), c(16, T(2)), w(16);
  const std::vector<T> c_in = c;
  const auto update = [&](side sd, transpose tr, direct dr, storev sv, long m, long k) {
    sptr::host::larfb_wy<T>(sd, tr, dr, sv, m, 2, k, {v.data(), 0, 4, 4, 4}, 4, {v.data(), 0, 4, 4, 4}, 4,
                            {c.data(), 0, 4, 4, 4}, 4, {w.data(), 0, 16 * sizeof(T)}, 4);
  };
  const std::string unimplemented =
      "tavrin::qorv::lapack::host::larfb_wy: unimplemented functionality: only left, conjtrans, forward, columnwise, "
      "implemented";
  const struct {
    side sd;
    transpose tr;
    direct dr;
    storev sv;
    long m, k;
  } refused[] = {{side::right, transpose::conjtrans, direct::forward, storev::columnwise, 4, 2},
                 {side::left, transpose::trans, direct::forward, storev::columnwise, 4, 2},
                 {side::left, transpose::nontrans, direct::forward, storev::columnwise, 4, 2},
                 {side::left, transpose::conjtrans, direct::backward, storev::columnwise, 4, 2},
                 {side::left, transpose::conjtrans, direct::forward, storev::rowwise, 1, 2}};
  for (const auto& r : refused) {
    try {
      update(r.sd, r.tr, r.dr, r.sv, r.m, r.k);
      ADD_FAILURE() << "no unimplemented";
    } catch (const tavrin::qorv::unimplemented& e) {
      EXPECT_EQ(std::string(e.what()), unimplemented);
    }
  }
  qorv_test::expect_illegal_argument(
      [&] { update(side::left, transpose::conjtrans, direct::forward, storev::columnwise, 1, 2); },
      "host::larfb_wy", 7, "k");
  for (std::size_t i = 0; i < c.size(); ++i) EXPECT_TRUE(same_bits(c[i], c_in[i]));
  for (const char* uplo : {"a", "U", "L"}) {
    qorv_test::expect_illegal_argument(
        [&] { sptr::host::lacpy<T>(uplo, 2, 2, {v.data(), 0, 2, 2, 4}, 4, {c.data(), 0, 2, 2, 4}, 4); },
        "host::lacpy", 1, "uplo");
  }
  sptr::host::lacpy<T>("All", 2, 2, {v.data(), 0, 2, 2, 4}, 4, {c.data(), 0, 2, 2, 4}, 4);
  EXPECT_TRUE(same_bits(c[5], v[5]));
}

// A host block left by an exception while a transfer into it is still running is freed only after
// that transfer: its owner waits for every transfer it was handed.
TEST(HostBlock, WaitsForItsTransfersBeforeFreeing) {
  sycl::queue q(sycl::gpu_selector_v);
  std::atomic<bool> go{false}, finished{false};
  std::vector<double> source(4096, 1.5);
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    go.store(true);
  });
  try {
    sptr::host_block block(q, 4096 * sizeof(double), "test");
    double* host = block.at<double>(0);
    sycl::event gate = q.submit([&](sycl::handler& h) {
      h.host_task([&] {
        while (!go.load()) std::this_thread::yield();
      });
    });
    block.track(q.submit([&](sycl::handler& h) {
      h.depends_on(gate);
      h.host_task([&, host] {
        for (int i = 0; i < 4096; ++i) host[i] = source[i];
        finished.store(true);
      });
    }));
    throw std::runtime_error("leaving");
  } catch (const std::runtime_error&) {
    EXPECT_TRUE(finished.load());
  }
  opener.join();
  q.wait();
}

// A host block that cannot be had is host_bad_alloc with the caller's names.
TEST(HostBlock, FailedAllocationThrows) {
  sycl::queue q(sycl::gpu_selector_v);
  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::host);
  try {
    sptr::host_block block(q, 1024, "geqrf");
    ADD_FAILURE() << "no host_bad_alloc";
  } catch (const tavrin::qorv::host_bad_alloc& e) {
    EXPECT_EQ(std::string(e.what()), "tavrin::qorv::lapack::geqrf: cannot allocate memory on host");
  }
  EXPECT_THROW(sptr::host_block(q, -1, "geqrf"), tavrin::qorv::host_bad_alloc);
}

}  // namespace
}  // namespace qr_test
