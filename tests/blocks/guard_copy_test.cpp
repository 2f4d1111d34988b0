// The host core's guard copy that cannot be had (its allocation failure switch armed for the call): a complex
// upper-triangle routine whose host library would read past the caller's matrix runs nothing, and the failure
// reaches the caller as the library's memory error: host_bad_alloc through the C++ interface (raised, or heard by
// the queue's asynchronous handler where the CPU device runs the host LAPACK in a host task), 2002 through an
// OpenMP entry. The block and the elements around its columns stay as they were.
#include <tavrin/qorv/lapack.hpp>
#include <tavrin/qorv/lapack/omp_offload_eigen.h>
#include <tavrin/qorv/lapack/omp_offload_solvers.h>

#include <omptarget_standin.h>
#include <qorv_core_test.h>

#include <cstring>

#include "../common/host_lapack.hpp"
#include "../common/matrix_kinds.hpp"
#include "kit.hpp"

// Its own namespace: the tables of the program compile as one source.
namespace guard_copy {

namespace lapack = tavrin::qorv::lapack;
using block_kit::I;
using T = std::complex<float>;

// What a call ended in, as the table states it.
std::string ended_in(const std::function<void()>& call, std::vector<std::exception_ptr>& heard) {
  try {
    call();
    if (heard.empty()) return "no failure";
    std::rethrow_exception(heard.front());
  } catch (const tavrin::qorv::host_bad_alloc&) {
    return "host_bad_alloc";
  } catch (const std::exception& e) {
    return std::string("another exception: ") + e.what();
  }
}

// A SYCL interop object around q, as an OpenMP program's runtime hands it out.
class sycl_interop {
 public:
  explicit sycl_interop(sycl::queue& q) : object_(omptarget_standin_make(omptarget_standin_sycl)) {
    omptarget_standin_set_ptr(object_, omptarget_standin_queue, &q);
  }
  ~sycl_interop() { omptarget_standin_free(object_); }
  sycl_interop(const sycl_interop&) = delete;
  sycl_interop& operator=(const sycl_interop&) = delete;
  void* get() const { return object_; }

 private:
  void* object_;
};

// heevd's work arrays of the least lengths LAPACK documents for eigenvectors, in shared memory, for the OpenMP entry.
struct heevd_arrays {
  long lwork = 0, lrwork = 0, liwork = 0;
  T* work = nullptr;
  float* rwork = nullptr;
  long* iwork = nullptr;
};

struct guard_row {
  const char* name;
  bool cpu;      // the CPU device, or the emulated GPU
  bool inverse;  // potri on a Cholesky factor, or heevd (V, U) on a Hermitian matrix
  bool omp;      // through the ILP64 OpenMP entry, or the C++ interface
  I ld;
};

TEST(GuardCopies, ThatCannotBeHadEndInTheMemoryError) {
  constexpr I n = 8;
  // The CPU device runs the host LAPACK on the caller's block; the emulated GPU runs heevd's on a host copy of its
  // own, which a modest leading dimension keeps small whatever its layout.
  const guard_row rows[] = {
      {"potri U, C++, CPU device", true, true, false, block_kit::far_ld},
      {"potri U, OpenMP, CPU device", true, true, true, block_kit::far_ld},
      {"heevd V U, C++, CPU device", true, false, false, block_kit::far_ld},
      {"heevd V U, OpenMP, CPU device", true, false, true, block_kit::far_ld},
      {"heevd V U, C++, emulated GPU", false, false, false, n + 2 * block_kit::band},
      {"heevd V U, OpenMP, emulated GPU", false, false, true, n + 2 * block_kit::band},
  };
  for (const guard_row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::exception_ptr> heard;
    const auto hear = [&heard](const sycl::exception_list& errors) {
      for (const std::exception_ptr& e : errors) heard.push_back(e);
    };
    sycl::queue q = r.cpu ? sycl::queue(sycl::cpu_selector_v, hear) : sycl::queue(sycl::gpu_selector_v, hear);
    std::vector<T> input = qorv_test::lapack_matrix<T>(qorv_test::lapack_kind::well_conditioned, n, n, n, 11, T(0), true);
    if (r.inverse) {
      I info = 0, order = n, ld = n;
      qorv_test::host_potrf("U", &order, input.data(), &ld, &info, 1);
      ASSERT_EQ(info, 0);
    }
    block_kit::block<T> a(q, n, n, r.ld, input);
    float* w = sycl::malloc_shared<float>(n, q);
    long* info = sycl::malloc_shared<long>(1, q);
    *info = -99;
    const I size = r.inverse ? lapack::potri_scratchpad_size<T>(q, tavrin::qorv::uplo::upper, n, a.ld())
                             : lapack::heevd_scratchpad_size<T>(q, tavrin::qorv::job::vec, tavrin::qorv::uplo::upper, n,
                                                                a.ld());
    // A scratchpad of stale values: the host LAPACK, which would write the info slot, never runs here, and the
    // front reads the slot back before the queue's handler hears of the failure.
    T* scratch = sycl::malloc_shared<T>(static_cast<std::size_t>(size), q);
    std::memset(static_cast<void*>(scratch), 0x55, static_cast<std::size_t>(size) * sizeof(T));
    const long ln = n, lld = a.ld();
    heevd_arrays h;
    if (r.omp && !r.inverse) {
      h.lwork = 2 * n + n * n, h.lrwork = 1 + 5 * n + 2 * n * n, h.liwork = 3 + 5 * n;
      h.work = sycl::malloc_shared<T>(static_cast<std::size_t>(h.lwork), q);
      h.rwork = sycl::malloc_shared<float>(static_cast<std::size_t>(h.lrwork), q);
      h.iwork = sycl::malloc_shared<long>(static_cast<std::size_t>(h.liwork), q);
    }

    qorv_core_test_fail_next_mallocs(1);
    std::string outcome;
    if (r.omp) {
      const sycl_interop io(q);
      if (r.inverse)
        qorv_lapack_cpotri_omp_offload_ilp64("U", &ln, reinterpret_cast<qorv_omp_complex8*>(a.data()), &lld, info,
                                             io.get());
      else
        qorv_lapack_cheevd_omp_offload_ilp64("V", "U", &ln, reinterpret_cast<qorv_omp_complex8*>(a.data()), &lld, w,
                                             reinterpret_cast<qorv_omp_complex8*>(h.work), &h.lwork, h.rwork,
                                             &h.lrwork, h.iwork, &h.liwork, info, io.get());
      outcome = "info " + std::to_string(*info);
    } else {
      outcome = ended_in(
          [&] {
            if (r.inverse)
              lapack::potri(q, tavrin::qorv::uplo::upper, n, a.data(), a.ld(), scratch, size).wait();
            else
              lapack::heevd(q, tavrin::qorv::job::vec, tavrin::qorv::uplo::upper, n, a.data(), a.ld(), w, scratch,
                            size)
                  .wait();
            q.wait_and_throw();
          },
          heard);
    }
    qorv_core_test_fail_next_mallocs(0);
    q.wait_and_throw();

    EXPECT_EQ(outcome, r.omp ? "info 2002" : "host_bad_alloc");
    EXPECT_TRUE(a.compact() == input);
    EXPECT_TRUE(a.bands_intact());
    for (void* p : {static_cast<void*>(w), static_cast<void*>(info), static_cast<void*>(scratch),
                    static_cast<void*>(h.work), static_cast<void*>(h.rwork), static_cast<void*>(h.iwork)})
      if (p != nullptr) sycl::free(p, q);
  }
}

}  // namespace guard_copy
