// Shared machinery of the level-3 operations: argument decoding, operand footprints, and the one
// command per call (a host task on the caller's queue that runs the host BLAS of the core).
//
// An operation is a small functor ("op") built and checked when the call is made. It states
// whether its output is empty, the footprint of each matrix operand, and runs the host BLAS on
// operand pointers. submit_usm and submit_buffers turn it into the command of either memory model.
#pragma once

#include <qorv_sycl_blas.hpp>

#include <array>
#include <complex>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// The core's C interface takes complex operands as structs of the same layout; see them as the
// C++ types.
#define QORV_Complex8 std::complex<float>
#define QORV_Complex16 std::complex<double>
#include <qorv_core.h>

namespace tavrin::qorv::gpu::detail {

using i64 = std::int64_t;

template <typename T>
struct real_of {
  using type = T;
};
template <typename T>
struct real_of<std::complex<T>> {
  using type = T;
};
template <typename T>
using real_t = typename real_of<T>::type;
template <typename T>
constexpr bool is_complex_v = !std::is_same_v<T, real_t<T>>;

// The host routines of the core for each element type. For real types the symmetric routines
// stand in for the Hermitian ones, which they equal there.
template <typename T>
struct core;
#define QORV_SYCL_BLAS_CORE(p, T, xymm, xyrk, xyr2k)            \
  template <>                                                  \
  struct core<T> {                                             \
    static constexpr auto gemm = qorv_blas_##p##gemm;          \
    static constexpr auto trsm = qorv_blas_##p##trsm;          \
    static constexpr auto trmm = qorv_blas_##p##trmm;          \
    static constexpr auto hemm = qorv_blas_##p##xymm;          \
    static constexpr auto herk = qorv_blas_##p##xyrk;          \
    static constexpr auto her2k = qorv_blas_##p##xyr2k;        \
    static constexpr auto omatcopy = qorv_trans_qorv_##p##omatcopy; \
  };
QORV_SYCL_BLAS_CORE(s, float, symm, syrk, syr2k)
QORV_SYCL_BLAS_CORE(d, double, symm, syrk, syr2k)
QORV_SYCL_BLAS_CORE(c, std::complex<float>, hemm, herk, her2k)
QORV_SYCL_BLAS_CORE(z, std::complex<double>, hemm, herk, her2k)
#undef QORV_SYCL_BLAS_CORE

// ---- Argument checks ---------------------------------------------------------------------------

// Names the routine in messages: the precision letter of T followed by stem and "_sycl".
template <typename T>
constexpr char precision_letter() {
  if constexpr (std::is_same_v<T, float>) return 's';
  else if constexpr (std::is_same_v<T, double>) return 'd';
  else if constexpr (std::is_same_v<T, std::complex<float>>) return 'c';
  else return 'z';
}

// The routine under check; its name is only composed when an argument fails.
struct routine {
  char letter;
  const char* stem;
};
template <typename T>
routine routine_of(const char* stem) {
  return {precision_letter<T>(), stem};
}

[[noreturn]] void throw_invalid(const routine& r, const char* argument, const char* reason);

void check_layout(const routine& r, QORV_LAYOUT layout);
void check_queue(const routine& r, const sycl::queue* queue);
void check_nonnegative(const routine& r, const char* argument, i64 value);
char side_char(const routine& r, const char* argument, std::int32_t side);
char uplo_char(const routine& r, const char* argument, std::int32_t uplo);
char diag_char(const routine& r, const char* argument, std::int32_t diag);
// 'N', 'T' or 'C'; conjugation means plain transposition for real types.
char trans_char(const routine& r, const char* argument, std::int32_t trans, bool complex);
// The transposition of the Hermitian updates: 'N', or 'C' ('T' for real types) for 112 and 113.
char herm_trans_char(const routine& r, const char* argument, std::int32_t trans, bool complex);

// Where one matrix operand lies: rows x cols with leading dimension ld, count matrices stride apart.
struct footprint {
  const char* name;
  const char* ld_name;
  i64 rows;
  i64 cols;
  i64 ld;
  i64 stride = 0;
  i64 count = 1;
};

// ld >= max(1, rows); checked only for operations whose output is not empty.
void check_leading_dimension(const routine& r, const footprint& f);
// A null pointer for a non-empty operand of an operation whose output is not empty.
void check_pointer(const routine& r, const footprint& f, const void* pointer);
// The whole footprint of a non-empty operand inside a buffer of size elements.
void check_extent(const routine& r, const footprint& f, i64 offset, i64 size);

// ---- Operations --------------------------------------------------------------------------------

template <typename T>
struct gemm_op {
  char transa, transb;
  i64 m, n, k, lda, ldb, ldc;
  value_or_pointer<T> alpha, beta;

  bool empty() const { return m == 0 || n == 0; }
  std::array<footprint, 3> operands() const {
    return {footprint{"a", "lda", transa == 'N' ? m : k, transa == 'N' ? k : m, lda},
            footprint{"b", "ldb", transb == 'N' ? k : n, transb == 'N' ? n : k, ldb},
            footprint{"c", "ldc", m, n, ldc}};
  }
  void operator()(const T* a, const T* b, T* c) const {
    const T al = alpha.get(), be = beta.get();
    core<T>::gemm(&transa, &transb, &m, &n, &k, &al, a, &lda, b, &ldb, &be, c, &ldc, 1, 1);
  }
};

// trsm (Solve) and trmm.
template <typename T, bool Solve>
struct trxm_op {
  char side, uplo, trans, diag;
  i64 m, n, lda, ldb;
  value_or_pointer<T> alpha;

  bool empty() const { return m == 0 || n == 0; }
  std::array<footprint, 2> operands() const {
    const i64 na = side == 'L' ? m : n;
    return {footprint{"a", "lda", na, na, lda}, footprint{"b", "ldb", m, n, ldb}};
  }
  void operator()(const T* a, T* b) const {
    const T al = alpha.get();
    const auto host_routine = Solve ? core<T>::trsm : core<T>::trmm;
    host_routine(&side, &uplo, &trans, &diag, &m, &n, &al, a, &lda, b, &ldb, 1, 1, 1, 1);
  }
};

// symm for real T, hemm for complex T.
template <typename T>
struct xymm_op {
  char side, uplo;
  i64 m, n, lda, ldb, ldc;
  value_or_pointer<T> alpha, beta;

  bool empty() const { return m == 0 || n == 0; }
  std::array<footprint, 3> operands() const {
    const i64 na = side == 'L' ? m : n;
    return {footprint{"a", "lda", na, na, lda}, footprint{"b", "ldb", m, n, ldb},
            footprint{"c", "ldc", m, n, ldc}};
  }
  void operator()(const T* a, const T* b, T* c) const {
    const T al = alpha.get(), be = beta.get();
    core<T>::hemm(&side, &uplo, &m, &n, &al, a, &lda, b, &ldb, &be, c, &ldc, 1, 1);
  }
};

// syrk for real T, herk for complex T.
template <typename T>
struct xyrk_op {
  char uplo, trans;
  i64 n, k, lda, ldc;
  value_or_pointer<real_t<T>> alpha, beta;

  bool empty() const { return n == 0; }
  std::array<footprint, 2> operands() const {
    return {footprint{"a", "lda", trans == 'N' ? n : k, trans == 'N' ? k : n, lda},
            footprint{"c", "ldc", n, n, ldc}};
  }
  void operator()(const T* a, T* c) const {
    const real_t<T> al = alpha.get(), be = beta.get();
    core<T>::herk(&uplo, &trans, &n, &k, &al, a, &lda, &be, c, &ldc, 1, 1);
  }
};

// syr2k for real T, her2k for complex T.
template <typename T>
struct xyr2k_op {
  char uplo, trans;
  i64 n, k, lda, ldb, ldc;
  value_or_pointer<T> alpha;
  value_or_pointer<real_t<T>> beta;

  bool empty() const { return n == 0; }
  std::array<footprint, 3> operands() const {
    const i64 rows = trans == 'N' ? n : k, cols = trans == 'N' ? k : n;
    return {footprint{"a", "lda", rows, cols, lda}, footprint{"b", "ldb", rows, cols, ldb},
            footprint{"c", "ldc", n, n, ldc}};
  }
  void operator()(const T* a, const T* b, T* c) const {
    const T al = alpha.get();
    const real_t<T> be = beta.get();
    core<T>::her2k(&uplo, &trans, &n, &k, &al, a, &lda, b, &ldb, &be, c, &ldc, 1, 1);
  }
};

// B := alpha*op(A), A m x n.
template <typename T>
struct omatcopy_op {
  char trans;
  i64 m, n, lda, ldb;
  value_or_pointer<T> alpha;

  bool empty() const { return m == 0 || n == 0; }
  std::array<footprint, 2> operands() const {
    return {footprint{"a", "lda", m, n, lda},
            footprint{"b", "ldb", trans == 'N' ? m : n, trans == 'N' ? n : m, ldb}};
  }
  void operator()(const T* a, T* b) const {
    core<T>::omatcopy('C', trans, static_cast<std::size_t>(m), static_cast<std::size_t>(n), alpha.get(), a,
                      static_cast<std::size_t>(lda), b, static_cast<std::size_t>(ldb), 1, 1);
  }
};

// An operation applied to count matrices per operand, operand i's matrices stride[i] apart.
template <typename Op, std::size_t N>
struct strided_op {
  Op op;
  std::array<i64, N> stride;
  i64 count;

  bool empty() const { return count == 0 || op.empty(); }
  std::array<footprint, N> operands() const {
    std::array<footprint, N> f = op.operands();
    for (std::size_t i = 0; i < N; ++i) {
      f[i].stride = stride[i];
      f[i].count = count;
    }
    return f;
  }
  template <typename... P>
  void operator()(P*... p) const {
    for (i64 l = 0; l < count; ++l) apply(l, std::index_sequence_for<P...>{}, p...);
  }

 private:
  template <std::size_t... I, typename... P>
  void apply(i64 l, std::index_sequence<I...>, P*... p) const {
    op((p + l * stride[I])...);
  }
};

// A grouped batch: group g applies its operation to group_size[g] consecutive entries of the
// pointer arrays. It owns copies of every per-group value and of both pointer arrays.
template <typename Op, typename A, typename B>
struct grouped_op {
  struct group {
    Op op;
    i64 size;
  };
  std::vector<group> groups;
  std::vector<const A*> a;
  std::vector<B*> b;

  bool empty() const { return a.empty(); }
  std::array<footprint, 0> operands() const { return {}; }
  void operator()() const {
    std::size_t first = 0;
    for (const group& g : groups) {
      if (!g.op.empty()) {
        for (i64 j = 0; j < g.size; ++j) g.op(a[first + j], b[first + j]);
      }
      first += static_cast<std::size_t>(g.size);
    }
  }
};

// Copies and checks a grouped batch; make_op(g) decodes and checks the values of group g.
template <typename Op, typename A, typename B, typename I, typename MakeOp>
grouped_op<Op, A, B> make_grouped(const routine& r, I group_count, const I* group_size, const A* const* a,
                                  B* const* b, MakeOp make_op) {
  grouped_op<Op, A, B> op;
  if (group_count > 0 && group_size == nullptr) throw_invalid(r, "group_size", "is null");
  std::size_t total = 0;
  for (I g = 0; g < group_count; ++g) {
    check_nonnegative(r, "group_size", group_size[g]);
    const Op group_op = make_op(g);
    if (!group_op.empty() && group_size[g] > 0) {
      for (const footprint& f : group_op.operands()) check_leading_dimension(r, f);
    }
    op.groups.push_back({group_op, static_cast<i64>(group_size[g])});
    total += static_cast<std::size_t>(group_size[g]);
  }
  if (total == 0) return op;
  if (a == nullptr || b == nullptr) throw_invalid(r, "pointer array", "is null");
  op.a.assign(a, a + total);
  op.b.assign(b, b + total);
  std::size_t first = 0;
  for (const auto& g : op.groups) {
    if (!g.op.empty()) {
      const auto shapes = g.op.operands();
      for (i64 j = 0; j < g.size; ++j) {
        check_pointer(r, shapes[0], op.a[first + j]);
        check_pointer(r, shapes[1], op.b[first + j]);
      }
    }
    first += static_cast<std::size_t>(g.size);
  }
  return op;
}

// The checks of the operand footprints that every form makes.
template <typename Op>
void check_operands(const routine& r, const Op& op) {
  for (const footprint& f : op.operands()) {
    check_nonnegative(r, "batch_size", f.count);
    if (!op.empty()) check_leading_dimension(r, f);
  }
}

// ---- Submission --------------------------------------------------------------------------------

// A USM operand moved by its element offset.
template <typename P>
P* at_offset(const routine& r, const char* name, P* pointer, i64 offset) {
  if (offset < 0) throw_invalid(r, name, "has a negative offset");
  return pointer == nullptr ? nullptr : pointer + offset;
}

// One host task after deps that runs op on the operand pointers (offsets already applied).
template <typename Op, typename... P>
sycl::event submit_usm(const routine& r, sycl::queue* queue, const std::vector<sycl::event>& deps, const Op& op,
                       P*... pointers) {
  check_queue(r, queue);
  check_operands(r, op);
  if (!op.empty()) {
    [[maybe_unused]] const auto operands = op.operands();
    std::size_t i = 0;
    (check_pointer(r, operands[i++], pointers), ...);
  }
  return queue->submit([&](sycl::handler& cgh) {
    cgh.depends_on(deps);
    cgh.host_task([op, pointers...] {
      if (!op.empty()) op(pointers...);
    });
  });
}

// A buffer operand of access mode Mode, at an element offset.
template <typename T, sycl::access::mode Mode>
struct buffer_operand {
  sycl::buffer<T, 1>* buffer;
  i64 offset;
};
template <typename T>
buffer_operand<T, sycl::access::mode::read> input(sycl::buffer<T, 1>* buffer, i64 offset) {
  return {buffer, offset};
}
template <typename T>
buffer_operand<T, sycl::access::mode::read_write> output(sycl::buffer<T, 1>* buffer, i64 offset) {
  return {buffer, offset};
}

// A host-task accessor and the element offset into it.
template <typename T, sycl::access::mode Mode>
struct bound_operand {
  sycl::accessor<T, 1, Mode, sycl::access::target::host_task> access;
  i64 offset;
  auto pointer() const { return access.get_pointer() + offset; }
};

// One host task that accesses every operand's whole buffer, so that the runtime orders it after
// earlier writers (and before later users) of each; runs op on the operand pointers.
template <typename Op, typename... T, sycl::access::mode... Mode>
sycl::event submit_buffers(const routine& r, sycl::queue* queue, const Op& op,
                           const buffer_operand<T, Mode>&... operands) {
  check_queue(r, queue);
  check_operands(r, op);
  {
    const auto shapes = op.operands();
    std::size_t i = 0;
    auto check = [&](const auto& operand) {
      const footprint& f = shapes[i++];
      if (operand.buffer == nullptr) throw_invalid(r, f.name, "is a null buffer");
      if (operand.offset < 0) throw_invalid(r, f.name, "has a negative offset");
      if (!op.empty()) check_extent(r, f, operand.offset, static_cast<i64>(operand.buffer->size()));
    };
    (check(operands), ...);
  }
  return queue->submit([&](sycl::handler& cgh) {
    std::tuple<bound_operand<T, Mode>...> bound{
        bound_operand<T, Mode>{sycl::accessor<T, 1, Mode, sycl::access::target::host_task>(*operands.buffer, cgh),
                               operands.offset}...};
    cgh.host_task([op, bound] {
      if (op.empty()) return;
      std::apply([&](const auto&... b) { op(b.pointer()...); }, bound);
    });
  });
}

}  // namespace tavrin::qorv::gpu::detail
