// Least squares (gels and the strided gels_batch) in the ucf layer: the layers' declarations and
// the extern instances of the fronts. Definitions: ucf/gels/gels.hpp and ucf/gels/batch.hpp; the
// per-type files ucf/gels/instances/<p>gels.cpp instantiate the fronts for both memory models
// (QORV_GELS, QORV_GELS_BATCH), so that the grouped gels_batch and the tests compile none of them
// again.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plans/gels.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <tavrin/qorv/types.hpp>

// The layer signatures. The names resolve inside tavrin::qorv::lapack::ucf (M is a ucf::api). The
// dispatchers answer the scratchpad need in `lwork` / `scratchpad_size` when `query` is set and
// touch nothing else.

namespace tavrin::qorv::lapack::ucf {

// Scratchpad of one solve on this queue's device (the first builds the plan, the second takes its
// caller's). `mode` picks the checks: as the public query ("gels_scratchpad_size"), as the routine
// ("gels"), or none.
template <typename T>
std::int64_t gels_scratchpad_size(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                                  std::int64_t nrhs, std::int64_t lda, std::int64_t ldb, param_check mode);
template <typename T>
std::int64_t gels_scratchpad_size(const internal::gels_plan& plan, sycl::queue& queue, transpose trans, std::int64_t m,
                                  std::int64_t n, std::int64_t nrhs, std::int64_t lda, std::int64_t ldb,
                                  param_check mode);

// The front of both memory models: checks, scratchpad need, verbose timing and line, dispatch; on a
// plan of its own, or on one its caller has built for the queue (a batch, for all of its problems).
template <typename T, api M>
sycl::event gels(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs, mem<T, M, 2> a,
                 std::int64_t lda, mem<T, M, 2> b, std::int64_t ldb, mem<T, M, 1> scratchpad,
                 std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);
template <typename T, api M>
sycl::event gels(const internal::gels_plan& plan, sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                 std::int64_t nrhs, mem<T, M, 2> a, std::int64_t lda, mem<T, M, 2> b, std::int64_t ldb,
                 mem<T, M, 1> scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);

// The device decision on the front's plan (the device algorithm on a GPU, the host LAPACK
// elsewhere); finished when it returns.
template <typename T, api M>
sycl::event gels_dispatch(const internal::gels_plan& plan, sycl::queue& queue, transpose trans, std::int64_t m,
                          std::int64_t n, std::int64_t nrhs, mem<T, M, 2> a, std::int64_t lda, mem<T, M, 2> b,
                          std::int64_t ldb, mem<T, M, 1> scratchpad, std::int64_t& lwork, bool query,
                          const std::vector<sycl::event>& deps);

// The QR-based device algorithm (m >= n).
template <typename T, api M>
sycl::event gels_default(const internal::gels_plan& plan, sycl::queue queue, transpose trans, std::int64_t m,
                         std::int64_t n, std::int64_t nrhs, mem<T, M, 2> a, std::int64_t lda, mem<T, M, 2> b,
                         std::int64_t ldb, mem<T, M, 1> scratchpad, std::int64_t& lwork, bool query,
                         const std::vector<sycl::event>& deps);

// Scratchpad of a strided batch; `mode` as for gels_scratchpad_size ("gels_batch_scratchpad_size",
// "gels_batch").
template <typename T>
std::int64_t gels_batch_scratchpad_size(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                                        std::int64_t nrhs, std::int64_t lda, std::int64_t stride_a, std::int64_t ldb,
                                        std::int64_t stride_b, std::int64_t batchsize, param_check mode);
// The same on its caller's plan.
template <typename T>
std::int64_t gels_batch_scratchpad_size(const internal::gels_batch_plan& plan, sycl::queue& queue, transpose trans,
                                        std::int64_t m, std::int64_t n, std::int64_t nrhs, std::int64_t lda,
                                        std::int64_t stride_a, std::int64_t ldb, std::int64_t stride_b,
                                        std::int64_t batchsize, param_check mode);

// The strided front of both memory models (GPU only): checks, scratchpad, verbose frame, dispatch; on a plan of its
// own, or on its caller's.
template <typename T, api M>
sycl::event gels_batch_strided(sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n, std::int64_t nrhs,
                               mem<T, M, 1> a, std::int64_t lda, std::int64_t stride_a, mem<T, M, 1> b,
                               std::int64_t ldb, std::int64_t stride_b, std::int64_t batchsize, mem<T, M, 1> scratchpad,
                               std::int64_t scratchpad_size, const std::vector<sycl::event>& deps);
template <typename T, api M>
sycl::event gels_batch_strided(const internal::gels_batch_plan& plan, sycl::queue& queue, transpose trans, std::int64_t m,
                               std::int64_t n, std::int64_t nrhs, mem<T, M, 1> a, std::int64_t lda,
                               std::int64_t stride_a, mem<T, M, 1> b, std::int64_t ldb, std::int64_t stride_b,
                               std::int64_t batchsize, mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                               const std::vector<sycl::event>& deps);

// The strided dispatcher on its front's plan: the sub-group kernels for the small shapes, else gels on
// each problem.
template <typename T, api M>
sycl::event gels_batch_strided_dispatch(const internal::gels_batch_plan& plan, sycl::queue& queue, transpose trans, std::int64_t m, std::int64_t n,
                                        std::int64_t nrhs, mem<T, M, 1> a, std::int64_t lda, std::int64_t stride_a,
                                        mem<T, M, 1> b, std::int64_t ldb, std::int64_t stride_b, std::int64_t batchsize,
                                        mem<T, M, 1> scratchpad, std::int64_t& scratchpad_size, bool query,
                                        const std::vector<sycl::event>& deps);

}  // namespace tavrin::qorv::lapack::ucf

// The layers of one element type and memory model, and the queries; X is `extern` for the extern
// instances below and empty in the per-type files.
#define QORV_GELS_MODEL(X, T, M)                                                                                       \
  X template sycl::event gels<T, M>(sycl::queue&, transpose, std::int64_t, std::int64_t, std::int64_t, mem<T, M, 2>,   \
                                    std::int64_t, mem<T, M, 2>, std::int64_t, mem<T, M, 1>, std::int64_t,              \
                                    const std::vector<sycl::event>&);                                                  \
  X template sycl::event gels<T, M>(const internal::gels_plan&, sycl::queue&, transpose, std::int64_t, std::int64_t,   \
                                    std::int64_t, mem<T, M, 2>, std::int64_t, mem<T, M, 2>, std::int64_t,              \
                                    mem<T, M, 1>, std::int64_t, const std::vector<sycl::event>&);                      \
  X template sycl::event gels_dispatch<T, M>(                                                                          \
      const internal::gels_plan&, sycl::queue&, transpose, std::int64_t, std::int64_t, std::int64_t, mem<T, M, 2>,     \
      std::int64_t, mem<T, M, 2>, std::int64_t, mem<T, M, 1>, std::int64_t&, bool, const std::vector<sycl::event>&);   \
  X template sycl::event gels_default<T, M>(                                                                           \
      const internal::gels_plan&, sycl::queue, transpose, std::int64_t, std::int64_t, std::int64_t, mem<T, M, 2>,      \
      std::int64_t, mem<T, M, 2>, std::int64_t, mem<T, M, 1>, std::int64_t&, bool, const std::vector<sycl::event>&);   \
  X template sycl::event gels_batch_strided<T, M>(sycl::queue&, transpose, std::int64_t, std::int64_t, std::int64_t,   \
                                                  mem<T, M, 1>, std::int64_t, std::int64_t, mem<T, M, 1>,              \
                                                  std::int64_t, std::int64_t, std::int64_t, mem<T, M, 1>,              \
                                                  std::int64_t, const std::vector<sycl::event>&);                      \
  X template sycl::event gels_batch_strided<T, M>(const internal::gels_batch_plan&, sycl::queue&, transpose, std::int64_t,   \
                                                  std::int64_t, std::int64_t, mem<T, M, 1>, std::int64_t,              \
                                                  std::int64_t, mem<T, M, 1>, std::int64_t, std::int64_t,              \
                                                  std::int64_t, mem<T, M, 1>, std::int64_t,                            \
                                                  const std::vector<sycl::event>&);                                    \
  X template sycl::event gels_batch_strided_dispatch<T, M>(                                                            \
      const internal::gels_batch_plan&, sycl::queue&, transpose, std::int64_t, std::int64_t, std::int64_t, mem<T, M, 1>,     \
      std::int64_t, std::int64_t, mem<T, M, 1>, std::int64_t, std::int64_t, std::int64_t, mem<T, M, 1>, std::int64_t&, \
      bool, const std::vector<sycl::event>&);
#define QORV_GELS_LAYERS(X, T)                                                                                       \
  namespace tavrin::qorv::lapack::ucf {                                                                              \
  QORV_GELS_MODEL(X, T, api::usm)                                                                                    \
  QORV_GELS_MODEL(X, T, api::buffer)                                                                                 \
  X template std::int64_t gels_scratchpad_size<T>(sycl::queue&, transpose, std::int64_t, std::int64_t, std::int64_t, \
                                                  std::int64_t, std::int64_t, param_check);                          \
  X template std::int64_t gels_scratchpad_size<T>(const internal::gels_plan&, sycl::queue&, transpose, std::int64_t, \
                                                  std::int64_t, std::int64_t, std::int64_t, std::int64_t,            \
                                                  param_check);                                                      \
  X template std::int64_t gels_batch_scratchpad_size<T>(sycl::queue&, transpose, std::int64_t, std::int64_t,         \
                                                        std::int64_t, std::int64_t, std::int64_t, std::int64_t,      \
                                                        std::int64_t, std::int64_t, param_check);                    \
  X template std::int64_t gels_batch_scratchpad_size<T>(const internal::gels_batch_plan&, sycl::queue&, transpose,         \
                                                        std::int64_t, std::int64_t, std::int64_t, std::int64_t,      \
                                                        std::int64_t, std::int64_t, std::int64_t, std::int64_t,      \
                                                        param_check);                                                \
  }
#define QORV_GELS_EXTERN(T, R, p) QORV_GELS_LAYERS(extern, T)
QORV_INSTANTIATE(QORV_GELS_EXTERN)
#undef QORV_GELS_EXTERN
