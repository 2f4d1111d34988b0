// Bodies of the triangular solve: the dispatchers usm::trtrs and buf::trtrs and the host-task solve
// buf::trtrs_ro. The per-type files instantiate one memory model each.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/events.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/kernels.hpp>
#include <qorv/trtrs.hpp>
#include <qorv/types.hpp>

#include <qorv/host_task.hpp>
#include "common.hpp"

namespace tavrin::qorv::lapack::internal {

namespace usm {

// Hands usm_roads three callables for one solve: the host LAPACK on the caller's own memory, the
// device kernels, and the host LAPACK on compact copies. The caller's deps reach usm_roads and are
// also captured by the last two, which pass them to the work they submit. Unlike getrs there are
// no pivots to screen, so the matrices go to the solver as they are.
template <typename T, typename I, typename R>
sycl::event trtrs(const solve_plan& plan, sycl::queue& queue, char uplo, char trans, char diag, I n, I nrhs, const T* a,
                  I lda, T* b, I ldb, I* info, T* host_workspace, I host_workspace_size,
                  const std::vector<sycl::event>& deps) {
  // The order of the three callables is the contract with usm_roads. The first captures by value,
  // so it stays valid if it runs after this function has returned; the other two capture by
  // reference and must be called before that.
  return solve::usm_roads(
      plan, queue, deps,
      [=] {
        // LAPACK takes its arguments by address, here the addresses of the closure's own copies.
        // The closing 1, 1, 1 are the hidden Fortran lengths of the character arguments uplo,
        // trans and diag.
        host::trtrs(&uplo, &trans, &diag, &n, &nrhs, host::host_ptr(a), &lda, host::host_ptr(b), &ldb, info, 1, 1, 1);
      },
      [&] {
        return solve::trtrs_device<T>(plan, queue, uplo, trans, diag, n, nrhs, operand(a), lda, operand(b), ldb,
                                      operand(info), deps);
      },
      [&] {
        // Small systems: the host LAPACK on compact copies of the n rows of each column (rows n .. ld-1
        // belong to nobody here and are neither read nor written back).
        const trtrs_host_layout at = trtrs_host_copy_layout<T>(n, nrhs, lda, ldb);
        // Leading dimensions of the copies, which may differ from the caller's lda and ldb; they
        // are named variables because LAPACK needs their addresses.
        I w_lda = at.lda, w_ldb = at.ldb;
        // The copy of A starts the block at offset 0, and that of B follows at at.b, counted in
        // elements of T.
        T* w_b = host_workspace + at.b;
        // The offset is added before the cast, so at.info counts elements of T, not of I: with T =
        // double, an offset of 10 is byte 80. The place must also be aligned for I.
        I* w_info = reinterpret_cast<I*>(host_workspace + at.info);
        // Both uploads wait for deps but not for each other. A goes up as the full n x n square,
        // though the solve reads just the triangle uplo names; only the n x nrhs solution and the
        // status are handed over for the way back.
        return solve::host_copy_result(
            queue,
            {usm::copy(queue, n, n, a, lda, host_workspace, w_lda, deps),
             usm::copy(queue, n, nrhs, static_cast<const T*>(b), ldb, w_b, w_ldb, deps)},
            [&] {
              // The solve sees nothing but the block: w_lda and w_ldb replace lda and ldb, and the
              // status lands in w_info, not in the caller's info.
              host::trtrs(&uplo, &trans, &diag, &n, &nrhs, host::host_ptr(static_cast<const T*>(host_workspace)),
                          &w_lda, host::host_ptr(w_b), &w_ldb, w_info, 1, 1, 1);
            },
            n, nrhs, static_cast<const T*>(w_b), w_ldb, b, ldb, static_cast<const I*>(w_info), info);
      });
}

// Makes the plan for USM memory from the queue and n alone; nrhs has no part in it. The plan is a
// temporary that lives until the call returns, so work that runs later must not refer to it.
template <typename T, typename I, typename R>
sycl::event trtrs(sycl::queue& queue, char uplo, char trans, char diag, I n, I nrhs, const T* a, I lda, T* b, I ldb,
                  I* info, T* host_workspace, I host_workspace_size, const std::vector<sycl::event>& deps) {
  return trtrs<T, I, R>(solve_plan(queue, n, memory::usm), queue, uplo, trans, diag, n, nrhs, a, lda, b, ldb, info,
                        host_workspace, host_workspace_size, deps);
}

}  // namespace usm

namespace buf {

// Solves in the buffers' own memory, without a compact copy.
template <typename T, typename I, typename R>
void trtrs_ro(sycl::queue& queue, char uplo, char trans, char diag, I n, I nrhs, const sycl::buffer<T, 1>& a,
              I a_offset, I lda, sycl::buffer<T, 1>& b, I b_offset, I ldb, sycl::buffer<I, 1>& info, I info_offset,
              T* host_workspace, I host_workspace_size) {
  // The lambda's parameters pair by position with the host_at operands: A, B, info. It adds no
  // offsets itself, so they have to be applied through host_at.
  run_host_task(
      queue,
      [=](const T* pa, T* pb, I* pinfo) {
        host::trtrs(&uplo, &trans, &diag, &n, &nrhs, host::host_ptr(pa), &lda, host::host_ptr(pb), &ldb, pinfo, 1, 1,
                    1);
      },
      host_at(a, a_offset), host_at(b, b_offset), host_at(info, info_offset));
}

template <typename T, typename I, typename R>
void trtrs(const solve_plan& plan, sycl::queue& queue, char uplo, char trans, char diag, I n, I nrhs,
           const sycl::buffer<T, 1>& a, I a_offset, I lda, sycl::buffer<T, 1>& b, I b_offset, I ldb,
           sycl::buffer<I, 1>& info, I info_offset, T* host_workspace, I host_workspace_size) {
  // Buffers know two roads; each case returns, so leaving the switch means the plan chose another.
  switch (plan.way) {
    case road::host_task:
      trtrs_ro<T, I, R>(queue, uplo, trans, diag, n, nrhs, a, a_offset, lda, b, b_offset, ldb, info, info_offset,
                        host_workspace, host_workspace_size);
      return;
    case road::reference:
      // The dependency list is empty because SYCL orders buffer work through its accessors; for
      // the same reason the returned event is dropped.
      solve::trtrs_device<T>(plan, queue, uplo, trans, diag, n, nrhs, operand(a, a_offset), lda, operand(b, b_offset),
                             ldb, operand(info, info_offset), {});
      return;
    case road::host_copy:
    case road::optimized:
      break;
  }
  unplanned_road("trtrs");
}

// A plan made for memory::buf has to name host_task or reference, the two roads the dispatcher
// above serves.
template <typename T, typename I, typename R>
void trtrs(sycl::queue& queue, char uplo, char trans, char diag, I n, I nrhs, const sycl::buffer<T, 1>& a, I a_offset,
           I lda, sycl::buffer<T, 1>& b, I b_offset, I ldb, sycl::buffer<I, 1>& info, I info_offset, T* host_workspace,
           I host_workspace_size) {
  trtrs<T, I, R>(solve_plan(queue, n, memory::buf), queue, uplo, trans, diag, n, nrhs, a, a_offset, lda, b, b_offset,
                 ldb, info, info_offset, host_workspace, host_workspace_size);
}

}  // namespace buf

// Explicit instantiations of each layer, its parameter list written out once in the layer's macro:
// X is empty in the per-type files and `extern` below.
#define QORV_TRTRS_USM_LAYERS(X, T, R)                                                                                \
  X template sycl::event usm::trtrs<T, long, R>(const solve_plan& plan, sycl::queue& queue, char uplo, char trans,    \
                                                char diag, long n, long nrhs, const T* a, long lda, T* b, long ldb,   \
                                                long* info, T* host_workspace, long host_workspace_size,              \
                                                const std::vector<sycl::event>& deps);                                \
  X template sycl::event usm::trtrs<T, long, R>(                                                                      \
      sycl::queue& queue, char uplo, char trans, char diag, long n, long nrhs, const T* a, long lda, T* b, long ldb,  \
      long* info, T* host_workspace, long host_workspace_size, const std::vector<sycl::event>& deps);
#define QORV_TRTRS_BUF_LAYERS(X, T, R)                                                                                 \
  X template void buf::trtrs<T, long, R>(const solve_plan& plan, sycl::queue& queue, char uplo, char trans, char diag, \
                                         long n, long nrhs, const sycl::buffer<T, 1>& a, long a_offset, long lda,      \
                                         sycl::buffer<T, 1>& b, long b_offset, long ldb, sycl::buffer<long, 1>& info,  \
                                         long info_offset, T* host_workspace, long host_workspace_size);               \
  X template void buf::trtrs<T, long, R>(sycl::queue& queue, char uplo, char trans, char diag, long n, long nrhs,      \
                                         const sycl::buffer<T, 1>& a, long a_offset, long lda, sycl::buffer<T, 1>& b,  \
                                         long b_offset, long ldb, sycl::buffer<long, 1>& info, long info_offset,       \
                                         T* host_workspace, long host_workspace_size);                                 \
  X template void buf::trtrs_ro<T, long, R>(                                                                           \
      sycl::queue& queue, char uplo, char trans, char diag, long n, long nrhs, const sycl::buffer<T, 1>& a,            \
      long a_offset, long lda, sycl::buffer<T, 1>& b, long b_offset, long ldb, sycl::buffer<long, 1>& info,            \
      long info_offset, T* host_workspace, long host_workspace_size);
// With X empty these expand to instantiation definitions, which emit the code. They stay defined
// past the end of the header because the per-type files expand them after including it.
#define QORV_TRTRS_USM_INT(T, R, p) QORV_TRTRS_USM_LAYERS(, T, R)
#define QORV_TRTRS_BUF_INT(T, R, p) QORV_TRTRS_BUF_LAYERS(, T, R)
// With X = extern the same lists become declarations, which keep an including file from
// instantiating the bodies implicitly; the per-type files supply them to the linker. Such a file
// sees the declaration first and its own definition after it, an order C++ allows.
#define QORV_TRTRS_EXTERN(T, R, p) QORV_TRTRS_USM_LAYERS(extern, T, R) QORV_TRTRS_BUF_LAYERS(extern, T, R)
QORV_INSTANTIATE(QORV_TRTRS_EXTERN)
#undef QORV_TRTRS_EXTERN

}  // namespace tavrin::qorv::lapack::internal
