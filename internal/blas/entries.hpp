// The exported BLAS-like entries of <tavrin/qorv/lapack/internal_blas.hpp>: their variants (the GPU
// BLAS driver, and the host BLAS on staged copies, "reverse"), the choice between them, and the
// entry templates whose instances the per-type sources call, each with its own variant pointer.
#pragma once

#include <array>
#include <atomic>
#include <cctype>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <qorv/staging.hpp>
#include <qorv/types.hpp>
#include <qorv/variants.hpp>
#include <qorv_core_blas.h>
#include <qorv_core_service.h>
#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack/internal_blas.hpp>

#include <qorv/device_blas.hpp>
#include <qorv/host_blas.hpp>

namespace tavrin::qorv::lapack::internal {

namespace adapter {

// The element in which a byte offset falls.
template <typename T>
std::int64_t element_offset(std::int64_t bytes) {
  return bytes / static_cast<std::int64_t>(sizeof(T));
}

// An operand of the GPU BLAS variant: the memory from the element in which its byte offset falls.
template <typename T>
operand<sycl::buffer<T, 1>> at(sycl::buffer<T, 1>& b, std::int64_t bytes) {
  return {b, element_offset<T>(bytes)};
}
template <typename T>
operand<T*> at(T* p, std::int64_t bytes) {
  return {p, element_offset<T>(bytes)};
}

// One operand of a host-fallback call: its memory, the byte offset of its first element, and how it
// lies there and in its piece (matrix_layout: its columns alone, at the compact leading dimension
// staged_ld that the host BLAS is then given; an operand whose leading dimension the host BLAS
// refuses, reading nothing of it, is not staged).
template <typename T>
struct buffer_operand {
  sycl::buffer<T, 1>* mem;
  std::int64_t offset;
  staged_layout layout;
};
template <typename T>
struct usm_operand {
  T* mem;
  std::int64_t offset;
  staged_layout layout;
};
template <typename T>
buffer_operand<T> staged(sycl::buffer<T, 1>& b, std::int64_t offset, const staged_layout& layout) {
  return {&b, offset, layout};
}
template <typename T>
usm_operand<T> staged(T* p, std::int64_t offset, const staged_layout& layout) {
  return {p, offset, layout};
}

}  // namespace adapter

namespace {

using namespace adapter;

// ---- Variant choice --------------------------------------------------------------------------

template <typename Fn>
struct same_type {
  using type = Fn;
};

// The variant of an entry: on the first call QORV_LAPACK_<P><OPERATION>_VARIANT is read, and "reverse"
// chooses the reverse variant where there is one; every other value, or none, the driver (verbose mode
// names a value that is neither). Only a whole choice is stored: a concurrent first call makes the same
// one, and a choice that fails for want of memory stores nothing, so that the next call chooses again.
// The pointer is only ever read and written whole.
template <typename Fn>
Fn* chosen_variant(std::atomic<Fn*>& slot, char letter, const char* operation, typename same_type<Fn>::type* driver,
                   typename same_type<Fn>::type* reverse) {
  if (Fn* chosen = slot.load(std::memory_order_relaxed)) return chosen;
  const std::string variable = std::string("QORV_LAPACK_") +
                               static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) + operation +
                               "_VARIANT";
  char value[64];
  Fn* chosen = driver;
  const bool set = ::qorv_serv_getenv(variable.c_str(), value, sizeof value) > 0;
  if (set && reverse != nullptr && std::strcmp(value, "reverse") == 0) chosen = reverse;
  slot.store(chosen, std::memory_order_relaxed);
  if (set)
    note_unknown_variant(variable, value, reverse != nullptr ? std::vector<const char*>{"driver", "reverse"}
                                                             : std::vector<const char*>{"driver"});
  return chosen;
}

// ---- Host fallback: staging ----------------------------------------------------------------

// The staging block of a call, released on every way out of it.
struct staging_block {
  staging_block() = default;
  staging_block(const staging_block&) = delete;
  staging_block& operator=(const staging_block&) = delete;
  ~staging_block() { ::qorv_serv_free(base); }
  void* base = nullptr;
};

// The staging block of a USM call with the events of its copies: the block outlives every copy
// that the call submitted, also when an exception leaves the call.
struct usm_staging_block : staging_block {
  explicit usm_staging_block(std::size_t operands) : copies_in(operands), copy_out(1) {}
  ~usm_staging_block() {
    sycl::event::wait(copies_in);
    sycl::event::wait(copy_out);
  }
  std::vector<sycl::event> copies_in, copy_out;
};

// Cuts the block into one piece per operand, in operand order. Throws host_bad_alloc when there is
// something to stage and no block; nothing has been copied yet then.
template <typename Operand, std::size_t N, std::size_t... I>
void allocate_pieces(staging_block& block, std::array<void*, N>& pieces, const std::array<Operand, N>& ops,
                     const std::string& routine, std::index_sequence<I...>) {
  std::apply([&](auto... pairs) { _qorv_alloc_host_buffer(&block.base, pairs..., static_cast<void**>(nullptr)); },
             std::tuple_cat(std::make_tuple(static_cast<void**>(&pieces[I]), ops[I].layout.piece_bytes())...));
  if (block.base == nullptr && ((ops[I].layout.piece_bytes() != 0) || ...))
    throw ::tavrin::qorv::host_bad_alloc("lapack", routine);
}

// Buffers: each operand's columns are read through host access (after the buffer's earlier
// writers), the host routine runs on the pieces, the output's columns (the last operand) are
// written back and awaited, and the out-event is that of an empty command submitted after it.
// deps play no part: the buffers order the work.
template <typename T, std::size_t N, typename Compute>
void run_on_host(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                 const std::string& routine, const std::array<buffer_operand<T>, N>& ops, Compute&& compute) {
  std::array<void*, N> pieces{};
  staging_block block;
  allocate_pieces(block, pieces, ops, routine, std::make_index_sequence<N>());
  for (std::size_t i = 0; i < N; ++i)
    if (!ops[i].layout.empty())
      _qorv_read_matrix<T>(queue, deps, nullptr, *ops[i].mem, static_cast<std::size_t>(ops[i].offset), ops[i].layout,
                           pieces[i]);
  compute(pieces);
  const buffer_operand<T>& out = ops[N - 1];
  if (!out.layout.empty())
    _qorv_write_matrix<T>(queue, deps, nullptr, *out.mem, static_cast<std::size_t>(out.offset), out.layout,
                          pieces[N - 1]);
  _qorv_enqueue_marker(queue, {sycl::event()}, event);
}

// USM: all copies in start after deps and are awaited together, the host routine runs, the output
// is copied back and awaited; the caller gets an already complete event. Waiting with
// wait_and_throw hands a failed copy to the queue's asynchronous handler before anything is
// reported as done.
template <typename T, std::size_t N, typename Compute>
void run_on_host(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                 const std::string& routine, const std::array<usm_operand<T>, N>& ops, Compute&& compute) {
  std::array<void*, N> pieces{};
  usm_staging_block block(N);
  allocate_pieces(block, pieces, ops, routine, std::make_index_sequence<N>());
  for (std::size_t i = 0; i < N; ++i)
    if (!ops[i].layout.empty())
      _qorv_read_matrix<T>(queue, deps, &block.copies_in[i], ops[i].mem, static_cast<std::size_t>(ops[i].offset),
                           ops[i].layout, pieces[i]);
  sycl::event::wait_and_throw(block.copies_in);
  compute(pieces);
  const usm_operand<T>& out = ops[N - 1];
  // Everything before the copy back has completed on this thread: it needs no dependencies.
  if (!out.layout.empty())
    _qorv_write_matrix<T>(queue, {}, &block.copy_out[0], out.mem, static_cast<std::size_t>(out.offset), out.layout,
                          pieces[N - 1]);
  sycl::event::wait_and_throw(block.copy_out);
  if (event != nullptr) *event = sycl::event();
}

// The name of an entry for its exceptions: qorv_blas_dgemm, dtrsm, ...
template <typename T>
std::string entry_name(const char* prefix, const char* operation) {
  return std::string(prefix) + precision_letter<T> + operation;
}

// The GPU BLAS variant on either memory model M (a USM pointer or a buffer reference): on USM the
// call starts after deps and its event is the caller's; on buffers the runtime orders it by its
// accesses, deps play no part and *event is left as it is.
template <typename M, typename Call>
void on_device(const std::vector<sycl::event>& deps, sycl::event* event, Call&& call) {
  if constexpr (std::is_pointer_v<M>) {
    sycl::event done = call(deps);
    if (event != nullptr) *event = done;
  } else {
    call();
  }
}

// ---- gemm ----------------------------------------------------------------------------------

template <typename T, typename M>
void gemm_driver(const device_blas_plan& plan, sycl::queue& queue, const std::vector<sycl::event>& deps,
                 sycl::event* event, QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, std::int64_t m, std::int64_t n,
                 std::int64_t k, T alpha, M a, std::int64_t a_offset, std::int64_t lda, M b, std::int64_t b_offset,
                 std::int64_t ldb, T beta, M c, std::int64_t c_offset, std::int64_t ldc) {
  on_device<M>(deps, event, [&](const auto&... d) {
    return device_blas::gemm_c(queue, plan, transa, transb, m, n, k, alpha, at<T>(a, a_offset), lda, at<T>(b, b_offset),
                               ldb, beta, at<T>(c, c_offset), ldc, d...);
  });
}

template <typename T, typename M>
void gemm_reverse(const device_blas_plan&, sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                  QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, std::int64_t m, std::int64_t n, std::int64_t k, T alpha,
                  M a, std::int64_t a_offset, std::int64_t lda, M b, std::int64_t b_offset, std::int64_t ldb, T beta,
                  M c, std::int64_t c_offset, std::int64_t ldc) {
  const char ta = host_transpose(transa), tb = host_transpose(transb);
  const std::int64_t rows_a = ta == 'N' ? m : k, rows_b = tb == 'N' ? k : n;
  const std::array ops{staged<T>(a, a_offset, matrix_layout<T>(rows_a, ta == 'N' ? k : m, lda)),
                       staged<T>(b, b_offset, matrix_layout<T>(rows_b, tb == 'N' ? n : k, ldb)),
                       staged<T>(c, c_offset, matrix_layout<T>(m, n, ldc))};
  const std::int64_t la = staged_ld<T>(rows_a, lda), lb = staged_ld<T>(rows_b, ldb), lc = staged_ld<T>(m, ldc);
  run_on_host(queue, deps, event, entry_name<T>("qorv_blas_", "gemm"), ops, [&](const std::array<void*, 3>& piece) {
    host_blas<T>::gemm(&ta, &tb, &m, &n, &k, host_scalar(&alpha), host_array<T>(piece[0]), &la,
                       host_array<T>(piece[1]), &lb, host_scalar(&beta), host_array<T>(piece[2]), &lc, 1, 1);
  });
}

// ---- trmm and trsm -------------------------------------------------------------------------

template <triangular Op, typename T, typename M>
void trxm_driver(const device_blas_plan& plan, sycl::queue& queue, const std::vector<sycl::event>& deps,
                 sycl::event* event, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag,
                 std::int64_t m, std::int64_t n, T alpha, M a, std::int64_t a_offset, std::int64_t lda, M b,
                 std::int64_t b_offset, std::int64_t ldb) {
  on_device<M>(deps, event, [&](const auto&... d) {
    return device_blas::trxm_c<Op>(queue, plan, side, uplo, trans, diag, m, n, alpha, at<T>(a, a_offset), lda,
                                   at<T>(b, b_offset), ldb, d...);
  });
}

template <triangular Op, typename T, typename M>
void trxm_reverse(const device_blas_plan&, sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                  QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n,
                  T alpha, M a, std::int64_t a_offset, std::int64_t lda, M b, std::int64_t b_offset, std::int64_t ldb) {
  const char sd = host_side(side), ul = host_uplo(uplo), tr = host_transpose(trans), dg = host_diag(diag);
  const std::int64_t ka = sd == 'L' ? m : n;
  const std::array ops{staged<T>(a, a_offset, matrix_layout<T>(ka, ka, lda)),
                       staged<T>(b, b_offset, matrix_layout<T>(m, n, ldb))};
  const std::int64_t la = staged_ld<T>(ka, lda), lb = staged_ld<T>(m, ldb);
  const char* operation = Op == triangular::multiply ? "trmm" : "trsm";
  run_on_host(queue, deps, event, entry_name<T>("", operation), ops, [&](const std::array<void*, 2>& piece) {
    const auto routine = Op == triangular::multiply ? host_blas<T>::trmm : host_blas<T>::trsm;
    routine(&sd, &ul, &tr, &dg, &m, &n, host_scalar(&alpha), host_array<T>(piece[0]), &la, host_array<T>(piece[1]),
            &lb, 1, 1, 1, 1);
  });
}

// ---- trsm_batch_strided (driver only) ------------------------------------------------------

template <typename T, typename M>
void trsm_batch_strided_driver(const device_blas_plan& plan, sycl::queue& queue, const std::vector<sycl::event>& deps,
                               sycl::event* event, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag,
                               std::int64_t m, std::int64_t n, T alpha, M a, std::int64_t a_offset, std::int64_t lda,
                               std::int64_t stride_a, M b, std::int64_t b_offset, std::int64_t ldb,
                               std::int64_t stride_b, std::int64_t batch_size, std::int64_t reserved) {
  on_device<M>(deps, event, [&](const auto&... d) {
    return device_blas::trsm_batch_c(queue, plan, side, uplo, trans, diag, m, n, alpha, at<T>(a, a_offset), lda,
                                     stride_a, at<T>(b, b_offset), ldb, stride_b, batch_size, d...);
  });
}

// ---- The entries ---------------------------------------------------------------------------

// The body of each exported entry, over its element type and memory model M (a USM pointer or a
// buffer reference): the entry's variant pointer, one per instantiation, and the call forwarded to
// the chosen variant with the plan of its GPU BLAS call, the entries' one constant plan (the host
// variant does not read it).
template <typename T, typename M>
void gemm_entry(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_TRANSPOSE transa,
                QORV_TRANSPOSE transb, std::int64_t m, std::int64_t n, std::int64_t k, T alpha, M a,
                std::int64_t a_offset, std::int64_t lda, M b, std::int64_t b_offset, std::int64_t ldb, T beta, M c,
                std::int64_t c_offset, std::int64_t ldc) {
  static std::atomic<decltype(&gemm_driver<T, M>)> slot{nullptr};
  chosen_variant(slot, precision_letter<T>, "GEMM", &gemm_driver<T, M>, &gemm_reverse<T, M>)(
      device_blas::entry_plan, queue, deps, event, transa, transb, m, n, k, alpha, a, a_offset, lda, b, b_offset, ldb,
      beta, c, c_offset, ldc);
}

template <triangular Op, typename T, typename M>
void trxm_entry(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event, QORV_SIDE side,
                QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m, std::int64_t n, T alpha, M a,
                std::int64_t a_offset, std::int64_t lda, M b, std::int64_t b_offset, std::int64_t ldb) {
  static std::atomic<decltype(&trxm_driver<Op, T, M>)> slot{nullptr};
  const char* operation = Op == triangular::multiply ? "TRMM" : "TRSM";
  chosen_variant(slot, precision_letter<T>, operation, &trxm_driver<Op, T, M>, &trxm_reverse<Op, T, M>)(
      device_blas::entry_plan, queue, deps, event, side, uplo, trans, diag, m, n, alpha, a, a_offset, lda, b, b_offset,
      ldb);
}

template <typename T, typename M>
void trsm_batch_strided_entry(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* event,
                              QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE trans, QORV_DIAG diag, std::int64_t m,
                              std::int64_t n, T alpha, M a, std::int64_t a_offset, std::int64_t lda,
                              std::int64_t stride_a, M b, std::int64_t b_offset, std::int64_t ldb,
                              std::int64_t stride_b, std::int64_t batch_size, std::int64_t reserved) {
  static std::atomic<decltype(&trsm_batch_strided_driver<T, M>)> slot{nullptr};
  chosen_variant(slot, precision_letter<T>, "TRSM_BATCH_STRIDED", &trsm_batch_strided_driver<T, M>, nullptr)(
      device_blas::entry_plan, queue, deps, event, side, uplo, trans, diag, m, n, alpha, a, a_offset, lda, stride_a, b,
      b_offset, ldb, stride_b, batch_size, reserved);
}

}  // namespace

}  // namespace tavrin::qorv::lapack::internal
