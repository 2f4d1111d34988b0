// The strided batches (gemm, trsm, omatcopy) on both devices and memory models, and the grouped
// batches (trsm, omatcopy) on USM, against per-matrix calls of the host BLAS.
#include "harness.hpp"

#include <future>

namespace gpu_blas_test {
namespace {

// The fixture is empty because typed tests need a class template to hang on; the tests share no
// state through it and build their own operands and queues.
template <typename T>
class Batch : public ::testing::Test {};
// Each TYPED_TEST below is instantiated once per type in element_types, with TypeParam naming the
// current one, so real and complex paths come from the same body.
TYPED_TEST_SUITE(Batch, element_types);

// Matrix l of an operand starts stride * l after the operand's offset; a stride of 0 shares one
// matrix between all members.
i64 stride_of(bool shared, i64 rows, i64 cols, i64 ld, i64 gap) { return shared ? 0 : ld * cols + gap; }
// Number of distinct matrices stored for an operand. A shared operand has stride 0, so l * stride
// is the same place for every l and preparing it once is enough, whatever the batch size.
i64 matrices(bool shared, i64 batch) { return shared ? 1 : batch; }

// One strided gemm call. Only A can be shared between members; C is written, so its members need
// separate storage. The gap is the count of unused elements between consecutive matrices, and
// offset is the base from which the three operand offsets are derived.
struct gemm_batch_case {
  int transa, transb;
  i64 m, n, k, batch;
  bool shared_a;
  i64 gap, offset;
};

TYPED_TEST(Batch, GemmStrided) {
  using T = TypeParam;
  // Besides ordinary shapes, the list holds a shared A with a gap (third case), a batch of 0
  // (fourth) and m = 0 (fifth), where nothing may be written to C.
  const gemm_batch_case cases[] = {
      {111, 111, 3, 2, 4, 3, false, 2, 1}, {112, 113, 2, 3, 2, 1, false, 0, 0}, {113, 111, 4, 4, 3, 3, true, 1, 2},
      {111, 112, 2, 2, 2, 0, false, 0, 0}, {111, 111, 0, 2, 2, 2, false, 0, 0},
  };
  const T alpha = scalar<T>(1.2, -0.7), beta = scalar<T>(0.3, 0.1);
  for (const gemm_batch_case& c : cases) {
    // The host BLAS takes character codes by address, while the tested call takes the numeric
    // codes cast to its enums. Keeping the characters in locals also lets the shapes below follow
    // the same decision as the host call.
    const char ta = trans_of(c.transa, is_complex_v<T>), tb = trans_of(c.transb, is_complex_v<T>);
    // Stored shape of A before the operation is applied: op(A) is m by k, so a transposed A is
    // stored k by m. B follows the same rule with k by n.
    const i64 ra = ta == 'N' ? c.m : c.k, ca = ta == 'N' ? c.k : c.m;
    const i64 rb = tb == 'N' ? c.k : c.n, cb = tb == 'N' ? c.n : c.k;
    // BLAS wants a leading dimension of at least 1 even for an empty matrix, hence the max. The
    // extra 1 and 2 leave padding below the columns of A and C, so using the row count in place of
    // the leading dimension lands on wrong elements. With m = 0, ldc is 1 + 2 = 3.
    const i64 lda = std::max<i64>(1, ra) + 1, ldb = std::max<i64>(1, rb), ldc = std::max<i64>(1, c.m) + 2;
    // In the first case A is 3 by 4 with lda 4 and gap 2, so sa = 4 * 4 + 2 = 18, and with oa = 1
    // its members start at 1, 19 and 37. There sb = 4 * 2 + 2 = 10 and sc = 5 * 2 + 2 = 12.
    const i64 sa = stride_of(c.shared_a, ra, ca, lda, c.gap), sb = stride_of(false, rb, cb, ldb, c.gap),
              sc = stride_of(false, c.m, c.n, ldc, c.gap);
    // The offsets differ per operand, so a call that exchanged two of them would address the wrong
    // elements.
    const i64 oa = c.offset, ob = c.offset + 1, oc = c.offset + 2;
    // The order of the images fixes the indices used in the three callables: 0 is A, 1 is B and 2
    // is C.
    const images<T> in = {random_matrix<T>(extent(oa, ra, ca, lda, sa, c.batch), 21),
                          random_matrix<T>(extent(ob, rb, cb, ldb, sb, c.batch), 22),
                          random_matrix<T>(extent(oc, c.m, c.n, ldc, sc, c.batch), 23)};
    // The three callables run the same batch through USM pointers, through buffers and through the
    // host BLAS; a changed argument has to be changed in all three.
    expect_agreement<T>(
        label("gemm_batch", {c.transa, c.transb, c.m, c.n, c.k, c.batch, sa, sb, sc, c.offset}), in, c.k,
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
          // The USM form takes the dependency list explicitly, since raw pointers carry no
          // ordering, and the offsets follow as separate arguments instead of being added to the
          // pointers.
          return api<T>::gemm_batch(&q, QORV_COL_MAJOR, QORV_TRANSPOSE(c.transa), QORV_TRANSPOSE(c.transb), c.m, c.n,
                                    c.k, value_or_pointer<T>(alpha), p[0], lda, sa, p[1], ldb, sb,
                                    value_or_pointer<T>(beta), p[2], ldc, sc, c.batch, standard_mode, deps, oa, ob, oc);
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& b) {
          // No dependency list here: the SYCL runtime orders commands on buffers through their
          // accessors.
          return api<T>::gemm_batch(&q, QORV_COL_MAJOR, QORV_TRANSPOSE(c.transa), QORV_TRANSPOSE(c.transb), c.m, c.n,
                                    c.k, alpha, b[0], lda, sa, b[1], ldb, sb, beta, b[2], ldc, sc, c.batch,
                                    standard_mode, oa, ob, oc);
        },
        [&](const std::vector<T*>& p) {
          // The reference applies offset and stride by hand, one plain gemm per member. The two
          // trailing 1s are the hidden lengths of the two character arguments in the Fortran
          // calling convention.
          for (i64 l = 0; l < c.batch; ++l) {
            host<T>::gemm(&ta, &tb, &c.m, &c.n, &c.k, &alpha, p[0] + oa + l * sa, &lda, p[1] + ob + l * sb, &ldb,
                          &beta, p[2] + oc + l * sc, &ldc, 1, 1);
          }
        });
  }
}

// One strided trsm call. B is overwritten with the solution, so only the triangle A can be shared.
struct trsm_batch_case {
  int side, uplo, trans, diag;
  i64 m, n, batch;
  bool shared_a;
  i64 gap, offset;
};

TYPED_TEST(Batch, TrsmStrided) {
  using T = TypeParam;
  // The second case shares one triangle between two members, the fourth has a batch of 0 and the
  // last has no columns in B.
  const trsm_batch_case cases[] = {
      {141, 122, 111, 132, 3, 2, 3, false, 1, 2}, {142, 121, 113, 131, 2, 4, 2, true, 0, 1},
      {141, 121, 112, 131, 1, 1, 1, false, 0, 0}, {141, 122, 111, 132, 3, 3, 0, false, 0, 0},
      {142, 122, 111, 131, 2, 0, 2, false, 0, 0},
  };
  const T alpha = scalar<T>(1.0, 0.0);
  for (const trsm_batch_case& c : cases) {
    const char side = side_of(c.side), uplo = uplo_of(c.uplo), trans = trans_of(c.trans, is_complex_v<T>),
               diag = diag_of(c.diag);
    // The triangle multiplies B from the left or the right, so its order is m or n. The second
    // case is right-sided with n = 4, which gives na = 4 and lda = 5.
    const i64 na = side == 'L' ? c.m : c.n;
    const i64 lda = std::max<i64>(1, na) + 1, ldb = std::max<i64>(1, c.m);
    const i64 sa = stride_of(c.shared_a, na, na, lda, c.gap), sb = stride_of(false, c.m, c.n, ldb, c.gap);
    const i64 oa = c.offset, ob = c.offset + 3;
    images<T> in = {random_matrix<T>(extent(oa, na, na, lda, sa, c.batch), 24),
                    random_matrix<T>(extent(ob, c.m, c.n, ldb, sb, c.batch), 25)};
    // Random triangles can be close to singular, and a solve would then magnify rounding
    // differences between device and host. This must run before the images are handed over, so
    // that every side solves with the same triangles.
    for (i64 l = 0; l < matrices(c.shared_a, c.batch); ++l) strengthen_diagonal(in[0], oa + l * sa, na, lda);
    expect_agreement<T>(
        label("trsm_batch", {c.side, c.uplo, c.trans, c.diag, c.m, c.n, c.batch, sa, sb, c.offset}), in, na,
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
          return api<T>::trsm_batch(&q, QORV_COL_MAJOR, QORV_SIDE(c.side), QORV_UPLO(c.uplo), QORV_TRANSPOSE(c.trans),
                                    QORV_DIAG(c.diag), c.m, c.n, value_or_pointer<T>(alpha), p[0], lda, sa, p[1], ldb,
                                    sb, c.batch, standard_mode, deps, oa, ob);
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& b) {
          return api<T>::trsm_batch(&q, QORV_COL_MAJOR, QORV_SIDE(c.side), QORV_UPLO(c.uplo), QORV_TRANSPOSE(c.trans),
                                    QORV_DIAG(c.diag), c.m, c.n, alpha, b[0], lda, sa, b[1], ldb, sb, c.batch,
                                    standard_mode, oa, ob);
        },
        [&](const std::vector<T*>& p) {
          // The solve happens in place in p[1]. In the first case sa = 4 * 3 + 1 = 13 and sb = 3 *
          // 2 + 1 = 7, so member 1 reads its triangle at 2 + 13 = 15 and its right-hand sides at 5
          // + 7 = 12.
          for (i64 l = 0; l < c.batch; ++l) {
            host<T>::trsm(&side, &uplo, &trans, &diag, &c.m, &c.n, &alpha, p[0] + oa + l * sa, &lda,
                          p[1] + ob + l * sb, &ldb, 1, 1, 1, 1);
          }
        });
  }
}

struct omatcopy_case {
  int trans;
  i64 m, n, batch, gap, offset;
};

TYPED_TEST(Batch, OmatcopyStrided) {
  using T = TypeParam;
  const omatcopy_case cases[] = {
      {111, 3, 2, 3, 1, 2}, {112, 2, 4, 2, 0, 1}, {113, 4, 3, 2, 2, 0}, {111, 1, 1, 1, 0, 0},
      {112, 3, 3, 0, 0, 0}, {111, 0, 2, 2, 0, 0},
  };
  const T alpha = scalar<T>(-0.5, 1.5);
  for (const omatcopy_case& c : cases) {
    const char trans = trans_of(c.trans, is_complex_v<T>);
    // The destination has the shape of op(A), so rows and columns swap unless trans is 'N'. The
    // second case copies a 2 by 4 matrix into a 4 by 2 one with ldb = 4 + 2 = 6, and sb = 6 * 2 =
    // 12.
    const i64 rb = trans == 'N' ? c.m : c.n, cb = trans == 'N' ? c.n : c.m;
    const i64 lda = std::max<i64>(1, c.m) + 1, ldb = std::max<i64>(1, rb) + 2;
    const i64 sa = stride_of(false, c.m, c.n, lda, c.gap), sb = stride_of(false, rb, cb, ldb, c.gap);
    const i64 oa = c.offset, ob = c.offset + 1;
    const images<T> in = {random_matrix<T>(extent(oa, c.m, c.n, lda, sa, c.batch), 26),
                          random_matrix<T>(extent(ob, rb, cb, ldb, sb, c.batch), 27)};
    expect_agreement<T>(
        label("omatcopy_batch", {c.trans, c.m, c.n, c.batch, sa, sb, c.offset}), in, 0,
        [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<sycl::event>& deps) {
          return api<T>::omatcopy_batch(&q, QORV_COL_MAJOR, QORV_TRANSPOSE(c.trans), c.m, c.n,
                                        value_or_pointer<T>(alpha), p[0], lda, sa, p[1], ldb, sb, c.batch, deps, oa,
                                        ob);
        },
        [&](sycl::queue& q, const std::vector<sycl::buffer<T, 1>*>& b) {
          return api<T>::omatcopy_batch(&q, QORV_COL_MAJOR, QORV_TRANSPOSE(c.trans), c.m, c.n, alpha, b[0], lda, sa,
                                        b[1], ldb, sb, c.batch, oa, ob);
        },
        [&](const std::vector<T*>& p) {
          for (i64 l = 0; l < c.batch; ++l) {
            host<T>::omatcopy('C', trans, c.m, c.n, alpha, p[0] + oa + l * sa, lda, p[1] + ob + l * sb, ldb, 1, 1);
          }
        });
  }
}

// ---- Grouped batches ---------------------------------------------------------------------------------

// A command that holds the queue's later work back until open() is called.
class gate {
 public:
  // The host task blocks on the future, so event_ cannot complete before the promise is fulfilled.
  // A shared_future can be copied, so the task keeps its own copy and refers to no member of the
  // gate.
  explicit gate(sycl::queue& q) {
    std::shared_future<void> opened = promise_.get_future().share();
    event_ = q.submit([&](sycl::handler& cgh) { cgh.host_task([opened] { opened.wait(); }); });
  }
  // Releases the task when the scope is left before open() was reached, for instance by an
  // exception from the tested call.
  ~gate() { open(); }
  // Work is held back by naming this event as a dependency. The queues in these tests are created
  // without the in-order property, so submission order alone would not delay it.
  const sycl::event& event() const { return event_; }
  void open() {
    // Setting a promise twice throws, so the flag lets the destructor follow an explicit open().
    if (!opened_) promise_.set_value();
    opened_ = true;
  }

 private:
  std::promise<void> promise_;
  bool opened_ = false;
  sycl::event event_;
};

// One matrix per member of a grouped batch, in device memory, with its host image.
template <typename T>
struct member_matrices {
  // Held by reference and used again in the destructor, so the queue must outlive this object.
  sycl::queue& q;
  // host[i] and device[i] belong to the same member. The host image keeps the initial contents,
  // which serve as input for the reference and as the value an untouched matrix must still have.
  std::vector<std::vector<T>> host;
  std::vector<T*> device;

  T* add(std::vector<T> image) {
    device.push_back(sycl::malloc_device<T>(image.size(), q));
    // The copy is waited for because it reads from image, which is moved away on the next line.
    q.memcpy(device.back(), image.data(), image.size() * sizeof(T)).wait();
    host.push_back(std::move(image));
    return device.back();
  }
  // Copies the whole image back, padding included, and blocks until it has arrived.
  std::vector<T> fetch(std::size_t i) const {
    std::vector<T> out(host[i].size());
    q.memcpy(out.data(), device[i], out.size() * sizeof(T)).wait();
    return out;
  }
  ~member_matrices() {
    for (T* p : device) sycl::free(p, q);
  }
};

struct trsm_group {
  std::int32_t side, uplo, trans, diag;
  i64 m, n, size;
};

// The parameter arrays are overwritten and freed right after the call returns, while the call is
// still held back by its dependency: the results must follow the values at the time of the call.
TYPED_TEST(Batch, TrsmGrouped) {
  using T = TypeParam;
  // The sizes 2, 0, 3, 1 and 1 make seven members. The empty second group still takes an entry in
  // each parameter array but adds no pointers, and the fourth has m = 0, so its B is empty while
  // its triangle is 2 by 2.
  const trsm_group groups[] = {
      {141, 122, 111, 132, 3, 2, 2}, {142, 121, 113, 131, 2, 4, 0}, {141, 121, 112, 131, 4, 3, 3},
      {142, 122, 111, 131, 0, 2, 1}, {142, 122, 113, 132, 2, 2, 1},
  };
  const i64 group_count = std::size(groups);
  for (const sycl::device& device : {sycl::device{sycl::gpu_selector_v}, sycl::device{sycl::cpu_selector_v}}) {
    sycl::queue q{device};
    member_matrices<T> a{q, {}, {}}, b{q, {}, {}};
    // Each array sits behind a unique_ptr so that it can be released while the test is still
    // running, before the held call may start.
    auto side = std::make_unique<std::vector<std::int32_t>>(), uplo = std::make_unique<std::vector<std::int32_t>>(),
         trans = std::make_unique<std::vector<std::int32_t>>(), diag = std::make_unique<std::vector<std::int32_t>>();
    auto m = std::make_unique<std::vector<i64>>(), n = std::make_unique<std::vector<i64>>(),
         lda = std::make_unique<std::vector<i64>>(), ldb = std::make_unique<std::vector<i64>>(),
         sizes = std::make_unique<std::vector<i64>>();
    auto alpha = std::make_unique<std::vector<T>>();
    auto a_ptrs = std::make_unique<std::vector<const T*>>();
    auto b_ptrs = std::make_unique<std::vector<T*>>();
    unsigned seed = 30;
    for (const trsm_group& g : groups) {
      const i64 na = g.side == 141 ? g.m : g.n;
      side->push_back(g.side), uplo->push_back(g.uplo), trans->push_back(g.trans), diag->push_back(g.diag);
      m->push_back(g.m), n->push_back(g.n), sizes->push_back(g.size);
      lda->push_back(std::max<i64>(1, na) + 1), ldb->push_back(std::max<i64>(1, g.m));
      alpha->push_back(scalar<T>(0.5 + static_cast<double>(seed % 3), 0.25));
      for (i64 j = 0; j < g.size; ++j) {
        std::vector<T> image = random_matrix<T>(extent(0, na, na, lda->back()), ++seed);
        strengthen_diagonal(image, 0, na, lda->back());
        // Pointers are appended across groups without a break, so the members of group g start
        // after the sizes of all earlier groups.
        a_ptrs->push_back(a.add(std::move(image)));
        b_ptrs->push_back(b.add(random_matrix<T>(extent(0, g.m, g.n, ldb->back()), ++seed)));
      }
    }
    // The expected results, member by member, before the arrays go away.
    std::vector<std::vector<T>> expected = b.host;
    // member runs on across groups and is not reset, matching the flat pointer arrays: group 0
    // covers members 0 and 1, group 2 covers 2 to 4, and the last two groups cover 5 and 6.
    for (std::size_t g = 0, member = 0; g < std::size(groups); ++g) {
      const char cs = side_of((*side)[g]), cu = uplo_of((*uplo)[g]), ct = trans_of((*trans)[g], is_complex_v<T>),
                 cd = diag_of((*diag)[g]);
      for (i64 j = 0; j < (*sizes)[g]; ++j, ++member) {
        host<T>::trsm(&cs, &cu, &ct, &cd, &(*m)[g], &(*n)[g], &(*alpha)[g], a.host[member].data(), &(*lda)[g],
                      expected[member].data(), &(*ldb)[g], 1, 1, 1, 1);
      }
    }

    // Created only after the uploads, and passed below as the sole dependency of the tested call.
    gate held(q);
    sycl::event done = api<T>::trsm_batch(
        &q, QORV_COL_MAJOR, side->data(), uplo->data(), trans->data(), diag->data(), m->data(), n->data(),
        alpha->data(), a_ptrs->data(), lda->data(), b_ptrs->data(), ldb->data(), group_count, sizes->data(),
        standard_mode, std::vector<sycl::event>{held.event()}, QORV_API_ARGS_HOST, true);
    // Overwriting comes before freeing because released memory often keeps its old contents, and a
    // late read could then still find the right values. Zeros, negative sizes and null pointers
    // make such a read show.
    for (auto* v : {side.get(), uplo.get(), trans.get(), diag.get()}) std::fill(v->begin(), v->end(), 0);
    for (auto* v : {m.get(), n.get(), lda.get(), ldb.get(), sizes.get()}) std::fill(v->begin(), v->end(), -7);
    std::fill(a_ptrs->begin(), a_ptrs->end(), nullptr);
    std::fill(b_ptrs->begin(), b_ptrs->end(), nullptr);
    side.reset(), uplo.reset(), trans.reset(), diag.reset(), m.reset(), n.reset(), lda.reset(), ldb.reset();
    sizes.reset(), alpha.reset(), a_ptrs.reset(), b_ptrs.reset();
    // This has to precede the wait: done depends on the gate, so waiting first would never return.
    held.open();
    done.wait();

    for (std::size_t i = 0; i < expected.size(); ++i) {
      expect_close<T>({b.fetch(i)}, {expected[i]}, 4, label("trsm_batch grouped member", {static_cast<i64>(i)}));
      // A is input only, so the comparison is exact and covers the padding and the half of the
      // matrix that the solve does not reference.
      EXPECT_EQ(a.fetch(i), a.host[i]) << "the triangle of member " << i << " was written";
    }
  }
}

struct omatcopy_group {
  std::int32_t trans;
  i64 m, n, size;
};

TYPED_TEST(Batch, OmatcopyGrouped) {
  using T = TypeParam;
  // The sizes 2, 1, 0 and 2 make five members, with the empty group in the middle so that the
  // pointers of the last group directly follow those of the second.
  const omatcopy_group groups[] = {{111, 3, 2, 2}, {113, 2, 3, 1}, {112, 4, 1, 0}, {112, 2, 2, 2}};
  const i64 group_count = std::size(groups);
  for (const sycl::device& device : {sycl::device{sycl::gpu_selector_v}, sycl::device{sycl::cpu_selector_v}}) {
    sycl::queue q{device};
    member_matrices<T> a{q, {}, {}}, b{q, {}, {}};
    std::vector<std::int32_t> trans;
    std::vector<i64> m, n, lda, ldb, sizes;
    std::vector<T> alpha;
    std::vector<const T*> a_ptrs;
    std::vector<T*> b_ptrs;
    unsigned seed = 60;
    for (const omatcopy_group& g : groups) {
      // Every code other than 111 transposes, so the destination is n by m. The second group turns
      // 2 by 3 into 3 by 2, with lda = 2 + 2 = 4 and ldb = 3 + 1 = 4.
      const bool flip = g.trans != 111;
      trans.push_back(g.trans), m.push_back(g.m), n.push_back(g.n), sizes.push_back(g.size);
      lda.push_back(g.m + 2), ldb.push_back((flip ? g.n : g.m) + 1);
      alpha.push_back(scalar<T>(1.5, -0.5 * static_cast<double>(seed % 2)));
      for (i64 j = 0; j < g.size; ++j) {
        a_ptrs.push_back(a.add(random_matrix<T>(extent(0, g.m, g.n, lda.back()), ++seed)));
        b_ptrs.push_back(b.add(random_matrix<T>(extent(0, flip ? g.n : g.m, flip ? g.m : g.n, ldb.back()), ++seed)));
      }
    }
    std::vector<std::vector<T>> expected = b.host;
    for (std::size_t g = 0, member = 0; g < std::size(groups); ++g) {
      for (i64 j = 0; j < sizes[g]; ++j, ++member) {
        // The reference writes into copies of the initial B images, so elements the copy does not
        // touch keep the values that were uploaded to the device.
        host<T>::omatcopy('C', trans_of(trans[g], is_complex_v<T>), m[g], n[g], alpha[g], a.host[member].data(),
                          lda[g], expected[member].data(), ldb[g], 1, 1);
      }
    }

    gate held(q);
    sycl::event done = api<T>::omatcopy_batch(
        &q, QORV_COL_MAJOR, trans.data(), m.data(), n.data(), alpha.data(), a_ptrs.data(), lda.data(), b_ptrs.data(),
        ldb.data(), group_count, sizes.data(), std::vector<sycl::event>{held.event()}, QORV_API_ARGS_HOST, true);
    // Swapping with an empty temporary frees the storage at the end of the statement, whereas
    // clear() would keep the allocation and leave the old values readable.
    for (std::vector<i64>* v : {&m, &n, &lda, &ldb, &sizes}) std::vector<i64>().swap(*v);
    std::vector<std::int32_t>().swap(trans);
    std::vector<T>().swap(alpha);
    std::vector<const T*>().swap(a_ptrs);
    std::vector<T*>().swap(b_ptrs);
    held.open();
    done.wait();

    for (std::size_t i = 0; i < expected.size(); ++i) {
      expect_close<T>({b.fetch(i)}, {expected[i]}, 0, label("omatcopy_batch grouped member", {static_cast<i64>(i)}));
    }
  }
}

// With a group count of 0 there is no array element to read, so every array is null and any access
// to one would fault. Both calls must still return an event that completes.
TYPED_TEST(Batch, GroupedWithoutGroupsCompletes) {
  using T = TypeParam;
  sycl::queue q{sycl::gpu_selector_v};
  const i64* none = nullptr;
  gate held(q);
  sycl::event trsm = api<T>::trsm_batch(&q, QORV_COL_MAJOR, nullptr, nullptr, nullptr, nullptr, none, none,
                                              nullptr, nullptr, none, nullptr, none, i64{0}, none, standard_mode,
                                              std::vector<sycl::event>{held.event()}, QORV_API_ARGS_HOST, true);
  sycl::event copy =
      api<T>::omatcopy_batch(&q, QORV_COL_MAJOR, nullptr, none, none, nullptr, nullptr, none, nullptr, none, i64{0},
                             none, std::vector<sycl::event>{held.event()}, QORV_API_ARGS_HOST, true);
  // Both events were requested behind the gate, so it is opened before either wait.
  held.open();
  trsm.wait();
  copy.wait();
}

}  // namespace
}  // namespace gpu_blas_test
