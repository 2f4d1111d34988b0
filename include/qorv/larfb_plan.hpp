// The blocks a block reflector application works on, as both larfb drivers (on OpenCL buffers and on
// SYCL queues) chain them: W := C1^H (left) or C1 (right), W := W V1, W += C2^H V2 (or C2 V2),
// W := W op(T), C2 -= V2 W^H (or W V2^H), W := W V1^H, C1 -= W^H (or W), with the roles of the blocks
// swapped for a backward block.
#pragma once

#include <cstdint>

#include <qorv_blas_enums.h>
#include <tavrin/qorv/lapack/internal_cl.h>

namespace tavrin::qorv::lapack::internal {

struct larfb_plan {
  bool left, more;       // more: C has rows (left) or columns (right) beyond the k x k block
  std::int64_t rows;     // rows of W
  QORV_TRANSPOSE t_op;   // of the product with T
  QORV_UPLO v_tri, t_tri;
  // Byte offsets: V1 forward (V2 backward), the rest of V, and the matching blocks of C.
  std::int64_t v_k, v_rest, c_k, c_rest;
};

// Every option reads as the host routine's letter for it reads, so that the drivers and the host
// variants agree on every value: backward only for 122, right only for 142, H^H for 112 and 113.
// H C = C - V (W T^H)^H with W = C^H V; C H = C - (W T) V^H with W = C V; H^H swaps T and T^H. On the
// right the host routine hands trans to its triangular product as it stands, so a complex 112 takes T
// plainly transposed there; the drivers do the same. es is the element size.
inline larfb_plan plan_larfb(QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct, std::int64_t m,
                             std::int64_t n, std::int64_t k, std::int64_t es, std::int64_t v_off, std::int64_t c_off,
                             std::int64_t ldc) {
  const bool forward = direct != QORV_BACKWARD, left = side != QORV_RIGHT;
  const bool conjugate = trans == QORV_TRANS || trans == QORV_CONJTRANS;
  const std::int64_t mk = m - k, nk = n - k;
  larfb_plan p;
  p.left = left;
  p.more = left ? mk > 0 : nk > 0;
  p.rows = left ? n : m;
  p.t_op = left ? (conjugate ? QORV_NOTRANS : QORV_CONJTRANS) : (conjugate ? trans : QORV_NOTRANS);
  p.v_tri = forward ? QORV_LOWER : QORV_UPPER;
  p.t_tri = forward ? QORV_UPPER : QORV_LOWER;
  p.v_k = forward ? v_off : v_off + (left ? mk : nk) * es;
  p.v_rest = forward ? v_off + k * es : v_off;
  p.c_k = forward ? c_off : c_off + (left ? mk * es : nk * ldc * es);
  p.c_rest = forward ? c_off + (left ? k * es : k * ldc * es) : c_off;
  return p;
}

}  // namespace tavrin::qorv::lapack::internal
