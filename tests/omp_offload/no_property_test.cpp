// An OpenMP runtime without __tgt_get_interop_property (this process links that variant of the
// stand-in): the runtime does not load, so no interop object resolves and the entries return
// without touching their outputs; the forwarder itself, called anyway, prints its message, reports
// the end through the service exit, which returns, and answers its failure result.
#include <qorv/omp_loader.h>
#include <qorv_core_test.h>
#include <tavrin/qorv/lapack.hpp>
#include <tavrin/qorv/lapack/omp_offload.h>

#include <omptarget_standin.h>

#include <gtest/gtest.h>

TEST(OmpNoPropertyQuery, ResolutionFailsAfterTheServiceExit) {
  qorv_core_test_clear_recorded_exits();
  void* io = omptarget_standin_make(omptarget_standin_sycl);
  sycl::queue* q = nullptr;
  EXPECT_EQ(tavrin::qorv::lapack::interop_query(io, &q, nullptr, nullptr, nullptr),
            tavrin::qorv::lapack::INTEROP_ERROR_QUERY_FAILED);
  EXPECT_EQ(q, nullptr);
  EXPECT_EQ(qorv_core_test_recorded_exits(0, nullptr), 0);
  // An entry returns without touching its outputs.
  int m = 2, lda = 2, info = -9;
  double a[4] = {1, 2, 3, 4};
  int ipiv[2] = {-5, -5};
  qorv_lapack_dgetrf_omp_offload_lp64(&m, &m, a, &lda, ipiv, &info, io);
  EXPECT_EQ(info, -9);
  EXPECT_EQ(ipiv[0], -5);
  void* value = nullptr;
  EXPECT_EQ(qorv_tgt_get_interop_property(io, 5, &value), 1);
  int code = 0;
  EXPECT_EQ(qorv_core_test_recorded_exits(0, &code), 1);
  EXPECT_EQ(code, 2);
  omptarget_standin_free(io);
}
