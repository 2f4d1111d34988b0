// The GPU BLAS operations of one element type under one name each, so that the device-BLAS
// adapter and the exported entries are written once for the four types: sibling<T>::gemm(...) is
// tavrin::qorv::gpu::<p>gemm_sycl(...) with p the precision letter of T (both memory models), and
// cl_sibling<T>::gemm the form on raw OpenCL objects.
#pragma once

#include <complex>
#include <cstdint>
#include <utility>

#include <qorv_blas_cl.h>
#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

namespace tavrin::qorv::lapack::internal::adapter {

template <typename T>
struct sibling;

#define QORV_BLAS_SIBLING_FORWARD(name, target)                      \
  template <typename... Args>                                        \
  static sycl::event name(Args&&... args) {                          \
    return ::tavrin::qorv::gpu::target(std::forward<Args>(args)...); \
  }
#define QORV_BLAS_SIBLING(p, T, ...)                                 \
  template <>                                                        \
  struct sibling<T> {                                                \
    QORV_BLAS_SIBLING_FORWARD(gemm, p##gemm_sycl)                    \
    QORV_BLAS_SIBLING_FORWARD(gemm_batch, p##gemm_batch_sycl)        \
    QORV_BLAS_SIBLING_FORWARD(trsm, p##trsm_sycl)                    \
    QORV_BLAS_SIBLING_FORWARD(trmm, p##trmm_sycl)                    \
    QORV_BLAS_SIBLING_FORWARD(trsm_batch, p##trsm_batch_sycl)        \
    QORV_BLAS_SIBLING_FORWARD(omatcopy_batch, p##omatcopy_batch_sycl) \
    __VA_ARGS__                                                      \
  };

// rank_k is syrk for the real types and herk for the complex ones; symmetric_mm symm or hemm,
// rank_2k syr2k or her2k.
QORV_BLAS_SIBLING(s, float,
                  QORV_BLAS_SIBLING_FORWARD(symm, ssymm_sycl) QORV_BLAS_SIBLING_FORWARD(syr2k, ssyr2k_sycl)
                      QORV_BLAS_SIBLING_FORWARD(rank_k, ssyrk_sycl)
                      QORV_BLAS_SIBLING_FORWARD(symmetric_mm, ssymm_sycl)
                      QORV_BLAS_SIBLING_FORWARD(rank_2k, ssyr2k_sycl))
QORV_BLAS_SIBLING(d, double,
                  QORV_BLAS_SIBLING_FORWARD(symm, dsymm_sycl) QORV_BLAS_SIBLING_FORWARD(syr2k, dsyr2k_sycl)
                      QORV_BLAS_SIBLING_FORWARD(rank_k, dsyrk_sycl)
                      QORV_BLAS_SIBLING_FORWARD(symmetric_mm, dsymm_sycl)
                      QORV_BLAS_SIBLING_FORWARD(rank_2k, dsyr2k_sycl))
QORV_BLAS_SIBLING(c, std::complex<float>,
                  QORV_BLAS_SIBLING_FORWARD(hemm, chemm_sycl) QORV_BLAS_SIBLING_FORWARD(her2k, cher2k_sycl)
                      QORV_BLAS_SIBLING_FORWARD(rank_k, cherk_sycl)
                      QORV_BLAS_SIBLING_FORWARD(symmetric_mm, chemm_sycl)
                      QORV_BLAS_SIBLING_FORWARD(rank_2k, cher2k_sycl))
QORV_BLAS_SIBLING(z, std::complex<double>,
                  QORV_BLAS_SIBLING_FORWARD(hemm, zhemm_sycl) QORV_BLAS_SIBLING_FORWARD(her2k, zher2k_sycl)
                      QORV_BLAS_SIBLING_FORWARD(rank_k, zherk_sycl)
                      QORV_BLAS_SIBLING_FORWARD(symmetric_mm, zhemm_sycl)
                      QORV_BLAS_SIBLING_FORWARD(rank_2k, zher2k_sycl))

#undef QORV_BLAS_SIBLING
#undef QORV_BLAS_SIBLING_FORWARD

// The GPU BLAS on raw OpenCL objects (qorv_blas_cl.h) of one element type: cl_sibling<T>::gemm is
// qorv_blas_gpu_<p>gemm, and so on.
template <typename T>
struct cl_sibling;
#define QORV_BLAS_CL_SIBLING(p, T)                                                    \
  template <>                                                                         \
  struct cl_sibling<T> {                                                              \
    static constexpr auto gemm = &::qorv_blas_gpu_##p##gemm;                          \
    static constexpr auto trmm = &::qorv_blas_gpu_##p##trmm;                          \
    static constexpr auto trsm = &::qorv_blas_gpu_##p##trsm;                          \
    static constexpr auto trsm_batch_strided = &::qorv_blas_gpu_##p##trsm_batch_strided; \
  };
QORV_BLAS_CL_SIBLING(s, float)
QORV_BLAS_CL_SIBLING(d, double)
QORV_BLAS_CL_SIBLING(c, std::complex<float>)
QORV_BLAS_CL_SIBLING(z, std::complex<double>)
#undef QORV_BLAS_CL_SIBLING

// The only arithmetic mode the library asks for.
inline constexpr ::tavrin::qorv::blas::compute_mode standard_compute_mode{0};
// The mode of every GPU BLAS call of the Cholesky, triangular-inverse and Cholesky-solve routines:
// bit 61 alone.
inline constexpr ::tavrin::qorv::blas::compute_mode bit61_compute_mode{std::uint64_t{1} << 61};

// trmm and trsm take the same arguments; Op picks one of them.
enum class triangular { multiply, solve };
template <triangular Op, typename T, typename... Args>
sycl::event sibling_trxm(Args&&... args) {
  if constexpr (Op == triangular::multiply)
    return sibling<T>::trmm(std::forward<Args>(args)...);
  else
    return sibling<T>::trsm(std::forward<Args>(args)...);
}

}  // namespace tavrin::qorv::lapack::internal::adapter
