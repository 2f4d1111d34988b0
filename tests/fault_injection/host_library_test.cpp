// A host BLAS that the host core cannot have: CTest runs this program with the host core found first in a folder
// of the build (LD_LIBRARY_PATH) where its host BLAS file is missing (QORV_FI_HOST_SCENARIO=missing), or where it
// is a library without any of the routines (lacking). Every call that needs the host library fails in a way its
// caller is told of, and the process goes on: a C++ routine with a library exception (thrown, or handed to the
// queue's asynchronous handler when the failure was in its work), an OpenMP entry with 2002 in info. The failed
// open is not tried again.
#include <tavrin/qorv/lapack.hpp>
#include <tavrin/qorv/lapack/omp_offload.h>

#include <gtest/gtest.h>
#include <omptarget_standin.h>
#include <qorv_core.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace lapack = tavrin::qorv::lapack;

namespace {

// The words every report of the failure carries.
std::string failure_text() {
  const char* s = std::getenv("QORV_FI_HOST_SCENARIO");
  return s != nullptr && std::strcmp(s, "lacking") == 0 ? "could not be found" : "could not be loaded";
}

// An order the host core does not write out itself (it does up to 64): its factorizations reach the host library.
constexpr std::int64_t n = 200;

std::vector<double> spd_matrix() {
  std::vector<double> a(static_cast<std::size_t>(n * n));
  for (std::int64_t j = 0; j < n; ++j)
    for (std::int64_t i = 0; i < n; ++i) a[static_cast<std::size_t>(i + j * n)] = i == j ? double(n) : 1.0 / double(1 + i + j);
  return a;
}

// How a call ended: what it threw and what its queue's handler received, each as the exception's text, with
// whether every one of them is of a documented kind.
struct ending {
  std::vector<std::string> texts;
  bool documented = true;
};
void note(ending& e) {
  try {
    throw;
  } catch (const tavrin::qorv::exception& x) {
    e.texts.push_back(x.what());
  } catch (const sycl::exception& x) {
    e.texts.push_back(x.what());
  } catch (const std::exception& x) {
    e.texts.push_back(x.what());
    e.documented = false;
  }
}

// A queue's handler that notes what it receives in e.
sycl::async_handler noting(ending& e) {
  return [&e](sycl::exception_list list) {
    for (const std::exception_ptr& p : list) {
      try {
        std::rethrow_exception(p);
      } catch (...) {
        note(e);
      }
    }
  };
}

ending run(const std::function<void(sycl::queue&)>& call) {
  ending e;
  sycl::queue q(sycl::default_selector_v, noting(e));
  try {
    call(q);
  } catch (...) {
    note(e);
  }
  q.wait_and_throw();
  return e;
}

TEST(HostLibraryUnavailable, EveryCallThatNeedsItFailsVisibly) {
  const std::uint64_t failures_before = qorv_serv_host_library_failures();
  ::testing::internal::CaptureStderr();
  const struct {
    const char* name;
    std::function<void(sycl::queue&)> call;
  } calls[] = {
      {"getrf on USM",
       [](sycl::queue& q) {
         const std::vector<double> a0 = spd_matrix();
         const std::int64_t size = lapack::getrf_scratchpad_size<double>(q, n, n, n);
         double* a = sycl::malloc_shared<double>(a0.size(), q);
         std::int64_t* ipiv = sycl::malloc_shared<std::int64_t>(n, q);
         double* s = sycl::malloc_shared<double>(static_cast<std::size_t>(size), q);
         std::copy(a0.begin(), a0.end(), a);
         try {
           lapack::getrf(q, n, n, a, n, ipiv, s, size).wait();
         } catch (...) {
           sycl::free(a, q), sycl::free(ipiv, q), sycl::free(s, q);
           throw;
         }
         sycl::free(a, q), sycl::free(ipiv, q), sycl::free(s, q);
       }},
      {"potrf on buffers",
       [](sycl::queue& q) {
         std::vector<double> a0 = spd_matrix();
         const std::int64_t size = lapack::potrf_scratchpad_size<double>(q, tavrin::qorv::uplo::lower, n, n);
         sycl::buffer<double, 1> a(a0.data(), sycl::range<1>(a0.size()));
         sycl::buffer<double, 1> s{sycl::range<1>(static_cast<std::size_t>(size))};
         lapack::potrf(q, tavrin::qorv::uplo::lower, n, a, n, s, size);
       }},
  };
  for (const auto& c : calls) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      const ending e = run(c.call);
      EXPECT_TRUE(e.documented) << c.name;
      ASSERT_FALSE(e.texts.empty()) << c.name << ": a silent success";
      EXPECT_NE(e.texts.front().find(failure_text()), std::string::npos) << c.name << ": " << e.texts.front();
    }
  }

  // The OpenMP entry, through a SYCL interop object around a queue: the library failure code, every time. (A
  // failure in a host task of its work also reaches the queue's handler.)
  ending handled;
  sycl::queue q(sycl::default_selector_v, noting(handled));
  void* interop = omptarget_standin_make(omptarget_standin_sycl);
  omptarget_standin_set_ptr(interop, omptarget_standin_queue, &q);
  const std::vector<double> a0 = spd_matrix();
  double* a = sycl::malloc_shared<double>(a0.size(), q);
  int* ipiv = sycl::malloc_shared<int>(n, q);
  int* info = sycl::malloc_shared<int>(1, q);
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::copy(a0.begin(), a0.end(), a);
    *info = -7777;
    const int m = static_cast<int>(n);
    qorv_lapack_dgetrf_omp_offload_lp64(&m, &m, a, &m, ipiv, info, interop);
    EXPECT_EQ(*info, 2002);
  }
  sycl::free(a, q), sycl::free(ipiv, q), sycl::free(info, q);
  omptarget_standin_free(interop);
  q.wait_and_throw();
  EXPECT_TRUE(handled.documented);

  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_GT(qorv_serv_host_library_failures(), failures_before);
  // The core says so: the failed open once (it is not tried again), a missing routine at every call.
  const auto occurrences = [&](const char* what) {
    int count = 0;
    for (auto at = err.find(what); at != std::string::npos; at = err.find(what, at + 1)) ++count;
    return count;
  };
  if (failure_text() == "could not be loaded") {
    EXPECT_EQ(occurrences("qorv core error 2: "), 1) << err;
  } else {
    EXPECT_EQ(occurrences("qorv core error 2: "), 0) << err;
    EXPECT_GE(occurrences("qorv core error 3: the function '"), 2) << err;
  }
}

// The host core itself, whose batch forms run their matrices on helper threads: a matrix's host routine that
// fails there ends the batch, and its caller gets the core's exception (one that ended a helper would end the
// process).
TEST(HostLibraryUnavailable, BatchOnHelperThreadsThrowsToItsCaller) {
  const QORV_INT order = 96, lda = order, stride = order * order, batch = 64;
  std::vector<double> a(static_cast<std::size_t>(stride * batch), 0.5);
  for (QORV_INT k = 0; k < batch; ++k)
    for (QORV_INT i = 0; i < order; ++i) a[static_cast<std::size_t>(k * stride + i + i * lda)] = double(order);
  std::vector<QORV_INT> ipiv(static_cast<std::size_t>(order * batch)), info(static_cast<std::size_t>(batch), -99);
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(qorv_lapack_dgetrf_batch_strided(&order, &order, a.data(), &lda, &stride, ipiv.data(), &order, &batch,
                                                info.data(), 0),
               std::runtime_error);
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
