// Pivots that name no row of the matrix, through every row-interchange entry: the raw OpenCL entry
// (plain and sub-group kernels), the SYCL launchers on buffers and USM (both kernels, the SYCL kernel
// of code 6), the single-matrix laswp (dispatchers and reference kernels), the strided and grouped
// batched laswp and the grouped getrs_batch's interchanges; getri's column interchanges and the
// interchanges of getrs, getrs_batch, getri and getri_batch on their outputs; and the host
// LAPACK's interchanges in the solves and inverses that run it (host copies, host tasks). The
// interchange entries mix such pivots (0, -1, rows + 1, 1,000,000) with valid ones: the valid
// interchanges happen exactly as the host's, the others are skipped, and nothing around or between
// the matrices changes. The guard after the operands is long enough to hold the row a pivot of
// 1,000,000 names, so a kernel that follows it shows as a changed guard rather than as a stray write
// elsewhere. The solves and inverses on their outputs take a pivot equal to the leading dimension
// instead: a row of the padding below the n rows, past the end of the storage in the last column.
#include "../getrf/lu_support.hpp"
#include "../opencl_kernels/harness.hpp"

#include <qorv/getri_batch.hpp>
#include <qorv/laswp.hpp>
#include <qorv/plans/getrs_batch_group.hpp>
#include <qorv/road_table.hpp>
#include <qorv_sycl_blas_testing.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack/getri.hpp>
#include <tavrin/qorv/lapack/getrs.hpp>
#include <tavrin/qorv/lapack/internal_kernels.hpp>

#include <cstdlib>
#include <functional>
#include <string>

namespace lu_test {
namespace {

namespace internal = tavrin::qorv::lapack::internal;
using i64 = std::int64_t;

template <typename T>
class PivotGuard : public ::testing::Test {};
TYPED_TEST_SUITE(PivotGuard, element_types);

// The matrices: `rows` rows at leading dimension `rows`, n columns, two of them back to back (the
// single-matrix entries use the first). The pivot vectors lie back to back as well.
constexpr i64 rows = 20, n = 5, lda = rows, stride = lda * n, batch = 2, k1 = 1, k2 = rows;
constexpr i64 before = 64;               // guard elements before the first matrix (keeps 16-byte alignment)
constexpr i64 after = 1000000 + 64;      // and after the last: room for row 1,000,000 of the last column
constexpr i64 far_pivot = 1000000;
const std::vector<sycl::event> none;

// Rows 1-8 (one block of the sub-group kernel) mix valid pivots with every kind of bad one; rows 9-16
// form a valid block of LU pivots, which the sub-group kernel exchanges in registers; rows 17-20 are
// its row-by-row tail, again with bad pivots.
std::vector<i64> pivots_of(i64 b) {
  std::vector<i64> p = {3, 0, 5, rows + 1, far_pivot, 6, 8, 8, 12, 10, 16, 14, 13, 15, 16, 16, -1, far_pivot, 19, 20};
  if (b == 1) std::swap(p[0], p[1]), std::swap(p[16], p[17]), p[18] = 20;  // another order for matrix 1
  return p;
}

// The interchanges made one after another on the host, a pivot outside 1..lda skipped.
template <typename T>
void expected_interchanges(std::vector<T>& s, i64 count, i64 incx) {
  for (i64 b = 0; b < count; ++b) {
    const std::vector<i64> p = pivots_of(b);
    auto step = [&](i64 j) {
      const i64 q = p[static_cast<std::size_t>(j - 1)];
      if (q < 1 || q > lda || q == j) return;
      for (i64 c = 0; c < n; ++c)
        std::swap(s[static_cast<std::size_t>(before + b * stride + c * lda + j - 1)],
                  s[static_cast<std::size_t>(before + b * stride + c * lda + q - 1)]);
    };
    if (incx > 0)
      for (i64 j = k1; j <= k2; ++j) step(j);
    else
      for (i64 j = k2; j >= k1; --j) step(j);
  }
}

// The SYCL launchers of one element type, by name.
template <typename T>
struct launchers;
#define QORV_TEST_LAUNCHERS(p, T)                                                                       \
  template <>                                                                                           \
  struct launchers<T> {                                                                                 \
    static constexpr char letter = #p[0];                                                               \
    template <typename... A>                                                                            \
    static void laswp(A&&... a) { internal::p##laswp_batch_strided(std::forward<A>(a)...); }            \
    template <typename... A>                                                                            \
    static void dvec(A&&... a) { internal::p##laswp_batch_strided_dvec(std::forward<A>(a)...); }        \
  };
QORV_TEST_LAUNCHERS(s, float)
QORV_TEST_LAUNCHERS(d, double)
QORV_TEST_LAUNCHERS(c, std::complex<float>)
QORV_TEST_LAUNCHERS(z, std::complex<double>)
#undef QORV_TEST_LAUNCHERS

// What one entry works on, in its memory model.
template <typename T>
struct operands {
  i64 count;                 // matrices the entry interchanges (1 or batch)
  i64 incx;
  T* a = nullptr;            // USM: the first matrix, `before` elements into its allocation
  i64* ipiv = nullptr;       // USM: the first pivot vector
  T* const* a_list = nullptr;        // USM pointer arrays of the grouped forms
  const i64* const* ipiv_list = nullptr;
  sycl::buffer<T, 1>* a_buf = nullptr;  // buffers: the whole storage, the matrices from `before` on
  sycl::buffer<i64, 1>* ipiv_buf = nullptr;
  cl_mem a_mem = nullptr;    // raw OpenCL: the same, as cl_mem
  cl_mem ipiv_mem = nullptr;
};

enum class model { usm, buffer, opencl };

struct entry {
  const char* name;
  model memory;
  bool batched;
  const char* variable;  // value of the launchers' variant variable, or null for unset
  std::function<void(void*)> run;  // takes operands<T>*
};

template <typename T>
std::vector<entry> entries_of(sycl::queue& gpu, sycl::queue& launch_queue) {
  using R = real_t<T>;
  using O = operands<T>;
  auto o = [](void* p) -> O& { return *static_cast<O*>(p); };
  std::vector<entry> list;
  for (const char* v : {"cl_kernel", "cl_kernel_opt"})
    list.push_back({"raw OpenCL", model::opencl, true, v, [o](void* p) {
                      O& x = o(p);
                      cl_event e = nullptr;
                      cl_test::entries<T>::laswp(cl_test::shared_context().queue(), 0, nullptr, &e, n, x.a_mem,
                                                 before * i64(sizeof(T)), lda, stride, k1, k2, x.ipiv_mem,
                                                 before * i64(sizeof(i64)), rows, x.incx, batch);
                      cl_test::finish(e);
                      EXPECT_EQ(cl_test::last_status().code, CL_SUCCESS) << cl_test::last_status().text;
                    }});
  for (const char* v : {"cl_kernel", "cl_kernel_opt"})
    list.push_back({"SYCL launcher, buffer", model::buffer, true, v, [o, &launch_queue](void* p) {
                      O& x = o(p);
                      sycl::event e;
                      launchers<T>::laswp(launch_queue, none, &e, n, *x.a_buf, before * i64(sizeof(T)), lda, stride, k1,
                                          k2, *x.ipiv_buf, before * i64(sizeof(i64)), rows, x.incx, batch);
                      e.wait_and_throw();
                    }});
  // Unset, the USM launcher takes the SYCL kernel on code 6 and the plain kernel elsewhere.
  for (const char* v : {"cl_kernel", "cl_kernel_opt", static_cast<const char*>(nullptr)})
    list.push_back({"SYCL launcher, USM", model::usm, true, v, [o, &launch_queue](void* p) {
                      O& x = o(p);
                      sycl::event e;
                      launchers<T>::laswp(launch_queue, none, &e, n, x.a - before, before * i64(sizeof(T)), lda, stride,
                                          k1, k2, x.ipiv - before, before * i64(sizeof(i64)), rows, x.incx, batch);
                      e.wait_and_throw();
                    }});
  list.push_back({"SYCL launcher, USM SYCL kernel", model::usm, true, nullptr, [o, &launch_queue](void* p) {
                    O& x = o(p);
                    sycl::event e;
                    launchers<T>::dvec(launch_queue, none, &e, n, x.a - before, before * i64(sizeof(T)), lda, stride,
                                       k1, k2, x.ipiv - before, before * i64(sizeof(i64)), rows, x.incx, batch);
                    e.wait_and_throw();
                  }});
  list.push_back({"usm::laswp", model::usm, false, nullptr, [o, &gpu](void* p) {
                    O& x = o(p);
                    internal::usm::laswp<T, long, R>(gpu, n, x.a, lda, lda, k1, k2, x.ipiv, x.incx, {})
                        .wait_and_throw();
                  }});
  list.push_back({"usm::ref::laswp", model::usm, false, nullptr, [o, &gpu](void* p) {
                    O& x = o(p);
                    internal::usm::ref::laswp<T, long, R>(gpu, n, x.a, lda, lda, k1, k2, x.ipiv, x.incx, {})
                        .wait_and_throw();
                  }});
  list.push_back({"buf::laswp", model::buffer, false, nullptr, [o, &gpu](void* p) {
                    O& x = o(p);
                    internal::buf::laswp<T, long, R>(gpu, n, *x.a_buf, before, lda, lda, k1, k2, *x.ipiv_buf,
                                                     before, x.incx, {});
                  }});
  list.push_back({"buf::ref::laswp", model::buffer, false, nullptr, [o, &gpu](void* p) {
                    O& x = o(p);
                    internal::buf::ref::laswp<T, long, R>(gpu, n, *x.a_buf, before, lda, lda, k1, k2, *x.ipiv_buf,
                                                          before, x.incx, {});
                  }});
  list.push_back({"strided laswp_batch_sycl, USM", model::usm, true, nullptr, [o, &gpu](void* p) {
                    O& x = o(p);
                    internal::laswp_batch_sycl(gpu, n, x.a, lda, stride, k1, k2, x.ipiv, rows, x.incx, batch, nullptr,
                                               none, 0, 0, 0)
                        .wait_and_throw();
                  }});
  list.push_back({"strided laswp_batch_sycl, buffer", model::buffer, true, nullptr, [o, &gpu](void* p) {
                    O& x = o(p);
                    sycl::buffer<long, 1> info{sycl::range<1>(1)};
                    internal::laswp_batch_sycl(gpu, n, *x.a_buf, lda, stride, k1, k2, *x.ipiv_buf, rows, x.incx, batch,
                                               info, none, before, before, 0)
                        .wait_and_throw();
                  }});
  list.push_back({"grouped laswp_batch_sycl", model::usm, true, nullptr, [o, &gpu](void* p) {
                    O& x = o(p);
                    const long ng = n, ldg = lda, first = k1, last = k2, inc = x.incx, size = batch;
                    long info = 7;
                    internal::laswp_batch_sycl(gpu, &ng, x.a_list, &ldg, &first, &last, x.ipiv_list, &inc, 1, &size,
                                               &info, none)
                        .wait_and_throw();
                    EXPECT_EQ(info, 7);
                  }});
  for (int arch : {0, 6})
    list.push_back({arch == 6 ? "grouped getrs_batch interchanges, code 6" : "grouped getrs_batch interchanges",
                    model::usm, true, nullptr, [o, &gpu, arch](void* p) {
                      O& x = o(p);
                      const auto* road = internal::find_road<internal::laswp_batch_group_roads, T>(arch, {});
                      ASSERT_NE(road, nullptr);
                      road->body.usm(gpu, n, x.a_list, lda, lda, k1, k2, x.ipiv_list, x.incx, 0, batch, {})
                          .wait_and_throw();
                    }});
  return list;
}

TYPED_TEST(PivotGuard, PivotsOutsideTheMatrixTouchNothing) {
  using T = TypeParam;
  sycl::queue gpu = make_queue(device_kind::gpu);
  sycl::queue launch_queue;  // the launchers' own default queue, on either device
  const std::string variable =
      std::string("QORV_LAPACK_") + char(std::toupper(launchers<T>::letter)) + "LASWP_BATCH_STRIDED_VARIANT";
  const i64 total = before + batch * stride + after;
  std::vector<T> storage(static_cast<std::size_t>(total), guard_value<T>());
  {
    const std::vector<T> m = make_matrix<T>(lda, n * batch, lda, matrix_kind::random, 91);
    std::copy(m.begin(), m.end(), storage.begin() + before);
  }
  std::vector<i64> pivots(static_cast<std::size_t>(before + batch * rows + before), guard_index);
  for (i64 b = 0; b < batch; ++b) {
    const std::vector<i64> p = pivots_of(b);
    std::copy(p.begin(), p.end(), pivots.begin() + before + b * rows);
  }

  for (int arch : {0, 6}) {
    if (arch == 6) tavrin::qorv::gpu::testing::set_architecture(6);
    for (const entry& e : entries_of<T>(gpu, launch_queue))
      for (i64 incx : {1L, -1L}) {
        SCOPED_TRACE(std::string(e.name) + " variable " + (e.variable ? e.variable : "unset") + " arch " +
                     std::to_string(arch) + " incx " + std::to_string(incx));
        if (e.variable)
          setenv(variable.c_str(), e.variable, 1);
        else
          unsetenv(variable.c_str());
        operands<T> x{e.batched ? batch : 1, incx};
        std::vector<T> got;
        std::vector<i64> piv_after;
        switch (e.memory) {
          case model::usm: {
            T* a = sycl::malloc_shared<T>(storage.size(), gpu);
            i64* ip = sycl::malloc_shared<i64>(pivots.size(), gpu);
            std::copy(storage.begin(), storage.end(), a);
            std::copy(pivots.begin(), pivots.end(), ip);
            T** al = sycl::malloc_shared<T*>(batch, gpu);
            const i64** pl = sycl::malloc_shared<const i64*>(batch, gpu);
            for (i64 b = 0; b < batch; ++b) al[b] = a + before + b * stride, pl[b] = ip + before + b * rows;
            x.a = a + before, x.ipiv = ip + before, x.a_list = al, x.ipiv_list = pl;
            e.run(&x);
            gpu.wait_and_throw();
            launch_queue.wait_and_throw();
            got.assign(a, a + storage.size());
            piv_after.assign(ip, ip + pivots.size());
            for (void* ptr : {static_cast<void*>(a), static_cast<void*>(ip), static_cast<void*>(al),
                              static_cast<void*>(pl)})
              sycl::free(ptr, gpu);
            break;
          }
          case model::buffer: {
            sycl::buffer<T, 1> a{sycl::range<1>(storage.size())};
            sycl::buffer<i64, 1> ip{sycl::range<1>(pivots.size())};
            {
              sycl::host_accessor<T, 1> ha(a);
              sycl::host_accessor<i64, 1> hp(ip);
              std::copy(storage.begin(), storage.end(), ha.get_pointer());
              std::copy(pivots.begin(), pivots.end(), hp.get_pointer());
            }
            x.a_buf = &a, x.ipiv_buf = &ip;
            e.run(&x);
            sycl::host_accessor<T, 1> ha(a);
            sycl::host_accessor<i64, 1> hp(ip);
            got.assign(ha.get_pointer(), ha.get_pointer() + storage.size());
            piv_after.assign(hp.get_pointer(), hp.get_pointer() + pivots.size());
            break;
          }
          case model::opencl: {
            cl_int err = 0;
            cl_mem a = clCreateBuffer(cl_test::shared_context().get(), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR,
                                      storage.size() * sizeof(T), storage.data(), &err);
            ASSERT_EQ(err, CL_SUCCESS);
            cl_mem ip = clCreateBuffer(cl_test::shared_context().get(), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR,
                                       pivots.size() * sizeof(i64), pivots.data(), &err);
            ASSERT_EQ(err, CL_SUCCESS);
            x.a_mem = a, x.ipiv_mem = ip;
            e.run(&x);
            got.resize(storage.size());
            piv_after.resize(pivots.size());
            const cl_command_queue q = cl_test::shared_context().queue();
            EXPECT_EQ(clEnqueueReadBuffer(q, a, CL_TRUE, 0, got.size() * sizeof(T), got.data(), 0, nullptr, nullptr),
                      CL_SUCCESS);
            EXPECT_EQ(clEnqueueReadBuffer(q, ip, CL_TRUE, 0, piv_after.size() * sizeof(i64), piv_after.data(), 0,
                                          nullptr, nullptr),
                      CL_SUCCESS);
            clReleaseMemObject(a);
            clReleaseMemObject(ip);
            break;
          }
        }
        std::vector<T> want = storage;
        expected_interchanges(want, x.count, incx);
        i64 changed = 0, first = -1;
        for (std::size_t i = 0; i < want.size(); ++i)
          if (!same_bits(got[i], want[i])) {
            if (first < 0) first = static_cast<i64>(i);
            ++changed;
          }
        EXPECT_EQ(changed, 0) << "first differing element " << first << " (the matrices are elements " << before
                              << " to " << before + batch * stride - 1 << ")";
        EXPECT_EQ(piv_after, pivots);
      }
    tavrin::qorv::gpu::testing::clear_device_answers();
  }
  unsetenv(variable.c_str());
}

// A pivot between k2 and lda names a row of the leading-dimension padding, which the kernels exchange. The
// buffer entries measure a buffer against every row a pivot can name: one that ends after row k2 of the last
// column of the last matrix is refused, with nothing written past its end; one that holds the whole last column
// is accepted, and the padding row is exchanged in every column. The buffers are sub-buffers at the start of a
// longer one whose tail shows any stray write.
TYPED_TEST(PivotGuard, PaddingPivotsStayInsideTheBuffer) {
  using T = TypeParam;
  constexpr i64 cols = 3, ld = 16, stride_p = ld * cols, count = 2, last = 4, total = 128;
  const i64 tight = (count - 1) * stride_p + (cols - 1) * ld + last, whole = count * stride_p;
  const std::vector<i64> piv = {1, 2, 3, ld, 1, 2, 3, ld};  // row 4 <-> row 16 in both matrices
  const std::vector<T> data = make_matrix<T>(total, 1, total, matrix_kind::random, 5);
  sycl::queue launch_queue;
  const std::string variable =
      std::string("QORV_LAPACK_") + char(std::toupper(launchers<T>::letter)) + "LASWP_BATCH_STRIDED_VARIANT";
  std::vector<T> want = data;
  for (i64 b = 0; b < count; ++b)
    for (i64 c = 0; c < cols; ++c)
      std::swap(want[static_cast<std::size_t>(b * stride_p + c * ld + last - 1)],
                want[static_cast<std::size_t>(b * stride_p + c * ld + ld - 1)]);
  for (const char* v : {"cl_kernel", "cl_kernel_opt"})
    for (bool opencl : {true, false})
      for (i64 extent : {tight, whole}) {
        SCOPED_TRACE(std::string(opencl ? "raw OpenCL " : "SYCL launcher ") + v + " extent " + std::to_string(extent));
        setenv(variable.c_str(), v, 1);
        std::vector<T> got(data.size());
        bool refused = false;
        if (opencl) {
          cl_int err = 0;
          const cl_context ctx = cl_test::shared_context().get();
          const cl_command_queue q = cl_test::shared_context().queue();
          std::vector<T> host = data;
          std::vector<i64> host_piv = piv;
          cl_mem parent = clCreateBuffer(ctx, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, host.size() * sizeof(T),
                                         host.data(), &err);
          ASSERT_EQ(err, CL_SUCCESS);
          cl_mem ip = clCreateBuffer(ctx, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, host_piv.size() * sizeof(i64),
                                     host_piv.data(), &err);
          ASSERT_EQ(err, CL_SUCCESS);
          const cl_buffer_region region{0, static_cast<std::size_t>(extent) * sizeof(T)};
          cl_mem a = clCreateSubBuffer(parent, CL_MEM_READ_WRITE, CL_BUFFER_CREATE_TYPE_REGION, &region, &err);
          ASSERT_EQ(err, CL_SUCCESS);
          cl_event e = nullptr;
          cl_test::entries<T>::laswp(q, 0, nullptr, &e, cols, a, 0, ld, stride_p, 1, last, ip, 0, last, 1, count);
          cl_test::finish(e);
          refused = cl_test::last_status().code != CL_SUCCESS;
          EXPECT_EQ(clEnqueueReadBuffer(q, parent, CL_TRUE, 0, got.size() * sizeof(T), got.data(), 0, nullptr, nullptr),
                    CL_SUCCESS);
          clReleaseMemObject(a);
          clReleaseMemObject(ip);
          clReleaseMemObject(parent);
        } else {
          sycl::buffer<T, 1> parent{sycl::range<1>(data.size())};
          sycl::buffer<i64, 1> ip{sycl::range<1>(piv.size())};
          {
            sycl::host_accessor<T, 1> ha(parent);
            sycl::host_accessor<i64, 1> hp(ip);
            std::copy(data.begin(), data.end(), ha.get_pointer());
            std::copy(piv.begin(), piv.end(), hp.get_pointer());
          }
          sycl::buffer<T, 1> a{parent, sycl::id<1>(0), sycl::range<1>(static_cast<std::size_t>(extent))};
          try {
            sycl::event e;
            launchers<T>::laswp(launch_queue, none, &e, cols, a, 0, ld, stride_p, 1, last, ip, 0, last, 1, count);
            e.wait_and_throw();
          } catch (const ::tavrin::qorv::lapack::invalid_argument&) {
            refused = true;
          }
          sycl::host_accessor<T, 1> ha(parent);
          got.assign(ha.get_pointer(), ha.get_pointer() + data.size());
        }
        EXPECT_EQ(refused, extent == tight);
        const std::vector<T>& expect = extent == tight ? data : want;
        i64 changed = 0, first = -1;
        for (std::size_t i = 0; i < got.size(); ++i)
          if (!same_bits(got[i], expect[i])) {
            if (first < 0) first = static_cast<i64>(i);
            ++changed;
          }
        EXPECT_EQ(changed, 0) << "first differing element " << first << " (the buffer ends before " << extent << ")";
      }
  unsetenv(variable.c_str());
}

// The buffer operands of a solve or an inverse on its output: the factors, the pivots, the output as the
// first `extent` elements of a parent whose host storage starts as init (a copy, written back when the
// parent goes), and a scratchpad of `size`.
template <typename T>
struct buffer_operands {
  std::vector<i64> p;
  std::vector<T> host;
  sycl::buffer<T, 1> a;
  sycl::buffer<i64, 1> ip;
  sycl::buffer<T, 1> parent, out, scratch;
  buffer_operands(const std::vector<T>& factors, const std::vector<i64>& pivots, const std::vector<T>& init,
                  i64 extent, i64 size)
      : p(pivots),
        host(init),
        a(factors.data(), sycl::range<1>(factors.size())),
        ip(p.data(), sycl::range<1>(p.size())),
        parent(host.data(), sycl::range<1>(host.size())),
        out(parent, sycl::id<1>(0), sycl::range<1>(static_cast<std::size_t>(extent))),
        scratch(sycl::range<1>(static_cast<std::size_t>(size))) {}
};

// getrs's interchanges on B follow ipiv, which the caller gives: a pivot between n and ldb names no
// row of B, whose storage need only end after row n of its last column. Through getrs and the strided
// and grouped getrs_batch, on buffers (a sub-buffer of a longer one) and on USM (a longer allocation),
// in both directions and on the one-kernel solve (2 right-hand sides) as on the interchange road (40),
// nothing outside the n rows of each column of B may change: neither the rows between n and ldb nor
// the elements past the end.
TYPED_TEST(PivotGuard, GetrsStaysInsideB) {
  using T = TypeParam;
  using tavrin::qorv::transpose;
  namespace lapack = tavrin::qorv::lapack;
  sycl::queue gpu = make_queue(device_kind::gpu);
  constexpr i64 order = 40, ldb = 48, count = 2, tail = 64, sa = order * order;
  const std::vector<T> factors = make_matrix<T>(order, order * count, order, matrix_kind::diagonal, 17);
  std::vector<i64> pivots(static_cast<std::size_t>(order * count));
  for (i64 j = 0; j < order * count; ++j) pivots[static_cast<std::size_t>(j)] = j % order + 1;
  pivots[order - 1] = pivots[2 * order - 1] = ldb;
  enum class form { getrs, getrs_batch, getrs_group };
  const struct {
    const char* name;
    form f;
    bool usm;
  } rows[] = {{"getrs, buffer", form::getrs, false},
              {"getrs, USM", form::getrs, true},
              {"strided getrs_batch, buffer", form::getrs_batch, false},
              {"strided getrs_batch, USM", form::getrs_batch, true},
              {"grouped getrs_batch", form::getrs_group, true}};
  for (const auto& r : rows)
    for (transpose op : {transpose::nontrans, transpose::trans})
      for (i64 nrhs : {i64{2}, i64{40}}) {
        SCOPED_TRACE(std::string(r.name) + (op == transpose::nontrans ? " nontrans" : " trans") + " nrhs " +
                     std::to_string(nrhs));
        const i64 systems = r.f == form::getrs ? 1 : count, sb = ldb * nrhs;
        const i64 extent = (systems - 1) * sb + (nrhs - 1) * ldb + order, total = extent + tail;
        const i64 n_g = order, rhs_g = nrhs, lda_g = order, ldb_g = ldb, size_g = count;
        const auto inside_b = [&](i64 x) { return x < extent && x % sb % ldb < order; };
        std::vector<T> init(static_cast<std::size_t>(total));
        for (i64 x = 0; x < total; ++x) init[static_cast<std::size_t>(x)] = inside_b(x) ? T(1) : guard_value<T>();
        i64 size = 0;
        switch (r.f) {
          case form::getrs: size = lapack::getrs_scratchpad_size<T>(gpu, op, order, nrhs, order, ldb); break;
          case form::getrs_batch:
            size = lapack::getrs_batch_scratchpad_size<T>(gpu, op, order, nrhs, order, sa, order, ldb, sb, count);
            break;
          case form::getrs_group:
            size = lapack::getrs_batch_scratchpad_size<T>(gpu, &op, &n_g, &rhs_g, &lda_g, &ldb_g, 1, &size_g);
            break;
        }
        std::vector<T> got;
        if (r.usm) {
          guarded_usm<T> a(gpu, sa * count, sycl::usm::alloc::shared, guard_value<T>());
          guarded_usm<i64> ip(gpu, order * count, sycl::usm::alloc::shared, guard_index);
          guarded_usm<T> b(gpu, total, sycl::usm::alloc::shared, guard_value<T>());
          guarded_usm<T> scratch(gpu, std::max<i64>(size, 1), sycl::usm::alloc::shared, guard_value<T>());
          guarded_usm<T*> as(gpu, count, sycl::usm::alloc::shared, nullptr), bs(gpu, count, sycl::usm::alloc::shared,
                                                                                nullptr);
          guarded_usm<const i64*> ps(gpu, count, sycl::usm::alloc::shared, nullptr);
          a.write(factors);
          ip.write(pivots);
          b.write(init);
          as.write({a.data(), a.data() + sa});
          bs.write({b.data(), b.data() + sb});
          ps.write({ip.data(), ip.data() + order});
          try {
            if (r.f == form::getrs)
              lapack::getrs(gpu, op, order, nrhs, a.data(), order, ip.data(), b.data(), ldb, scratch.data(), size,
                            none)
                  .wait_and_throw();
            else if (r.f == form::getrs_batch)
              lapack::getrs_batch(gpu, op, order, nrhs, a.data(), order, sa, ip.data(), order, b.data(), ldb, sb,
                                  count, scratch.data(), size, none)
                  .wait_and_throw();
            else
              lapack::getrs_batch(gpu, &op, &n_g, &rhs_g, as.data(), &lda_g, ps.data(), bs.data(), &ldb_g, 1,
                                  &size_g, scratch.data(), size, none)
                  .wait_and_throw();
          } catch (const lapack::invalid_argument&) {  // a refusal is no fault, a stray write is
          }
          EXPECT_EQ(b.guards_changed(guard_value<T>()), 0);
          got = b.read();
        } else {
          buffer_operands<T> o(factors, pivots, init, extent, size);
          try {
            if (r.f == form::getrs)
              lapack::getrs(gpu, op, order, nrhs, o.a, order, o.ip, o.out, ldb, o.scratch, size);
            else
              lapack::getrs_batch(gpu, op, order, nrhs, o.a, order, sa, o.ip, order, o.out, ldb, sb, count,
                                  o.scratch, size);
          } catch (const lapack::invalid_argument&) {
          }
          got = read_buffer(o.parent);
        }
        ASSERT_EQ(got.size(), init.size());
        i64 changed = 0, first = -1;
        for (i64 x = 0; x < total; ++x)
          if (!inside_b(x) && !same_bits(got[static_cast<std::size_t>(x)], init[static_cast<std::size_t>(x)])) {
            if (first < 0) first = x;
            ++changed;
          }
        EXPECT_EQ(changed, 0) << "elements outside B, the first " << first << " (B ends before " << extent << ")";
      }
}

// The grouped getrs_batch solves systems of order up to 32 in one launch, a sub-group per system whose
// lanes pass rows by shuffles. A pivot naming none of the n rows is skipped there as on the other roads:
// the solution is the one the same pivots give with that entry naming its own row, bit for bit, in both
// directions, for a pivot past n that still names a lane of the sub-group, one past the sub-group and
// one whose low 32 bits name a row; nothing around B changes.
TYPED_TEST(PivotGuard, GroupedSmallSolveSkipsPivotsOutsideTheMatrix) {
  using T = TypeParam;
  using tavrin::qorv::transpose;
  namespace lapack = tavrin::qorv::lapack;
  sycl::queue gpu = make_queue(device_kind::gpu);
  constexpr i64 count = 2, nrhs = 2;
  for (i64 order : {i64{8}, i64{24}})  // sub-groups of 16 and of 32 lanes
    for (transpose op : {transpose::nontrans, transpose::trans}) {
      SCOPED_TRACE("order " + std::to_string(order) + (op == transpose::nontrans ? " nontrans" : " trans"));
      const i64 ldb = order + 4, sa = order * order, sb = ldb * nrhs;
      const std::vector<T> factors = make_matrix<T>(order, order * count, order, matrix_kind::diagonal, 17);
      std::vector<i64> clean(static_cast<std::size_t>(order * count)), bad;
      for (i64 j = 0; j < order * count; ++j)
        clean[static_cast<std::size_t>(j)] = std::min(order, j % order + 1 + j % 3);
      bad = clean;
      const i64 wrong[] = {0, -1, order + 1, order + 5, 40, (i64{1} << 32) + 2, far_pivot};
      for (std::size_t w = 0; w < 7; ++w)
        for (i64 k = 0; k < count; ++k) {
          const std::size_t j = static_cast<std::size_t>(k * order) + w;
          bad[j] = wrong[w];
          clean[j] = static_cast<i64>(w + 1);
        }
      const auto run = [&](const std::vector<i64>& pivots) {
        guarded_usm<T> a(gpu, sa * count, sycl::usm::alloc::shared, guard_value<T>());
        guarded_usm<i64> ip(gpu, order * count, sycl::usm::alloc::shared, guard_index);
        guarded_usm<T> b(gpu, sb * count, sycl::usm::alloc::shared, guard_value<T>());
        guarded_usm<T*> as(gpu, count, sycl::usm::alloc::shared, nullptr), bs(gpu, count, sycl::usm::alloc::shared,
                                                                              nullptr);
        guarded_usm<const i64*> ps(gpu, count, sycl::usm::alloc::shared, nullptr);
        a.write(factors);
        ip.write(pivots);
        b.write(make_matrix<T>(ldb, nrhs * count, ldb, matrix_kind::random, 23));
        as.write({a.data(), a.data() + sa});
        bs.write({b.data(), b.data() + sb});
        ps.write({ip.data(), ip.data() + order});
        const i64 n_g = order, rhs_g = nrhs, lda_g = order, ldb_g = ldb, size_g = count;
        const i64 size = lapack::getrs_batch_scratchpad_size<T>(gpu, &op, &n_g, &rhs_g, &lda_g, &ldb_g, 1, &size_g);
        guarded_usm<T> scratch(gpu, std::max<i64>(size, 1), sycl::usm::alloc::shared, guard_value<T>());
        lapack::getrs_batch(gpu, &op, &n_g, &rhs_g, as.data(), &lda_g, ps.data(), bs.data(), &ldb_g, 1, &size_g,
                            scratch.data(), size, none)
            .wait_and_throw();
        EXPECT_EQ(b.guards_changed(guard_value<T>()), 0);
        EXPECT_EQ(ip.read(), pivots);
        return b.read();
      };
      const std::vector<T> want = run(clean), got = run(bad);
      for (std::size_t x = 0; x < want.size(); ++x) ASSERT_TRUE(same_bits(got[x], want[x])) << "element " << x;
    }
}

// getri's device road ends with the column interchanges of ipiv on its work matrix in the caller's
// scratchpad. A pivot naming no column is skipped there too: the inverse is the one the same pivots
// give with that entry naming its own column (an interchange that changes nothing), bit for bit, and
// nothing around a or the scratchpad changes.
TYPED_TEST(PivotGuard, GetriSkipsColumnPivotsOutsideTheMatrix) {
  using T = TypeParam;
  sycl::queue gpu = make_queue(device_kind::gpu);
  const i64 order = 40;  // above the order getri inverts on a host copy
  const std::vector<T> factors = make_matrix<T>(order, order, order, matrix_kind::diagonal, 17);
  std::vector<i64> clean(static_cast<std::size_t>(order)), bad;
  for (i64 j = 1; j <= order; ++j) clean[static_cast<std::size_t>(j - 1)] = std::min(order, j + (j * 7) % 5);
  bad = clean;
  const i64 wrong[] = {0, -1, order + 1, far_pivot};
  for (std::size_t w = 0; w < 4; ++w) {
    const std::size_t j = 3 + 9 * w;  // rows 4, 13, 22, 31
    bad[j] = wrong[w];
    clean[j] = static_cast<i64>(j + 1);
  }
  const i64 size = tavrin::qorv::lapack::getri_scratchpad_size<T>(gpu, order, order);
  auto run = [&](const std::vector<i64>& pivots) {
    guarded_usm<T> a(gpu, order * order, sycl::usm::alloc::shared, guard_value<T>());
    guarded_usm<i64> piv(gpu, order, sycl::usm::alloc::shared, guard_index);
    // Room behind the work area for the row a pivot of order + 1 names.
    guarded_usm<T> scratch(gpu, size + order, sycl::usm::alloc::shared, guard_value<T>());
    a.write(factors);
    piv.write(pivots);
    tavrin::qorv::lapack::getri(gpu, order, a.data(), order, piv.data(), scratch.data(), size, none).wait_and_throw();
    EXPECT_EQ(a.guards_changed(guard_value<T>()), 0);
    EXPECT_EQ(piv.read(), pivots);
    const std::vector<T> s = scratch.read_all();
    i64 changed = 0;
    for (std::size_t x = 0; x < s.size(); ++x)
      if (x < static_cast<std::size_t>(guard) || x >= static_cast<std::size_t>(guard + size))
        changed += !same_bits(s[x], guard_value<T>());
    EXPECT_EQ(changed, 0) << "elements around the scratchpad";
    return a.read();
  };
  const std::vector<T> want = run(clean), got = run(bad);
  for (std::size_t x = 0; x < want.size(); ++x) ASSERT_TRUE(same_bits(got[x], want[x])) << "element " << x;
}

// getri_batch's row interchanges on the identity it solves into follow ipiv, which the caller gives: a
// pivot between n and the output's leading dimension names no row of the inverse, whose storage need
// only end after row n of its last column. Through the strided getri_batch in place and out of place
// (USM, and buffers: a sub-buffer of a longer one), the grouped one in place and out of place, and the
// single-matrix getri (USM, buffer), nothing outside the n rows of each output column changes, and the
// inverses are those of the same pivots with those entries naming their own rows, bit for bit.
TYPED_TEST(PivotGuard, GetriStaysInsideTheInverse) {
  using T = TypeParam;
  namespace lapack = tavrin::qorv::lapack;
  sycl::queue gpu = make_queue(device_kind::gpu);
  constexpr i64 order = 40, ld = 48, count = 2, tail = 64, stride = ld * order;
  std::vector<T> factors;
  for (i64 k = 0; k < count; ++k) {
    const std::vector<T> f = make_matrix<T>(order, order, ld, matrix_kind::diagonal, 17 + static_cast<unsigned>(k));
    factors.insert(factors.end(), f.begin(), f.end());
  }
  std::vector<i64> clean(static_cast<std::size_t>(order * count)), bad;
  for (i64 j = 0; j < order * count; ++j) clean[static_cast<std::size_t>(j)] = std::min(order, j % order + 1 + j % 3);
  bad = clean;
  for (i64 k = 0; k < count; ++k) {  // rows 4 and n name row ld, a padding row (the last one's past the end)
    clean[static_cast<std::size_t>(k * order + 3)] = 4;
    bad[static_cast<std::size_t>(k * order + 3)] = bad[static_cast<std::size_t>(k * order + order - 1)] = ld;
  }
  enum class form { getri, strided, strided_oop, grouped, grouped_oop };
  const struct {
    const char* name;
    form f;
    bool usm;
  } rows[] = {{"getri, USM", form::getri, true},
              {"getri, buffer", form::getri, false},
              {"strided getri_batch in place, USM", form::strided, true},
              {"strided getri_batch in place, buffer", form::strided, false},
              {"strided getri_batch out of place, USM", form::strided_oop, true},
              {"strided getri_batch out of place, buffer", form::strided_oop, false},
              {"grouped getri_batch in place", form::grouped, true},
              {"grouped getri_batch out of place", form::grouped_oop, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const bool oop = r.f == form::strided_oop || r.f == form::grouped_oop;
    const i64 matrices = r.f == form::getri ? 1 : count;
    const i64 extent = (matrices - 1) * stride + (order - 1) * ld + order, total = extent + tail;
    const auto inside = [&](i64 x) { return x < extent && x % stride % ld < order; };
    // The output (the factors themselves in place) starts as the factors, guards after them.
    std::vector<T> init(static_cast<std::size_t>(total), guard_value<T>());
    std::copy(factors.begin(), factors.begin() + extent, init.begin());
    i64 n_g = order, ld_g = ld, size_g = matrices, size = 0;
    switch (r.f) {
      case form::getri: size = lapack::getri_scratchpad_size<T>(gpu, order, ld); break;
      case form::strided: size = lapack::getri_batch_scratchpad_size<T>(gpu, order, ld, stride, order, count); break;
      case form::strided_oop:
        size = lapack::getri_batch_scratchpad_size<T>(gpu, order, ld, stride, order, ld, stride, count);
        break;
      case form::grouped: size = lapack::getri_batch_scratchpad_size<T>(gpu, &n_g, &ld_g, 1, &size_g); break;
      case form::grouped_oop: break;
    }
    const auto run = [&](const std::vector<i64>& pivots) {
      std::vector<T> got;
      if (r.usm) {
        guarded_usm<T> a(gpu, count * stride, sycl::usm::alloc::shared, guard_value<T>());
        guarded_usm<T> out(gpu, total, sycl::usm::alloc::shared, guard_value<T>());
        guarded_usm<i64> ip(gpu, order * count, sycl::usm::alloc::shared, guard_index);
        guarded_usm<i64> info(gpu, count, sycl::usm::alloc::shared, guard_index);
        guarded_usm<T> scratch(gpu, std::max<i64>(size, 1), sycl::usm::alloc::shared, guard_value<T>());
        guarded_usm<T*> outs(gpu, count, sycl::usm::alloc::shared, nullptr);
        guarded_usm<const T*> as(gpu, count, sycl::usm::alloc::shared, nullptr);
        guarded_usm<const i64*> ps(gpu, count, sycl::usm::alloc::shared, nullptr);
        a.write(factors);
        out.write(init);
        ip.write(pivots);
        outs.write({out.data(), out.data() + stride});
        as.write({a.data(), a.data() + stride});
        ps.write({ip.data(), ip.data() + order});
        sycl::event e;
        switch (r.f) {
          case form::getri: e = lapack::getri(gpu, order, out.data(), ld, ip.data(), scratch.data(), size, none); break;
          case form::strided:
            e = lapack::getri_batch(gpu, order, out.data(), ld, stride, ip.data(), order, count, scratch.data(), size,
                                    none);
            break;
          case form::strided_oop:
            e = lapack::getri_batch(gpu, order, static_cast<const T*>(a.data()), ld, stride, ip.data(), order,
                                    out.data(), ld, stride, count, scratch.data(), size, none);
            break;
          case form::grouped:
            e = lapack::getri_batch(gpu, &n_g, outs.data(), &ld_g, ps.data(), 1, &size_g, scratch.data(), size, none);
            break;
          case form::grouped_oop:
            e = internal::getri_oop_batch_sycl(gpu, &n_g, as.data(), &ld_g, ps.data(), outs.data(), &ld_g, 1, &size_g,
                                               info.data(), none);
            break;
        }
        e.wait_and_throw();
        EXPECT_EQ(out.guards_changed(guard_value<T>()), 0);
        got = out.read();
      } else {
        buffer_operands<T> o(factors, pivots, init, extent, size);
        if (r.f == form::getri)
          lapack::getri(gpu, order, o.out, ld, o.ip, o.scratch, size);
        else if (r.f == form::strided)
          lapack::getri_batch(gpu, order, o.out, ld, stride, o.ip, order, count, o.scratch, size);
        else
          lapack::getri_batch(gpu, order, o.a, ld, stride, o.ip, order, o.out, ld, stride, count, o.scratch, size);
        got = read_buffer(o.parent);
      }
      i64 changed = 0, first = -1;
      for (i64 x = 0; x < total; ++x)
        if (!inside(x) && !same_bits(got[static_cast<std::size_t>(x)], init[static_cast<std::size_t>(x)])) {
          if (first < 0) first = x;
          ++changed;
        }
      EXPECT_EQ(changed, 0) << "elements outside the inverses, the first " << first << " (they end before " << extent
                            << ")" << (oop ? ", out of place" : "");
      return got;
    };
    const std::vector<T> want = run(clean), got = run(bad);
    i64 differ = 0;
    for (i64 x = 0; x < extent; ++x)
      differ += inside(x) && !same_bits(got[static_cast<std::size_t>(x)], want[static_cast<std::size_t>(x)]);
    EXPECT_EQ(differ, 0) << "elements of the inverses";
  }
}

// The solves and inverses whose interchanges the host LAPACK makes: the single-matrix getrs and getri of a small
// system on the emulated GPU (on host copies), and on the CPU device (host tasks on the caller's memory) those and
// the strided getrs_batch, the out-of-place strided getri_batch and the grouped getrs_batch and getri_batch. A
// pivot naming no row is skipped there as on the device roads: the results are those of the same pivots with that
// entry naming its own row, bit for bit, and nothing around the operands changes.
TYPED_TEST(PivotGuard, HostRoadsSkipPivotsOutsideTheMatrix) {
  using T = TypeParam;
  using tavrin::qorv::transpose;
  namespace lapack = tavrin::qorv::lapack;
  const i64 order = 8, count = 2, nrhs = 2, sa = order * order, sb = order * nrhs;
  const std::vector<T> factors = make_matrix<T>(order, order * count, order, matrix_kind::diagonal, 17);
  std::vector<i64> clean(static_cast<std::size_t>(order * count)), bad;
  for (i64 j = 0; j < order * count; ++j) clean[static_cast<std::size_t>(j)] = std::min(order, j % order + 1 + j % 3);
  bad = clean;
  const i64 wrong[] = {0, -1, order + 1};
  for (std::size_t w = 0; w < 3; ++w)
    for (i64 k = 0; k < count; ++k) {
      const std::size_t j = static_cast<std::size_t>(k * order) + 1 + 2 * w + static_cast<std::size_t>(k);
      bad[j] = wrong[w];
      clean[j] = static_cast<i64>(j % order + 1);
    }
  enum class form { getrs, getri, getrs_batch, getri_batch, getrs_group, getri_group };
  const struct {
    const char* name;
    form f;
    device_kind device;
  } rows[] = {{"getrs/gpu", form::getrs, device_kind::gpu},          {"getri/gpu", form::getri, device_kind::gpu},
              {"getrs/cpu", form::getrs, device_kind::cpu},          {"getri/cpu", form::getri, device_kind::cpu},
              {"getrs_batch/cpu", form::getrs_batch, device_kind::cpu},
              {"getri_batch/cpu", form::getri_batch, device_kind::cpu},
              {"getrs_batch_group/cpu", form::getrs_group, device_kind::cpu},
              {"getri_batch_group/cpu", form::getri_group, device_kind::cpu}};
  i64 group_n = order, group_rhs = nrhs, group_size = count;
  const transpose op = transpose::nontrans;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    sycl::queue q = make_queue(r.device);
    const auto run = [&](const std::vector<i64>& pivots) {
      guarded_usm<T> a(q, sa * count, sycl::usm::alloc::shared, guard_value<T>());
      guarded_usm<T> out(q, std::max(sa, sb) * count, sycl::usm::alloc::shared, guard_value<T>());
      guarded_usm<i64> piv(q, order * count, sycl::usm::alloc::shared, guard_index);
      a.write(factors);
      piv.write(pivots);
      out.write(std::vector<T>(static_cast<std::size_t>(sb * count), T(1)));
      i64 size = 0;
      switch (r.f) {
        case form::getrs: size = lapack::getrs_scratchpad_size<T>(q, transpose::nontrans, order, nrhs, order, order); break;
        case form::getri: size = lapack::getri_scratchpad_size<T>(q, order, order); break;
        case form::getrs_batch:
          size = lapack::getrs_batch_scratchpad_size<T>(q, transpose::nontrans, order, nrhs, order, sa, order, order, sb,
                                                         count);
          break;
        case form::getri_batch:
          size = lapack::getri_batch_scratchpad_size<T>(q, order, order, sa, order, order, sa, count);
          break;
        case form::getrs_group:
          size = lapack::getrs_batch_scratchpad_size<T>(q, &op, &group_n, &group_rhs, &group_n, &group_n, 1,
                                                         &group_size);
          break;
        case form::getri_group:
          size = lapack::getri_batch_scratchpad_size<T>(q, &group_n, &group_n, 1, &group_size);
          break;
      }
      guarded_usm<T> scratch(q, std::max<i64>(size, 1), sycl::usm::alloc::shared, guard_value<T>());
      sycl::event e;
      switch (r.f) {
        case form::getrs:
          e = lapack::getrs(q, transpose::nontrans, order, nrhs, a.data(), order, piv.data(), out.data(), order,
                            scratch.data(), size, none);
          break;
        case form::getri:
          e = lapack::getri(q, order, a.data(), order, piv.data(), scratch.data(), size, none);
          break;
        case form::getrs_batch:
          e = lapack::getrs_batch(q, transpose::nontrans, order, nrhs, a.data(), order, sa, piv.data(), order,
                                  out.data(), order, sb, count, scratch.data(), size, none);
          break;
        case form::getri_batch:
          e = lapack::getri_batch(q, order, a.data(), order, sa, piv.data(), order, out.data(), order, sa, count,
                                  scratch.data(), size, none);
          break;
        case form::getrs_group:
        case form::getri_group: {
          // One group of the matrices, through pointer arrays in shared memory.
          T** as = sycl::malloc_shared<T*>(count, q);
          T** bs = sycl::malloc_shared<T*>(count, q);
          const i64** ps = sycl::malloc_shared<const i64*>(count, q);
          for (i64 k = 0; k < count; ++k) {
            as[k] = a.data() + k * sa;
            bs[k] = out.data() + k * sb;
            ps[k] = piv.data() + k * order;
          }
          if (r.f == form::getrs_group)
            lapack::getrs_batch(q, &op, &group_n, &group_rhs, as, &group_n, ps, bs, &group_n, 1, &group_size,
                                scratch.data(), size, none)
                .wait_and_throw();
          else
            lapack::getri_batch(q, &group_n, as, &group_n, ps, 1, &group_size, scratch.data(), size, none)
                .wait_and_throw();
          sycl::free(as, q);
          sycl::free(bs, q);
          sycl::free(ps, q);
          break;
        }
      }
      e.wait_and_throw();
      EXPECT_EQ(a.guards_changed(guard_value<T>()), 0);
      EXPECT_EQ(out.guards_changed(guard_value<T>()), 0);
      EXPECT_EQ(piv.read(), pivots);
      std::vector<T> results = a.read();
      const std::vector<T> o = out.read();
      results.insert(results.end(), o.begin(), o.end());
      return results;
    };
    const std::vector<T> want = run(clean), got = run(bad);
    for (std::size_t x = 0; x < want.size(); ++x) ASSERT_TRUE(same_bits(got[x], want[x])) << "element " << x;
  }
}

// The buffer forms of getrs and getri run the host LAPACK in a host task on a CPU device and for a small system on
// the emulated GPU: a pivot naming no row is skipped there too, and nothing around the buffers' host storage
// changes.
TYPED_TEST(PivotGuard, BufferHostTasksSkipPivotsOutsideTheMatrix) {
  using T = TypeParam;
  using tavrin::qorv::transpose;
  namespace lapack = tavrin::qorv::lapack;
  const i64 order = 8, nrhs = 2, margin = 64;
  const std::vector<T> factors = make_matrix<T>(order, order, order, matrix_kind::diagonal, 17);
  std::vector<i64> clean(static_cast<std::size_t>(order)), bad;
  for (i64 j = 0; j < order; ++j) clean[static_cast<std::size_t>(j)] = std::min(order, j + 1 + j % 3);
  bad = clean;
  const i64 wrong[] = {0, -1, order + 1};
  for (std::size_t w = 0; w < 3; ++w) {
    bad[1 + 2 * w] = wrong[w];
    clean[1 + 2 * w] = static_cast<i64>(2 + 2 * w);
  }
  for (device_kind d : {device_kind::gpu, device_kind::cpu})
    for (bool inverse : {false, true}) {
      SCOPED_TRACE(std::string(inverse ? "getri " : "getrs ") + name_of(d));
      sycl::queue q = make_queue(d);
      const auto run = [&](const std::vector<i64>& pivots) {
        // Host storage with a margin on either side of what each buffer views.
        std::vector<T> a_store(static_cast<std::size_t>(order * order + 2 * margin), guard_value<T>());
        std::vector<T> b_store(static_cast<std::size_t>(order * nrhs + 2 * margin), guard_value<T>());
        std::copy(factors.begin(), factors.end(), a_store.begin() + margin);
        std::fill(b_store.begin() + margin, b_store.end() - margin, T(1));
        std::vector<i64> p = pivots;
        {
          sycl::buffer<T> a(a_store.data() + margin, sycl::range<1>(order * order));
          sycl::buffer<T> b(b_store.data() + margin, sycl::range<1>(order * nrhs));
          sycl::buffer<i64> piv(p.data(), sycl::range<1>(order));
          i64 size = inverse ? lapack::getri_scratchpad_size<T>(q, order, order)
                             : lapack::getrs_scratchpad_size<T>(q, transpose::nontrans, order, nrhs, order, order);
          size += size % 2;
          sycl::buffer<T> scratch{sycl::range<1>(std::max<i64>(size, 2))};
          if (inverse)
            lapack::getri(q, order, a, order, piv, scratch, std::max<i64>(size, 2));
          else
            lapack::getrs(q, transpose::nontrans, order, nrhs, a, order, piv, b, order, scratch, std::max<i64>(size, 2));
        }
        for (const std::vector<T>* store : {&a_store, &b_store}) {
          i64 changed = 0;
          for (i64 x = 0; x < margin; ++x)
            changed += !same_bits((*store)[static_cast<std::size_t>(x)], guard_value<T>()) +
                       !same_bits((*store)[store->size() - 1 - static_cast<std::size_t>(x)], guard_value<T>());
          EXPECT_EQ(changed, 0) << "elements around a buffer";
        }
        std::vector<T> out(a_store.begin() + margin, a_store.end() - margin);
        out.insert(out.end(), b_store.begin() + margin, b_store.end() - margin);
        return out;
      };
      const std::vector<T> want = run(clean), got = run(bad);
      for (std::size_t x = 0; x < want.size(); ++x) ASSERT_TRUE(same_bits(got[x], want[x])) << "element " << x;
    }
}

}  // namespace
}  // namespace lu_test
