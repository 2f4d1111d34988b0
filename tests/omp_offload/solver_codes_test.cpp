// What the batched inverse and solve, least-squares, QR and Cholesky-family OpenMP entries report:
// every code of their table (argument positions, computed results per matrix or problem, the LP64
// allocation codes, the shared-virtual-memory and library codes), the completion callback on every
// path, the verbose lines to the letter, and hostile arguments refused before anything runs.
#include "c_solver_calls.h"
#include "omp_test_support.hpp"

// Calls the OpenMP C entries through the c_* callers with bad, empty or degenerate arguments and
// compares the info they leave with literal codes. A test takes an interop object, gets its SYCL
// queue from queue_of, makes USM buffers there, passes both to an entry and reads info back.
// Larger tests keep their calls as lambdas in a table and run them in one loop. Info starts from a
// marker value, so the comparison shows which entries were written as well as the code. Verbose
// mode, the SVM environment variable and the recorded callbacks are process-wide, and the fixture
// resets them around the tests. The OpenCL version has to be defined before cl.h, which chooses
// its declarations by it.
#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl.h>
#include <qorv_core_test.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <qorv_sycl_blas_testing.hpp>
#include <regex>
#include <sstream>
#include <sycl/ext/standin/testing.hpp>
#include <thread>

namespace {

using namespace qorv_test::omp;
namespace lapack = tavrin::qorv::lapack;
namespace gpu_testing = tavrin::qorv::gpu::testing;

// Gives a pointer the text that operator<< gives it. VerboseLinesToTheLetter puts this text into
// lines compared by string equality, so it has to agree with how the library prints the same
// address.
std::string address(const void* p) {
  std::ostringstream s;
  s << p;
  return s.str();
}

// Puts the process-wide state back around a test. Tests of this fixture change the environment,
// arm failures or switch verbose mode, and one that ended early must not pass that on to the next.
class SolverCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    // With this variable set to 1 the OpenCL entries report 2001 and compute nothing, so a value
    // left by the shell or by an earlier test would change the results of the OpenCL tests.
    unsetenv("LIBOMPTARGET_OPENCL_USE_SVM");
    // The shared-virtual-memory test expects exactly two recorded callbacks, which holds only if
    // the record starts empty.
    omptarget_standin_calls_clear();
    // Tests assert a depth of 0 after their calls; a depth left over from elsewhere would fail
    // them for a call that was balanced itself.
    gpu_testing::reset_verbose_depth();
  }
  // AllocationAndLibraryFailuresAreCodes turns mode 1 on and does not turn it off again; this
  // does, also when an ASSERT leaves a test body early.
  void TearDown() override { qorv_core_test_set_verbose_mode(0); }
};

// Five info entries of either width, -9 before each call.
struct infos {
  // Both widths are allocated together so that a table can mix LP64 and ILP64 rows. Five entries
  // cover the largest batch whose code is spread over its matrices (groups of 3 and 2) and leave
  // spare entries behind the smaller ones.
  explicit infos(sycl::queue& q) : i32(q, 5, -9), i64(q, 5, -9) {}
  // Has to run before each row: codes written by one row would otherwise be taken for writes of
  // the next, above all in the entries that a row expects untouched.
  void reset() {
    for (int k = 0; k < 5; ++k) i32.get()[k] = -9, i64.get()[k] = -9;
  }
  // The flag has to agree with the width argument inside the row's own call. If they differ, the
  // entry writes elements of one size into an array that is read back as the other.
  void* get(bool ilp64) { return ilp64 ? static_cast<void*>(i64.get()) : static_cast<void*>(i32.get()); }
  // LP64 entries are widened to long, so one expected vector type serves both widths.
  std::vector<long> values(bool ilp64) const { return ilp64 ? i64.values() : as_long(i32.values()); }
  usm<int> i32;
  usm<long> i64;
};

// Table-driven: a row makes one refused call and lists all five info entries afterwards. The loop
// also checks that no kernel was launched and that the matrices kept their bits.
TEST_F(SolverCodes, ArgumentErrorsReachTheirEntriesWithTheirPositions) {
  interop io(runtime::sycl);
  sycl::queue q = queue_of(io);
  usm<double> a(q, 64, 1.0), b(q, 64, 2.0), w(q, 64, 7.0);
  usm<int> p32(q, 16, 1);
  usm<long> p64(q, 16, 1);
  infos info(q);
  void* io_ = io.get();
  const long big = 50000;
  // One refused call. The info pointer is a parameter of the lambda because the loop picks the
  // array by ilp64; everything else is captured by reference and must outlive the table.
  struct row {
    const char* what;
    bool ilp64;
    std::function<void(void*)> call;
    std::vector<long> want;  // all five entries afterwards
  };
  // Marks an entry the call must leave alone. It has to equal the value infos::reset writes, or
  // every row that contains it fails.
  const long x = -9;
  double* A = a.get();
  double* B = b.get();
  double* W = w.get();
  // Arrays for two groups. The sizes {3, -1} add up to 2, so the code is expected in two entries;
  // {3, 2} fill all five; {1, -3} add up to -2, which leaves info[0] alone. bad_lda gives the
  // second group an lda of 1 for its n of 2, and one group's error marks the matrices of both
  // groups.
  const long one[2] = {2, 2}, sz32[2] = {3, -1}, sz35[2] = {3, 2}, sz_neg[2] = {1, -3}, bad_lda[2] = {2, 1},
             neg[1] = {-1};
  // Counts whose info entries no memory holds (their bytes past 64 bits): a refusal reaches info[0] alone.
  const long sz_huge[2] = {1L << 61, 1}, huge = 1L << 62;
  // gels_batch_strided serves GPUs alone, and finds the device before it sizes the batch.
  const long gels_huge = q.get_device().is_gpu() ? -11 : 2002;
  // The routine's size and character errors come out the same on any device, but its null pointers
  // are looked at after the device. Off a GPU the expected code for those is therefore 2002
  // instead of the argument's position.
  const auto gpu_only = [&](long code) { return q.get_device().is_gpu() ? code : 2002L; };
  // Two groups of one 2 x 2 matrix each, one of whose pointers is null.
  const long ones[2] = {1, 1};
  // The two matrices lie four elements apart in A and their pivots two apart in p64, the ILP64
  // array, because the rows using them pass width 1. The null belongs to the second group, yet the
  // code is expected in the entries of both.
  usm<const void*> a_null(q, {A, nullptr}), a_both(q, {A, A + 4}), pivs(q, {p64.get(), p64.get() + 2});
  usm<void*> ainv_null(q, {W, nullptr}), ainv(q, {W, W + 4});
  // Where a row has two bad sizes or characters, the lower position is expected: trans ' ' with n
  // -1 gives -1, and ldb 1 with stride_b 0 gives -8. Null pointers rank behind the sizes in the
  // grouped entry: its rows for lda and group sizes pass null matrix arrays (position 2) and still
  // expect -3 or -8. Keep the other arguments of a row valid when adding one, or a different check
  // may answer first.
  const std::vector<row> table{
      // Batches: the code in every matrix's entry (info[0] alone for a negative count).
      {"getri_oop n<0",
       false,
       [&](void* i) { c_getri_oop_batch_strided('d', 0, -1, A, 1, 1, p32.get(), 0, W, 1, 1, 3, i, io_); },
       {-1, -1, -1, x, x}},
      {"getri_oop lda",
       true,
       [&](void* i) { c_getri_oop_batch_strided('d', 1, 3, A, 2, 9, p64.get(), 3, W, 3, 9, 3, i, io_); },
       {-3, -3, -3, x, x}},
      {"getri_oop stride_a",
       false,
       [&](void* i) { c_getri_oop_batch_strided('d', 0, 3, A, 3, 8, p32.get(), 3, W, 3, 9, 2, i, io_); },
       {-4, -4, x, x, x}},
      {"getri_oop stride_ipiv",
       false,
       [&](void* i) { c_getri_oop_batch_strided('d', 0, 3, A, 3, 9, p32.get(), 2, W, 3, 9, 2, i, io_); },
       {-6, -6, x, x, x}},
      {"getri_oop ldainv",
       false,
       [&](void* i) { c_getri_oop_batch_strided('d', 0, 0, A, 1, 1, p32.get(), 0, W, 0, 1, 2, i, io_); },
       {-8, -8, x, x, x}},
      {"getri_oop stride_ainv",
       true,
       [&](void* i) { c_getri_oop_batch_strided('d', 1, 0, A, 1, 1, p64.get(), 0, W, 1, 0, 2, i, io_); },
       {-9, -9, x, x, x}},
      {"getri_oop batch<0",
       true,
       [&](void* i) { c_getri_oop_batch_strided('d', 1, 2, A, 2, 4, p64.get(), 2, W, 2, 4, -1, i, io_); },
       {-10, x, x, x, x}},
      {"getri_oop lda*n past 32 bits",
       false,
       [&](void* i) {
         // 50000 * 50000 is 2,500,000,000, above INT_MAX (2,147,483,647), so no 32-bit stride is
         // long enough and stride_a is refused. Computed in 32 bits the product would wrap to
         // -1,794,967,296 and the stride would seem to suffice. The inverse's stride is short in
         // the same way at position 9, but position 4 comes first.
         c_getri_oop_batch_strided('d', 0, big, A, big, INT_MAX, p32.get(), big, W, big, INT_MAX, 1, i, io_);
       },
       {-4, x, x, x, x}},
      {"getri_oop lda, batch of 2^62",
       true,
       [&](void* i) { c_getri_oop_batch_strided('d', 1, 2, A, 1, 4, p64.get(), 2, W, 2, 4, huge, i, io_); },
       {-3, x, x, x, x}},
      {"getrs trans, batch of 2^62",
       true,
       [&](void* i) { c_getrs_batch_strided('d', 1, 'x', 2, 1, A, 2, 4, p64.get(), 2, B, 2, 2, huge, i, io_); },
       {-1, x, x, x, x}},
      {"getri_oop empty matrices, batch of 2^62",
       true,
       [&](void* i) { c_getri_oop_batch_strided('d', 1, 0, A, 1, 1, p64.get(), 0, W, 1, 1, huge, i, io_); },
       {-10, x, x, x, x}},
      {"getrs empty systems, batch of 2^62",
       true,
       [&](void* i) { c_getrs_batch_strided('d', 1, 'N', 0, 1, A, 1, 1, p64.get(), 0, B, 1, 1, huge, i, io_); },
       {-12, x, x, x, x}},
      {"getrsnp empty systems, batch of 2^62",
       true,
       [&](void* i) { c_getrsnp_batch_strided('d', 1, 'N', 0, 1, A, 1, 1, B, 1, 1, huge, i, io_); },
       {-10, x, x, x, x}},
      {"gels_batch empty problems, batch of 2^62",
       true,
       [&](void* i) { c_gels_batch_strided('d', 1, 'N', 0, 0, 1, A, 1, 0, B, 1, 1, huge, i, io_); },
       {gels_huge, x, x, x, x}},
      {"grouped sizes past 64 bits",
       true,
       [&](void* i) { c_getri_oop_batch('d', 1, one, nullptr, one, nullptr, nullptr, one, 2, sz_huge, i, io_); },
       {-8, x, x, x, x}},
      {"grouped null matrix",
       true,
       [&](void* i) { c_getri_oop_batch('d', 1, one, a_null.get(), one, pivs.get(), ainv.get(), one, 2, ones, i, io_); },
       {-2, -2, x, x, x}},
      {"grouped null inverse",
       true,
       [&](void* i) {
         // The matrices are all present here, so the null among the inverses is what the call is
         // refused for, at position 5.
         c_getri_oop_batch('d', 1, one, a_both.get(), one, pivs.get(), ainv_null.get(), one, 2, ones, i, io_);
       },
       {-5, -5, x, x, x}},
      {"getri_oop null a",
       false,
       [&](void* i) { c_getri_oop_batch_strided('d', 0, 2, nullptr, 2, 4, p32.get(), 2, W, 2, 4, 1, i, io_); },
       {-2, x, x, x, x}},
      {"getrs trans",
       false,
       [&](void* i) { c_getrs_batch_strided('d', 0, 'x', 2, 1, A, 2, 4, p32.get(), 2, B, 2, 2, 2, i, io_); },
       {-1, -1, x, x, x}},
      {"getrs trans before n",
       true,
       [&](void* i) { c_getrs_batch_strided('d', 1, ' ', -1, 1, A, 2, 4, p64.get(), 2, B, 2, 2, 2, i, io_); },
       {-1, -1, x, x, x}},
      {"getrs lda before stride_a",
       false,
       [&](void* i) { c_getrs_batch_strided('d', 0, 'N', 3, 1, A, 2, 1, p32.get(), 3, B, 3, 3, 1, i, io_); },
       {-5, x, x, x, x}},
      {"getrs stride_ipiv",
       false,
       [&](void* i) { c_getrs_batch_strided('d', 0, 'N', 3, 1, A, 3, 9, p32.get(), 2, B, 3, 3, 2, i, io_); },
       {-8, -8, x, x, x}},
      {"getrs ldb",
       false,
       [&](void* i) { c_getrs_batch_strided('d', 0, 'N', 0, 1, A, 1, 1, p32.get(), 0, B, 0, 1, 2, i, io_); },
       {-10, -10, x, x, x}},
      {"getrs stride_b, nrhs 0",
       true,
       [&](void* i) { c_getrs_batch_strided('d', 1, 'T', 2, 0, A, 2, 4, p64.get(), 2, B, 2, 0, 4, i, io_); },
       {-11, -11, -11, -11, x}},
      {"getrs batch<0",
       false,
       [&](void* i) { c_getrs_batch_strided('d', 0, 'N', 2, 1, A, 2, 4, p32.get(), 2, B, 2, 2, -3, i, io_); },
       {-12, x, x, x, x}},
      {"getrsnp zero byte",
       false,
       [&](void* i) { c_getrsnp_batch_strided('d', 0, 0, 2, 1, A, 2, 4, B, 2, 2, 2, i, io_); },
       {-1, -1, x, x, x}},
      {"getrsnp stride_a",
       true,
       [&](void* i) { c_getrsnp_batch_strided('d', 1, 'c', 2, 1, A, 2, 3, B, 2, 2, 2, i, io_); },
       {-6, -6, x, x, x}},
      {"getrsnp ldb before stride_b",
       false,
       [&](void* i) { c_getrsnp_batch_strided('d', 0, 'n', 2, 1, A, 2, 4, B, 1, 0, 2, i, io_); },
       {-8, -8, x, x, x}},
      {"getrsnp batch<0",
       true,
       [&](void* i) { c_getrsnp_batch_strided('d', 1, 'N', 2, 1, A, 2, 4, B, 2, 2, -1, i, io_); },
       {-10, x, x, x, x}},
      {"grouped count<0",
       false,
       [&](void* i) {
         // Null arrays throughout: the count has to be refused before one of them is looked at,
         // since a null n alone would give -1. Without a usable count the number of matrices is
         // unknown, so info[0] alone gets the code.
         c_getri_oop_batch('d', 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr, i, io_);
       },
       {-7, x, x, x, x}},
      {"grouped size<0",
       false,
       [&](void* i) { c_getri_oop_batch('d', 0, one, nullptr, one, nullptr, nullptr, one, 2, sz32, i, io_); },
       {-8, -8, x, x, x}},
      {"grouped lda of group 1",
       true,
       [&](void* i) { c_getri_oop_batch('d', 1, one, nullptr, bad_lda, nullptr, nullptr, one, 2, sz35, i, io_); },
       {-3, -3, -3, -3, -3}},
      {"grouped sum<0",
       true,
       [&](void* i) { c_getri_oop_batch('d', 1, one, nullptr, one, nullptr, nullptr, one, 2, sz_neg, i, io_); },
       {-8, x, x, x, x}},
      {"grouped n<0",
       false,
       [&](void* i) { c_getri_oop_batch('d', 0, neg, nullptr, one, nullptr, nullptr, one, 1, one, i, io_); },
       {-1, -1, x, x, x}},
      {"grouped null n",
       false,
       [&](void* i) { c_getri_oop_batch('d', 0, nullptr, nullptr, one, nullptr, nullptr, one, 1, one, i, io_); },
       {-1, -1, x, x, x}},
      // The newer routines: info[0].
      {"gels trans",
       false,
       [&](void* i) { c_gels('d', 0, 'X', 2, 2, 1, A, 2, B, 2, W, 64, i, io_); },
       {-1, x, x, x, x}},
      {"gels ldb below max(m, n)",
       true,
       [&](void* i) { c_gels('d', 1, 'N', 3, 2, 1, A, 3, B, 2, W, 64, i, io_); },
       {-8, x, x, x, x}},
      {"gels lwork 0",
       false,
       [&](void* i) { c_gels('d', 0, 'N', 4, 3, 1, A, 4, B, 4, W, 0, i, io_); },
       {-10, x, x, x, x}},
      {"gels null work",
       false,
       [&](void* i) { c_gels('d', 0, 'N', 4, 3, 1, A, 4, B, 4, nullptr, 5, i, io_); },
       {-9, x, x, x, x}},
      {"gels query lda",
       true,
       [&](void* i) { c_gels('d', 1, 'N', 4, 3, 1, A, 3, B, 4, W, -1, i, io_); },
       {-6, x, x, x, x}},
      {"gels m<0 LP64",
       false,
       [&](void* i) { c_gels('d', 0, 'N', -5, 3, 1, A, 4, B, 4, W, 64, i, io_); },
       {-2, x, x, x, x}},
      {"geqrf query m<0", false, [&](void* i) { c_geqrf('d', 0, -1, 2, A, 2, W, W, -1, i, io_); }, {-1, x, x, x, x}},
      {"geqrf null a", true, [&](void* i) { c_geqrf('d', 1, 0, 2, nullptr, 1, W, W, 64, i, io_); }, {-3, x, x, x, x}},
      {"geqrf lwork -2", false, [&](void* i) { c_geqrf('d', 0, 4, 4, A, 4, W, W, -2, i, io_); }, {-7, x, x, x, x}},
      {"geqrf null work",
       true,
       [&](void* i) { c_geqrf('d', 1, 4, 4, A, 4, W, nullptr, 64, i, io_); },
       {-6, x, x, x, x}},
      {"gels_batch trans",
       false,
       [&](void* i) { c_gels_batch_strided('d', 0, 'x', 3, 2, 1, A, 3, 6, B, 3, 3, 2, i, io_); },
       {-1, x, x, x, x}},
      {"gels_batch lda",
       true,
       [&](void* i) { c_gels_batch_strided('d', 1, 'N', 3, 2, 1, A, 2, 6, B, 3, 3, 2, i, io_); },
       {-6, x, x, x, x}},
      {"gels_batch ldb",
       false,
       [&](void* i) { c_gels_batch_strided('d', 0, 'N', 2, 5, 1, A, 2, 10, B, 2, 5, 2, i, io_); },
       {-9, x, x, x, x}},
      {"gels_batch batch<0",
       false,
       [&](void* i) { c_gels_batch_strided('d', 0, 'N', 3, 2, 1, A, 3, 6, B, 3, 3, -1, i, io_); },
       {-11, x, x, x, x}},
      {"gels_batch null a",
       false,
       [&](void* i) { c_gels_batch_strided('d', 0, 'N', 3, 2, 1, nullptr, 3, 6, B, 3, 3, 2, i, io_); },
       {gpu_only(-5), x, x, x, x}},
      {"gels_batch null b",
       true,
       [&](void* i) { c_gels_batch_strided('d', 1, 'N', 3, 2, 1, A, 3, 6, nullptr, 3, 3, 2, i, io_); },
       {gpu_only(-8), x, x, x, x}},
      {"potrf uplo", false, [&](void* i) { c_potrf('d', 0, 'x', 2, A, 2, i, io_); }, {-1, x, x, x, x}},
      {"potrf n<0", true, [&](void* i) { c_potrf('d', 1, 'L', -1, A, 1, i, io_); }, {-2, x, x, x, x}},
      {"potrf lda", false, [&](void* i) { c_potrf('d', 0, 'U', 3, A, 2, i, io_); }, {-4, x, x, x, x}},
      {"potrf null n", false, [&](void* i) { c_potrf_null_n('d', 0, 'U', A, 2, i, io_); }, {-2, x, x, x, x}},
      {"potri lda", true, [&](void* i) { c_potri('d', 1, 'l', 4, A, 3, i, io_); }, {-4, x, x, x, x}},
      {"potrs n and nrhs < 0",
       false,
       [&](void* i) { c_potrs('d', 0, 'L', -1, -1, A, 1, B, 1, i, io_); },
       {-2, x, x, x, x}},
      {"potrs null a, n 0",
       true,
       [&](void* i) { c_potrs('d', 1, 'L', 0, 1, nullptr, 1, B, 1, i, io_); },
       {-4, x, x, x, x}},
      {"potrs lda, n 0", false, [&](void* i) { c_potrs('d', 0, 'u', 0, 1, A, 0, B, 1, i, io_); }, {-5, x, x, x, x}},
      {"trtri both characters", false, [&](void* i) { c_trtri('d', 0, 'x', 'x', 2, A, 2, i, io_); }, {-1, x, x, x, x}},
      {"trtri diag", true, [&](void* i) { c_trtri('d', 1, 'L', 'x', 2, A, 2, i, io_); }, {-2, x, x, x, x}},
      {"trtri null diag", false, [&](void* i) { c_trtri_null_diag('d', 0, 'L', 2, A, 2, i, io_); }, {-2, x, x, x, x}},
      {"trtri n<0", false, [&](void* i) { c_trtri('d', 0, 'U', 'N', -1, A, 1, i, io_); }, {-3, x, x, x, x}},
      {"trtri lda", true, [&](void* i) { c_trtri('d', 1, 'U', 'u', 2, A, 1, i, io_); }, {-5, x, x, x, x}},
  };
  // Copies taken before the first row. As no row may change the buffers, the same copies serve the
  // whole table without refilling anything in between.
  const std::vector<double> a0 = a.values(), b0 = b.values(), w0 = w.values();
  // A refusal launches no kernel (the only commands it may submit copy the caller's pointer arrays to read them).
  std::atomic<int> kernels{0};
  // The observer adds 1 for a submission that is a kernel and 0 for a copy. It refers to a local
  // variable, so it has to be removed before this function returns.
  sycl::ext::standin::set_submission_observer([&](const sycl::ext::standin::submission& s) { kernels += s.kernel; });
  for (const row& t : table) {
    SCOPED_TRACE(t.what);
    info.reset();
    kernels = 0;
    // The array handed over and the one read back below are chosen by the same flag.
    t.call(info.get(t.ilp64));
    EXPECT_EQ(kernels.load(), 0) << "kernels launched before the refusal";
    // Comparing all five entries checks the code and its reach together: a batch of 3 has to give
    // three codes and two untouched marks.
    EXPECT_EQ(info.values(t.ilp64), t.want);
    EXPECT_TRUE(bit_equal(a.values(), a0));
    EXPECT_TRUE(bit_equal(b.values(), b0));
    EXPECT_TRUE(bit_equal(w.values(), w0));
  }
  // Takes the observer out while kernels still exists; left in place, a submission of a later test
  // would write to a variable that is gone.
  sycl::ext::standin::set_submission_observer({});
  // No info to report into: nothing happens.
  c_potrf('d', 0, 'x', 2, A, 2, nullptr, io_);
  // The bad character would be reported in two entries here if there were an info array. There is
  // nothing to compare afterwards: the call passes by returning without touching the null pointer.
  c_getrs_batch_strided('d', 0, 'x', 2, 1, A, 2, 4, p32.get(), 2, B, 2, 2, 2, nullptr, io_);
}

// Host LAPACK argument errors of the dispatchers never arise: the entries check n and lda first,
// on every device, and a code is written at the full width of info.
TEST_F(SolverCodes, PotrfPotriTrtriCheckTheirSizesOnEveryDevice) {
  // The same three refusals through a Kuvo interop object and a CPU one. The codes expected are
  // the positions in the OpenMP entry's own argument list, equal for both.
  interop gpu_io(runtime::kuvo);
  cpu_interop cpu_io;
  for (void* io : {gpu_io.get(), cpu_io.get()}) {
    sycl::queue q;
    usm<double> a(q, 16, 1.0);
    // -(1L << 40) has ones in its upper half and zeros in its lower. Were the code written as four
    // bytes, the lower half would read as -2 but the upper half would stay 0xFFFFFF00, and the
    // comparison with -2 would fail.
    usm<long> info(q, 1, -(1L << 40));
    // Info is not set back between the three calls. Their expected codes (-2, -4, -5) differ, so a
    // code left by the call before cannot pass for the next.
    c_potrf('d', 1, 'U', -3, a.get(), 1, info.get(), io);
    EXPECT_EQ(info.values()[0], -2);
    c_potri('d', 1, 'L', 4, a.get(), 3, info.get(), io);
    EXPECT_EQ(info.values()[0], -4);
    c_trtri('d', 1, 'L', 'N', 4, a.get(), 1, info.get(), io);
    EXPECT_EQ(info.values()[0], -5);
  }
}

// The Cholesky family and trtri resolve the interop object for its queue, check their characters on
// it, and only then run the routine, which resolves the object again (its queue from the caches):
// a call that passes its characters reads the object's properties twice, in the same order each
// time; one refused for a character reads them once and still reports its code.
TEST_F(SolverCodes, CholeskyEntriesResolveTheInteropForTheirCharactersAndAgainToRun) {
  // Recording has to be on before the first reads that count, and it lasts for the whole test,
  // over all runtimes.
  const read_recording recording;
  for (runtime r : all_runtimes()) {
    SCOPED_TRACE(name(r));
    interop io(r);
    sycl::queue q = queue_of(io);  // the caches hold the queue from here on
    // Drops the reads of the first look-up, which had to fill the caches. What is recorded next is
    // a resolution with the queue already cached, the kind the entries below make.
    omptarget_standin_reads_clear();
    (void)queue_of(io);
    const std::vector<std::pair<int, int>> once = reads();
    // The expected reads of every row are built from this list. Were it empty, the expectation
    // would be empty too, and the rows would no longer tell one resolution from two.
    ASSERT_FALSE(once.empty());
    // Column by column {4, 2, 2, 3}: the determinant is 4 * 3 - 2 * 2 = 8, so the matrix is
    // positive definite and potrf reports 0.
    usm<double> spd(q, std::vector<double>{4, 2, 2, 3}), b(q, std::vector<double>{1, 1});
    usm<long> info(q, 1, -9);
    struct row {
      const char* what;
      std::function<void()> call;
      long info;
      // How many times the baseline list must appear. A bad size such as lda 2 for n 3 still
      // counts 2, since it is found by the second stage, after the characters have passed.
      std::size_t resolutions;
    };
    // In this order: potrs solves with the factor potrf leaves.
    const std::vector<row> table{
        {"potrf", [&] { c_potrf('d', 1, 'L', 2, spd.get(), 2, info.get(), io.get()); }, 0, 2},
        {"potrs", [&] { c_potrs('d', 1, 'L', 2, 1, spd.get(), 2, b.get(), 2, info.get(), io.get()); }, 0, 2},
        {"potrf uplo", [&] { c_potrf('d', 1, 'x', 2, spd.get(), 2, info.get(), io.get()); }, -1, 1},
        {"potrf lda", [&] { c_potrf('d', 1, 'U', 3, spd.get(), 2, info.get(), io.get()); }, -4, 2},
        {"potri uplo", [&] { c_potri('d', 1, 'y', 2, spd.get(), 2, info.get(), io.get()); }, -1, 1},
        {"potrs uplo", [&] { c_potrs('d', 1, 'q', 2, 1, spd.get(), 2, b.get(), 2, info.get(), io.get()); }, -1, 1},
        {"trtri diag", [&] { c_trtri('d', 1, 'U', 'x', 2, spd.get(), 2, info.get(), io.get()); }, -2, 1},
    };
    for (const row& t : table) {
      SCOPED_TRACE(t.what);
      info.get()[0] = -9;
      // Has to come right before the call, so that the record holds the reads of this row alone.
      omptarget_standin_reads_clear();
      t.call();
      std::vector<std::pair<int, int>> want;
      // Joins as many copies of the baseline as there are resolutions. Comparing the whole
      // sequence checks the order of the property reads within each resolution as well as their
      // number.
      for (std::size_t k = 0; k < t.resolutions; ++k) want.insert(want.end(), once.begin(), once.end());
      EXPECT_EQ(reads(), want);
      EXPECT_EQ(info.values()[0], t.info);
    }
  }
}

// Valid calls on data that fails numerically, each built so that the failing column or diagonal
// element is known beforehand. The codes are positive, 1-based indices, unlike the negative
// argument positions.
TEST_F(SolverCodes, ComputedResultsArePerMatrixAndPerProblem) {
  for (runtime r : {runtime::sycl, runtime::kuvo}) {
    interop io(r);
    sycl::queue q = queue_of(io);
    // The Cholesky family: a minor that is not positive, a zero diagonal element; garbage in all
    // eight bytes of an ILP64 info before.
    usm<double> spd(q, std::vector<double>{1, 2, 2, 1});
    usm<long> info(q, 1, -(1L << 40));
    // For {1, 2, 2, 1} the first pivot is 1 and the second 1 - 2 * 2 = -3, so the minor of order 2
    // is the first that is not positive.
    c_potrf('d', 1, 'L', 2, spd.get(), 2, info.get(), io.get());
    EXPECT_EQ(info.values()[0], 2);
    // Stored by columns, the upper triangle has the diagonal 1, 3, 0. The third element is the
    // zero one, hence 3.
    usm<double> tri(q, std::vector<double>{1, 0, 0, 2, 3, 0, 4, 5, 0});
    info.get()[0] = -(1L << 40);
    c_trtri('d', 1, 'U', 'N', 3, tri.get(), 3, info.get(), io.get());
    EXPECT_EQ(info.values()[0], 3);
    // Stored by columns this is the factor with 2 and 1 in its first row and 0 as its second
    // diagonal element, hence 2.
    usm<double> factor(q, std::vector<double>{2, 0, 1, 0});
    info.get()[0] = -(1L << 40);
    c_potri('d', 1, 'U', 2, factor.get(), 2, info.get(), io.get());
    EXPECT_EQ(info.values()[0], 2);
    // gels on a matrix whose second column is zero.
    usm<double> ga(q, std::vector<double>{1, 2, 3, 0, 0, 0}), gb(q, std::vector<double>{1, 1, 1});
    usm<double> work(q, 16384);
    usm<int> info32(q, 1, -9);
    c_gels('d', 0, 'N', 3, 2, 1, ga.get(), 3, gb.get(), 3, work.get(), 16384, info32.get(), io.get());
    EXPECT_EQ(info32.values()[0], 2);

    // The batched inverse of three factors, the second with a zero in U's second diagonal place:
    // that matrix's entry reports it, on a GPU as on the CPU device, in both widths.
    std::vector<double> lu(3 * 9, 0.0);
    // The diagonal of a 3 x 3 matrix lies at offsets 0, 4 and 8, and holds 2, 3, 4. For matrix 1
    // the middle one, at 1 * 9 + 1 * 4 = 13, is zero, which gives the expected {0, 2, 0}.
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) lu[k * 9 + i * 4] = (k == 1 && i == 1) ? 0.0 : 2.0 + i;
    usm<double> f(q, lu), inv(q, 27);
    usm<long> p64(q, std::vector<long>{1, 2, 3, 1, 2, 3, 1, 2, 3});
    usm<int> p32(q, std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3});
    usm<long> bi64(q, 3, -9);
    usm<int> bi32(q, 3, -9);
    // The same factors f go into this call and the two after it, which is possible because the
    // inverses are written to inv.
    c_getri_oop_batch_strided('d', 1, 3, f.get(), 3, 9, p64.get(), 3, inv.get(), 3, 9, 3, bi64.get(), io.get());
    EXPECT_EQ(bi64.values(), (std::vector<long>{0, 2, 0}));
    c_getri_oop_batch_strided('d', 0, 3, f.get(), 3, 9, p32.get(), 3, inv.get(), 3, 9, 3, bi32.get(), io.get());
    EXPECT_EQ(as_long(bi32.values()), (std::vector<long>{0, 2, 0}));
    const long n3[1] = {3}, sizes[1] = {3};
    usm<const void*> mats(q, std::vector<const void*>{f.get(), f.get() + 9, f.get() + 18});
    usm<const void*> pivs(q, std::vector<const void*>{p32.get(), p32.get() + 3, p32.get() + 6});
    usm<void*> outs(q, std::vector<void*>{inv.get(), inv.get() + 9, inv.get() + 18});
    // The strided call before left {0, 2, 0}, just what the grouped call must give. Spoiling the
    // middle entry makes sure that its 2 is written anew.
    bi32.get()[1] = -9;
    // n3 serves as n, lda and ldainv of the single group, all of them 3. The matrices, pivots and
    // outputs are the same ones as before, now reached through pointer arrays.
    c_getri_oop_batch('d', 0, n3, mats.get(), n3, pivs.get(), outs.get(), n3, 1, sizes, bi32.get(), io.get());
    EXPECT_EQ(as_long(bi32.values()), (std::vector<long>{0, 2, 0}));

    // gels_batch (a GPU routine): problem 1 of three with a zero column, on both roads; every
    // failing problem reports its own column, the others 0.
    for (const long n : {2L, 33L}) {
      SCOPED_TRACE(n);
      // One row more than columns keeps the problems overdetermined. For n = 2 a matrix has 3 * 2
      // = 6 elements, for n = 33 it has 34 * 33 = 1122, and the stride leaves no gap between them.
      const long m = n + 1, sa = m * n, count = 3;
      // Counted from 0, problems 1 and 2 both get a zero second column, so both report 2; problem
      // 0 has 4 on its diagonal and small elements elsewhere, and reports 0.
      std::vector<double> ba(sa * count);
      for (long k = 0; k < count; ++k)
        for (long j = 0; j < n; ++j)
          for (long i = 0; i < m; ++i)
            ba[k * sa + i + j * m] = (k != 0 && j == 1) ? 0.0 : (i == j ? 4.0 : 1.0 / (1 + i + j));
      usm<double> A(q, ba), B(q, m * count, 1.0);
      // One entry more than there are problems: the fourth has to keep its -9, which shows that
      // the routine stops at the end of the batch.
      usm<long> pi(q, 4, -9);
      c_gels_batch_strided('d', 1, 'N', m, n, 1, A.get(), m, sa, B.get(), m, m, count, pi.get(), io.get());
      // Off a GPU the routine is refused before it clears info, so the code stands in the first
      // entry and the others keep their -9.
      if (q.get_device().is_gpu())
        EXPECT_EQ(pi.values(), (std::vector<long>{0, 2, 2, -9}));
      else
        EXPECT_EQ(pi.values(), (std::vector<long>{lapack::INTEROP_ERROR_LIBRARY_EXCEPTION, -9, -9, -9}));
    }
  }
}

// Arms one failure at a time and checks which code comes out, how many entries get it and that the
// data is untouched. All buffers are made before a failure is armed, since an allocation of the
// test itself would use it up.
TEST_F(SolverCodes, AllocationAndLibraryFailuresAreCodes) {
  interop io(runtime::kuvo);
  sycl::queue q = queue_of(io);
  gpu_testing::reset_verbose_depth();
  // Verbose mode is on so that the check for an empty capture means something: the failed LP64
  // calls must print no line although printing is enabled.
  qorv_core_test_set_verbose_mode(1);
  usm<double> a(q, 64, 1.0), b(q, 64, 2.0);
  usm<int> piv(q, 8, 1), info(q, 3, -9);
  gpu_testing::verbose_capture capture;
  // LP64 batches without their device block: 1002 in every entry, nothing computed, no line.
  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::device);
  c_getrs_batch_strided('d', 0, 'N', 2, 1, a.get(), 2, 4, piv.get(), 2, b.get(), 2, 2, 3, info.get(), io.get());
  EXPECT_EQ(as_long(info.values()), (std::vector<long>{1002, 1002, 1002}));
  EXPECT_EQ(b.values()[0], 2.0);
  // The grouped LP64 batch without its host copies: 1000.
  const long n[1] = {2}, sizes[1] = {3};
  // The three pointers of each array name one and the same matrix, pivot block or output. That
  // does no harm here, as the call has to fail before it computes.
  usm<const void*> mats(q, std::vector<const void*>(3, a.get()));
  usm<const void*> pivs(q, std::vector<const void*>(3, piv.get()));
  usm<void*> outs(q, std::vector<void*>(3, b.get()));
  qorv_core_test_fail_next_mallocs(1);
  c_getri_oop_batch('d', 0, n, mats.get(), n, pivs.get(), outs.get(), n, 1, sizes, info.get(), io.get());
  // Disarms the failure in case the call did not use it up; otherwise an unrelated allocation
  // later on would fail in its place.
  qorv_core_test_fail_next_mallocs(0);
  EXPECT_EQ(as_long(info.values()), (std::vector<long>{1000, 1000, 1000}));
  EXPECT_EQ(b.values()[0], 2.0);
  EXPECT_TRUE(capture.lines().empty());
  // The early returns taken on failure have to leave the nesting depth as they found it.
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);
  // gels_batch without its scratchpad: 2002 (device_bad_alloc), in both problems' entries (on the CPU device the
  // routine is found unsupported first, before the batch is checked: info[0] alone).
  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::device);
  c_gels_batch_strided('d', 0, 'N', 3, 2, 1, a.get(), 3, 6, b.get(), 3, 3, 2, info.get(), io.get());
  EXPECT_EQ(info.values()[0], lapack::INTEROP_ERROR_LIBRARY_EXCEPTION);
  if (q.get_device().is_gpu()) {
    EXPECT_EQ(info.values()[1], lapack::INTEROP_ERROR_LIBRARY_EXCEPTION);
  }
  // A null matrix: refused before info is zeroed, in info[0] alone.
  std::fill(info.get(), info.get() + 3, -9);
  c_gels_batch_strided('d', 0, 'N', 3, 2, 1, nullptr, 3, 6, b.get(), 3, 3, 3, info.get(), io.get());
  if (q.get_device().is_gpu())
    EXPECT_EQ(as_long(info.values()), (std::vector<long>{-5, -9, -9}));
  else
    EXPECT_EQ(info.values()[0], lapack::INTEROP_ERROR_LIBRARY_EXCEPTION);
  // gels_batch on the CPU device: unsupported (2002), after the argument checks.
  cpu_interop cpu;
  c_gels_batch_strided('d', 0, 'N', 3, 2, 1, a.get(), 3, 6, b.get(), 3, 3, 2, info.get(), cpu.get());
  EXPECT_EQ(info.values()[0], lapack::INTEROP_ERROR_LIBRARY_EXCEPTION);
  // The negative m is reported at position 2 although the device is unsupported as well, so the
  // size checks come before the device check.
  c_gels_batch_strided('d', 0, 'N', -1, 2, 1, a.get(), 3, 6, b.get(), 3, 3, 2, info.get(), cpu.get());
  EXPECT_EQ(info.values()[0], -2);
}

// A workspace answer is never below the need, also where single precision cannot hold it exactly.
TEST_F(SolverCodes, WorkspaceAnswersRoundUp) {
  interop io(runtime::sycl);
  sycl::queue q = queue_of(io);
  usm<float> work(q, 1, -1.0f);
  usm<int> info(q, 1, -9);
  usm<long> info64(q, 1, -9);
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold, and 33554433 is 2^25 + 1,
  // where neighbouring floats are 4 apart. A need of 16777217 rounded to nearest would become
  // 16777216, one too few; rounded up it is 16777218.
  for (const long m : {7L, 16777217L, 33554433L}) {
    SCOPED_TRACE(m);
    const std::int64_t need = lapack::geqrf_scratchpad_size<float>(q, m, 3, m);
    // The matrix and tau may be null in a query, as they are not used; with a real lwork a null
    // matrix is refused with -3.
    c_geqrf('s', 0, m, 3, nullptr, m, nullptr, work.get(), -1, info.get(), io.get());
    EXPECT_GE(static_cast<double>(work.values()[0]), static_cast<double>(need));
    // Keeps the rounding tight: going from 16777217 to 16777218 adds about 6e-8 of the value,
    // which this bound still admits.
    EXPECT_LE(static_cast<double>(work.values()[0]), static_cast<double>(need) * (1 + 1e-7));
    EXPECT_EQ(info.values()[0], 0);
    const std::int64_t gneed = lapack::gels_scratchpad_size<float>(q, tavrin::qorv::transpose::nontrans, m, 3, 1, m, m);
    c_gels('s', 1, 'N', m, 3, 1, nullptr, m, nullptr, m, work.get(), -1, info64.get(), io.get());
    EXPECT_GE(static_cast<double>(work.values()[0]), static_cast<double>(gneed));
  }
}

TEST_F(SolverCodes, TheDeviceAllocationFailureNamesItsEntryAndDevice) {
  interop io(runtime::sycl);
  sycl::queue q = queue_of(io);
  const std::string device = q.get_device().get_info<sycl::info::device::name>();
  struct row {
    std::string domain, function, want;
  };
  // The four combinations of empty and given parts: an empty domain or function has to disappear
  // together with its "::", leaving no doubled or trailing separator.
  for (const row& t : {row{"lapack", "f", "tavrin::qorv::lapack::f: cannot allocate memory on " + device},
                       row{"", "", "tavrin::qorv: cannot allocate memory on " + device},
                       row{"lapack", "", "tavrin::qorv::lapack: cannot allocate memory on " + device},
                       row{"", "f", "tavrin::qorv::f: cannot allocate memory on " + device}}) {
    try {
      // Caught through the library's base class, so the row also checks that the type derives from
      // it and that what() gives the full text there. Another type would escape the handler and
      // fail the test.
      throw tavrin::qorv::device_bad_alloc(t.domain, t.function, q.get_device());
    } catch (const tavrin::qorv::exception& e) {
      EXPECT_EQ(std::string(e.what()), t.want);
    }
  }
}

// The OpenCL plug-in in shared-virtual-memory mode: nothing computed, the code written by OpenCL
// into the SVM info, then the callback.
TEST_F(SolverCodes, SharedVirtualMemoryModeIsReportedThroughOpenCl) {
  interop io(runtime::opencl);
  io.set_callback();
  cl_context context = nullptr;
  // The info arrays have to come from the very context the interop object works in, because SVM
  // memory is usable by the queues of its own context alone.
  ASSERT_EQ(__tgt_get_interop_property(io.get(), omptarget_standin_cl_context, &context), 0);
  // Three entries for the batch and a fourth behind it, which must still be -9 at the end.
  int* info = static_cast<int*>(clSVMAlloc(context, CL_MEM_READ_WRITE, 4 * sizeof(int), 0));
  long* info64 = static_cast<long*>(clSVMAlloc(context, CL_MEM_READ_WRITE, sizeof(long), 0));
  ASSERT_NE(info, nullptr);
  std::fill(info, info + 4, -9);
  *info64 = -9;
  sycl::queue q;
  usm<double> a(q, 16, 1.0), b(q, 16, 2.0);
  usm<int> piv(q, 8, 1);
  // Set after all preparation and removed straight after the two calls, so that nothing else in
  // the process runs in this mode.
  setenv("LIBOMPTARGET_OPENCL_USE_SVM", "1", 1);
  c_getrsnp_batch_strided('d', 0, 'N', 2, 1, a.get(), 2, 4, b.get(), 2, 2, 3, info, io.get());
  c_potrf('d', 1, 'L', 2, a.get(), 2, info64, io.get());
  unsetenv("LIBOMPTARGET_OPENCL_USE_SVM");
  EXPECT_EQ(std::vector<int>(info, info + 4), (std::vector<int>{2001, 2001, 2001, -9}));
  EXPECT_EQ(*info64, 2001);
  EXPECT_EQ(b.values()[0], 2.0);
  EXPECT_EQ(a.values()[0], 1.0);
  // One callback for each of the two calls: a refusal in this mode still has to tell the program
  // that its call is over.
  EXPECT_EQ(qorv_test::omp::calls().size(), 2u);
  clSVMFree(context, info);
  clSVMFree(context, info64);
}

// Starts at a value that no row expects. It is atomic, like the counter, so that the callback may
// run on another thread than the test that polls them.
std::atomic<long> seen_at_callback{-100};
std::atomic<int> callbacks{0};
// One of the two pointers is null at a time, and the other selects the width to read. They are
// plain pointers: set them before the call and leave them until its callback has come, since note
// reads them without a lock.
long* watched = nullptr;
int* watched32 = nullptr;
// Reads info before it raises the counter. The test waits for the counter and then reads the
// stored value, so in the opposite order it could find the value of the row before.
void note(void* interop) {
  seen_at_callback = watched != nullptr ? *watched : *watched32;
  ++callbacks;
  omptarget_standin_record(interop);
}

TEST_F(SolverCodes, TheCallbackComesOnceOnEveryPathAfterInfoIsFinal) {
  interop io(runtime::opencl);
  io.set_callback(note);
  sycl::queue q = queue_of(io);
  usm<double> lu(q, 3 * 9, 0.0), inv(q, 27);
  // The last diagonal element of the third factor, at 2 * 9 + 2 * 4 = 26, is zero, so its entry,
  // info[2], has to be 3.
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) lu.get()[k * 9 + i * 4] = (k == 2 && i == 2) ? 0.0 : 1.0;
  usm<long> piv(q, std::vector<long>{1, 2, 3, 1, 2, 3, 1, 2, 3}), info(q, 3, -9);
  usm<int> piv32(q, std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3}), info32(q, 3, -9);
  // Three 3 x 2 matrices by columns: the first two are {4, 1, 1} and {1, 4, 1}, while the third
  // has zeros for its second column and reports 2.
  usm<double> ls(q, std::vector<double>{4, 1, 1, 1, 4, 1, 4, 1, 1, 1, 4, 1, 4, 1, 1, 0, 0, 0});
  struct row {
    const char* what;
    std::function<void()> call;
    long last;  // info[2] when the callback runs
  };
  // The rows depend on their order, as info is not set back in between. Off a GPU the third call
  // writes info[0] alone, so the -3 expected in info[2] is the one the argument error before it
  // left.
  const std::vector<row> table{
      {"computed",
       [&] {
         c_getri_oop_batch_strided('d', 1, 3, lu.get(), 3, 9, piv.get(), 3, inv.get(), 3, 9, 3, info.get(), io.get());
       },
       3},
      {"argument error",
       [&] {
         // lda is 2 for n = 3, so all three entries get -3, the watched third one included.
         c_getri_oop_batch_strided('d', 1, 3, lu.get(), 2, 9, piv.get(), 3, inv.get(), 3, 9, 3, info.get(), io.get());
       },
       -3},
      // (a GPU routine: on another device refused before info is zeroed) the third problem's second column is zero
      {"error inside the routine",
       [&] { c_gels_batch_strided('d', 1, 'N', 3, 2, 1, ls.get(), 3, 6, inv.get(), 3, 3, 3, info.get(), io.get()); },
       q.get_device().is_gpu() ? 2 : -3},
      {"device block refused",
       [&] {
         // Armed inside the lambda, right before the call, so that no allocation of the test or of
         // an earlier row can take the failure.
         sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::device);
         c_getrs_batch_strided('d', 0, 'N', 3, 1, lu.get(), 3, 9, piv32.get(), 3, inv.get(), 3, 3, 3, info32.get(),
                               io.get());
       },
       1002},
  };
  for (const row& t : table) {
    SCOPED_TRACE(t.what);
    // The row's name decides which info array is watched. Renaming "device block refused" here or
    // in the table alone would make note read the ILP64 array while the call writes the LP64 one.
    watched = std::string(t.what) == "device block refused" ? nullptr : info.get() + 2;
    watched32 = watched == nullptr ? info32.get() + 2 : nullptr;
    // Both counters are cleared before the call, since its callback may come before the call
    // returns.
    callbacks = 0;
    omptarget_standin_calls_clear();
    t.call();
    // Waits up to 500 * 10 ms, five seconds, for the first callback, and goes on as soon as it has
    // come.
    for (int i = 0; i < 500 && callbacks == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Gives a second callback time to arrive; checking at once could miss a call that reports
    // twice.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(callbacks.load(), 1);
    EXPECT_EQ(seen_at_callback.load(), t.last);
  }
}

// Runs each call under both verbose modes and looks for the entry's own lines among the captured
// ones. Info is not examined here; the numerical outcome belongs to other tests.
TEST_F(SolverCodes, VerboseLinesToTheLetter) {
  interop io(runtime::kuvo);
  sycl::queue q = queue_of(io);
  usm<double> a(q, 256, 0.0), b(q, 64, 1.0), w(q, 16384, 0.0);
  const bool gpu = q.get_device().is_gpu();
  // Steps of 17 walk the diagonal of a 16 x 16 matrix stored by columns, so calls with lda 16 find
  // 4 times the identity.
  for (int i = 0; i < 16; ++i) a.get()[i * 17] = 4.0;  // an identity-like factor that every routine takes
  usm<float> af(q, 256, 0.0), bf(q, 64, 1.0);
  for (int i = 0; i < 16; ++i) af.get()[i * 17] = 4.0;
  usm<long> p64(q, std::vector<long>(64, 1)), i64(q, 16);
  usm<int> p32(q, std::vector<int>(64, 1)), i32(q, 16);
  const long gn[2] = {2, 1}, glda[2] = {16, 16}, gsizes[2] = {1, 1};
  usm<const void*> mats(q, std::vector<const void*>{a.get(), a.get()});
  usm<const void*> pivs(q, std::vector<const void*>{p64.get(), p64.get()});
  usm<void*> outs(q, std::vector<void*>{w.get(), w.get() + 64});
  // The texts are taken once; the buffers live to the end of the test, so the addresses hold for
  // both modes.
  const std::string A = address(a.get()), B = address(b.get()), W = address(w.get());
  struct row {
    std::function<void()> call;
    std::vector<std::string> lines;  // the entry's own, after the routine's; "~" starts a pattern
  };
  // An empty list asks for silence: a workspace query prints nothing, and neither does an empty
  // LP64 getrsnp batch, while its ILP64 counterpart prints its line. potri with n 0 expects two
  // lines, one with the character and one without it.
  const std::vector<row> table{
      {[&] {
         c_getri_oop_batch_strided('d', 1, 4, a.get(), 4, 16, p64.get(), 4, w.get(), 4, 16, 2, i64.get(), io.get());
       },
       {"dgetri_oop_batch_strided(n=4,lda=4,stride_a=16,stride_ipiv=4,ldainv=4,stride_ainv=16,batch_size=2)"}},
      {[&] {
         // The batch lines print trans as the number of the character passed, with its case kept:
         // 78 for 'N', 84 for 'T', 110 for 'n'. The gels and Cholesky lines print words such as
         // nontrans or lower instead.
         c_getrs_batch_strided('d', 0, 'N', 4, 2, a.get(), 4, 16, p32.get(), 4, b.get(), 4, 8, 2, i32.get(), io.get());
       },
       {"dgetrs_batch_strided(trans=78,n=4,nrhs=2,lda=4,stride_a=16,stride_ipiv=4,ldb=4,stride_b=8,batch_size=2)"}},
      {[&] { c_getrsnp_batch_strided('s', 0, 'T', 3, 1, af.get(), 3, 9, bf.get(), 3, 3, 5, i32.get(), io.get()); },
       {"sgetrsnp_batch_strided(trans=84,n=3,nrhs=1,lda=3,stride_a=9,ldb=3,stride_b=3,batch_size=5)"}},
      {[&] { c_getrsnp_batch_strided('d', 1, 'n', 3, 1, a.get(), 3, 9, b.get(), 3, 3, 0, i64.get(), io.get()); },
       {"dgetrsnp_batch_strided(trans=110,n=3,nrhs=1,lda=3,stride_a=9,ldb=3,stride_b=3,batch_size=0)"}},
      {[&] { c_getrsnp_batch_strided('d', 0, 'n', 3, 1, a.get(), 3, 9, b.get(), 3, 3, 0, i32.get(), io.get()); }, {}},
      {[&] {
         c_getri_oop_batch('d', 1, gn, mats.get(), glda, pivs.get(), outs.get(), glda, 2, gsizes, i64.get(), io.get());
       },
       // (the addresses are those of the arrays the C caller passes, its copies in its width)
       {"~dgetri_oop_batch\\(n=0x[0-9a-f]+,lda=0x[0-9a-f]+,ldainv=0x[0-9a-f]+,group_count=2,group_size=0x[0-9a-f]+"
        "\\)"}},
      {[&] { c_gels('d', 1, 'N', 4, 3, 1, a.get(), 16, b.get(), 4, w.get(), 16384, i64.get(), io.get()); },
       {"qorv_lapack_dgels_omp_offload_ilp64(trans=nontrans,m=4,n=3,nrhs=1,a=" + A + ",lda=16,b=" + B +
        ",ldb=4,work=" + W + ",lwork=16384)"}},
      {[&] { c_gels('d', 0, 'N', 4, 3, 1, a.get(), 16, b.get(), 4, w.get(), -1, i32.get(), io.get()); }, {}},
      {[&] { c_geqrf('d', 0, 4, 3, a.get(), 16, b.get(), w.get(), 16384, i32.get(), io.get()); },
       {"qorv_lapack_dgeqrf_omp_offload_lp64(m=4,n=3,a=" + A + ",lda=16,tau=" + B + ",work=" + W + ",lwork=16384)"}},
      {[&] { c_gels_batch_strided('d', 0, 'N', 4, 2, 1, a.get(), 4, 8, b.get(), 4, 4, 2, i32.get(), io.get()); },
       gpu ? std::vector<
                 std::string>{"qorv_lapack_dgels_batch_strided_omp_offload_lp64(trans=nontrans,m=4,n=2,nrhs=1,a=" + A +
                              ",lda=4,stride_a=8,b=" + B + ",ldb=4,stride_b=4,batchsize=2,info=" + address(i32.get()) +
                              ")"}
           : std::vector<std::string>{}},  // a GPU routine
      {[&] { c_potrf('d', 1, 'l', 4, a.get(), 16, i64.get(), io.get()); },
       {"qorv_lapack_dpotrf_omp_offload_ilp64(uplo=lower,n=4,a=" + A + ",lda=16)"}},
      {[&] { c_potri('d', 0, 'U', 0, a.get(), 1, i32.get(), io.get()); },
       {"qorv_lapack_dpotri_omp_offload_lp64(uplo=upper,n=0,lda=1)",
        "qorv_lapack_dpotri_omp_offload_lp64(n=0,a=" + A + ",lda=1)"}},
      {[&] { c_potrs('d', 1, 'L', 4, 1, a.get(), 16, b.get(), 4, i64.get(), io.get()); },
       {"qorv_lapack_dpotrs_omp_offload_ilp64(uplo=lower,n=4,nrhs=1,a=" + A + ",lda=16,b=" + B + ",ldb=4)"}},
      {[&] { c_trtri('d', 0, 'L', 'U', 4, a.get(), 16, i32.get(), io.get()); },
       {"qorv_lapack_dtrtri_omp_offload_lp64(uplo=lower,diag=unit,n=4,a=" + A + ",lda=16)"}},
  };
  for (int mode : {1, 2}) {
    qorv_core_test_set_verbose_mode(mode);
    for (std::size_t k = 0; k < table.size(); ++k) {
      SCOPED_TRACE(std::to_string(mode) + " row " + std::to_string(k));
      std::fill(a.get(), a.get() + 256, 0.0);  // the factor every routine takes, whatever the last row left
      for (int i = 0; i < 16; ++i) a.get()[i * 17] = 4.0;
      // A fresh capture for each row, opened after the refill, so that it starts without the lines
      // of the row before.
      gpu_testing::verbose_capture capture;
      table[k].call();
      const auto lines = capture.lines();
      const auto& want = table[k].lines;
      // Needs its own check: with nothing to look for, the search below would succeed whatever had
      // been printed.
      if (want.empty()) {
        EXPECT_TRUE(lines.empty());
      }
      // The entry's lines in order among the routine's (which a host task of the routine may print
      // late).
      std::size_t next = 0;
      for (const std::string& line : lines) {
        // Stops once the last expected line is found; going on would index past the end of want.
        if (next == want.size()) break;
        const std::string got = text_of(line);
        // Moves on by one expected line per match and skips the rest, so the expected lines must
        // appear in order but need not be adjacent. For a "~" entry the pattern after the sign has
        // to match the whole text, not a part of it.
        if (want[next][0] == '~' ? std::regex_match(got, std::regex(want[next].substr(1))) : got == want[next]) ++next;
      }
      EXPECT_EQ(next, want.size()) << (lines.empty() ? std::string("no lines") : lines.back());
      EXPECT_EQ(gpu_testing::verbose_depth(), 0);
    }
  }
  qorv_core_test_set_verbose_mode(0);
  gpu_testing::verbose_capture quiet;
  // The same potrf call that prints its line in modes 1 and 2, so the silence here comes from the
  // mode.
  c_potrf('d', 1, 'l', 4, a.get(), 16, i64.get(), io.get());
  EXPECT_TRUE(quiet.lines().empty());
}

// LP64 pivots read only as far as the arguments make them valid: a pivot array that ends with the
// last matrix's n-th pivot (the sanitized run catches a read past it), and one after a gap.
TEST_F(SolverCodes, Lp64PivotsAreReadOnlyWhereValid) {
  interop io(runtime::sycl);
  sycl::queue q = queue_of(io);
  // The last pivot in use is number (3 - 1) * 5 + 2 = 12. A read of batch * stride elements would
  // take 15 and run three past the end.
  const long n = 2, sp = 5, batch = 3, valid = (batch - 1) * sp + n;
  // Allocated at exactly this length, without the usm wrapper, so that there is no slack behind
  // the last valid pivot. It has to be freed by hand at the end.
  int* piv = sycl::malloc_device<int>(valid, q);
  std::vector<int> host(valid, 1);
  // Makes the pivots of each matrix 1, 2, which means no row exchange; the three elements of each
  // gap keep the 1 they were filled with.
  for (long k = 0; k < batch; ++k) host[k * sp + 1] = 2;
  q.memcpy(piv, host.data(), valid * sizeof(int)).wait();
  std::vector<double> a0(4 * batch, 0.0);
  // Each matrix is twice the identity, with its diagonal at offsets 0 and 3. A right-hand side of
  // 4 therefore gives 2, and the inverse has 0.5 on its diagonal.
  for (long k = 0; k < batch; ++k) a0[k * 4] = a0[k * 4 + 3] = 2.0;
  usm<double> a(q, a0), b(q, 2 * batch, 4.0), inv(q, 4 * batch);
  usm<int> info(q, batch, -9);
  c_getrs_batch_strided('d', 0, 'N', n, 1, a.get(), n, 4, piv, sp, b.get(), n, 2, batch, info.get(), io.get());
  EXPECT_EQ(b.values(), std::vector<double>(2 * batch, 2.0));
  c_getri_oop_batch_strided('d', 0, n, a.get(), n, 4, piv, sp, inv.get(), n, 4, batch, info.get(), io.get());
  EXPECT_EQ(inv.values()[0], 0.5);
  EXPECT_EQ(as_long(info.values()), std::vector<long>(batch, 0));
  // Comes after both calls, which read the pivots, and uses the queue they were allocated on.
  sycl::free(piv, q);
}

}  // namespace
