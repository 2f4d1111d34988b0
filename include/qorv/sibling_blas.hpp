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

// Turns an element type into a direct call of the matching precision-named BLAS function, so that
// templated callers never spell the letter themselves. The forwarders keep no state: they hand
// their arguments on unchanged and return the event the BLAS call gives back. cl_sibling below
// does the same job with function pointers in place of forwarders, and sibling_trxm adds a
// compile-time choice between two of the forwarders. This primary template is declared but not
// defined, so an element type without a specialization stops the build instead of reaching a wrong
// routine.
template <typename T>
struct sibling;

// rank_k is syrk for the real types and herk for the complex ones; symmetric_mm symm or hemm,
// rank_2k syr2k or her2k.
template <>
struct sibling<float> {
  // The target is named in a direct call, so its overloads are resolved from the forwarded
  // arguments and its default arguments still apply. Args must be deducible, though: a bare braced
  // list such as {} for a dependency vector does not compile here, and the caller has to name the
  // type.
  template <typename... Args>
  static sycl::event gemm(Args&&... args) {
    return ::tavrin::qorv::gpu::sgemm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event gemm_batch(Args&&... args) {
    return ::tavrin::qorv::gpu::sgemm_batch_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event trsm(Args&&... args) {
    return ::tavrin::qorv::gpu::strsm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event trmm(Args&&... args) {
    return ::tavrin::qorv::gpu::strmm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event trsm_batch(Args&&... args) {
    return ::tavrin::qorv::gpu::strsm_batch_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event omatcopy_batch(Args&&... args) {
    return ::tavrin::qorv::gpu::somatcopy_batch_sycl(std::forward<Args>(args)...);
  }
  // Under this name only the two real specializations have a member; the complex ones offer hemm
  // instead. Code written for all four types has to go through symmetric_mm, which for float
  // reaches the same function as this one.
  template <typename... Args>
  static sycl::event symm(Args&&... args) {
    return ::tavrin::qorv::gpu::ssymm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event syr2k(Args&&... args) {
    return ::tavrin::qorv::gpu::ssyr2k_sycl(std::forward<Args>(args)...);
  }
  // The generic name hides a difference in scalars: herk takes a real alpha and beta even for
  // complex matrices, while syrk takes them in the element type. A caller templated on T should
  // therefore pass both as the real type of T, which for float is float itself.
  template <typename... Args>
  static sycl::event rank_k(Args&&... args) {
    return ::tavrin::qorv::gpu::ssyrk_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event symmetric_mm(Args&&... args) {
    return ::tavrin::qorv::gpu::ssymm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event rank_2k(Args&&... args) {
    return ::tavrin::qorv::gpu::ssyr2k_sycl(std::forward<Args>(args)...);
  }
};
// Has the same member names as the float specialization. A name that generic code uses must exist
// in all four specializations, or that code stops compiling for the type that lacks it.
template <>
struct sibling<double> {
  template <typename... Args>
  static sycl::event gemm(Args&&... args) {
    return ::tavrin::qorv::gpu::dgemm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event gemm_batch(Args&&... args) {
    return ::tavrin::qorv::gpu::dgemm_batch_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event trsm(Args&&... args) {
    return ::tavrin::qorv::gpu::dtrsm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event trmm(Args&&... args) {
    return ::tavrin::qorv::gpu::dtrmm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event trsm_batch(Args&&... args) {
    return ::tavrin::qorv::gpu::dtrsm_batch_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event omatcopy_batch(Args&&... args) {
    return ::tavrin::qorv::gpu::domatcopy_batch_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event symm(Args&&... args) {
    return ::tavrin::qorv::gpu::dsymm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event syr2k(Args&&... args) {
    return ::tavrin::qorv::gpu::dsyr2k_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event rank_k(Args&&... args) {
    return ::tavrin::qorv::gpu::dsyrk_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event symmetric_mm(Args&&... args) {
    return ::tavrin::qorv::gpu::dsymm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event rank_2k(Args&&... args) {
    return ::tavrin::qorv::gpu::dsyr2k_sycl(std::forward<Args>(args)...);
  }
};
// Has no symm or syr2k, so a caller that asks for the unconjugated symmetric operation on a
// complex type gets a compile error, not a Hermitian result.
template <>
struct sibling<std::complex<float>> {
  template <typename... Args>
  static sycl::event gemm(Args&&... args) {
    return ::tavrin::qorv::gpu::cgemm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event gemm_batch(Args&&... args) {
    return ::tavrin::qorv::gpu::cgemm_batch_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event trsm(Args&&... args) {
    return ::tavrin::qorv::gpu::ctrsm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event trmm(Args&&... args) {
    return ::tavrin::qorv::gpu::ctrmm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event trsm_batch(Args&&... args) {
    return ::tavrin::qorv::gpu::ctrsm_batch_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event omatcopy_batch(Args&&... args) {
    return ::tavrin::qorv::gpu::comatcopy_batch_sycl(std::forward<Args>(args)...);
  }
  // Differs from a symmetric product on complex data: the triangle that is not stored is taken as
  // the conjugate of the stored one.
  template <typename... Args>
  static sycl::event hemm(Args&&... args) {
    return ::tavrin::qorv::gpu::chemm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event her2k(Args&&... args) {
    return ::tavrin::qorv::gpu::cher2k_sycl(std::forward<Args>(args)...);
  }
  // The update is A * A^H or A^H * A, so the transposed form has to be requested with the
  // conjugate transpose; herk does not accept the plain transpose, which syrk does for real types.
  template <typename... Args>
  static sycl::event rank_k(Args&&... args) {
    return ::tavrin::qorv::gpu::cherk_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event symmetric_mm(Args&&... args) {
    return ::tavrin::qorv::gpu::chemm_sycl(std::forward<Args>(args)...);
  }
  // For her2k alpha is complex but beta is real, unlike rank_k, where both are real. For the real
  // types both have the element type.
  template <typename... Args>
  static sycl::event rank_2k(Args&&... args) {
    return ::tavrin::qorv::gpu::cher2k_sycl(std::forward<Args>(args)...);
  }
};
template <>
struct sibling<std::complex<double>> {
  template <typename... Args>
  static sycl::event gemm(Args&&... args) {
    return ::tavrin::qorv::gpu::zgemm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event gemm_batch(Args&&... args) {
    return ::tavrin::qorv::gpu::zgemm_batch_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event trsm(Args&&... args) {
    return ::tavrin::qorv::gpu::ztrsm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event trmm(Args&&... args) {
    return ::tavrin::qorv::gpu::ztrmm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event trsm_batch(Args&&... args) {
    return ::tavrin::qorv::gpu::ztrsm_batch_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event omatcopy_batch(Args&&... args) {
    return ::tavrin::qorv::gpu::zomatcopy_batch_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event hemm(Args&&... args) {
    return ::tavrin::qorv::gpu::zhemm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event her2k(Args&&... args) {
    return ::tavrin::qorv::gpu::zher2k_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event rank_k(Args&&... args) {
    return ::tavrin::qorv::gpu::zherk_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event symmetric_mm(Args&&... args) {
    return ::tavrin::qorv::gpu::zhemm_sycl(std::forward<Args>(args)...);
  }
  template <typename... Args>
  static sycl::event rank_2k(Args&&... args) {
    return ::tavrin::qorv::gpu::zher2k_sycl(std::forward<Args>(args)...);
  }
};

// The GPU BLAS on raw OpenCL objects (qorv_blas_cl.h) of one element type: cl_sibling<T>::gemm is
// qorv_blas_gpu_<p>gemm, and so on.
template <typename T>
struct cl_sibling;
template <>
struct cl_sibling<float> {
  // A pointer carries no default arguments, so calls through these members must supply every
  // argument. auto takes each pointer's type from the function's declaration, which lets
  // signatures differ between precisions but requires that the function is not overloaded.
  static constexpr auto gemm = &::qorv_blas_gpu_sgemm;
  static constexpr auto trmm = &::qorv_blas_gpu_strmm;
  static constexpr auto trsm = &::qorv_blas_gpu_strsm;
  static constexpr auto trsm_batch_strided = &::qorv_blas_gpu_strsm_batch_strided;
};
template <>
struct cl_sibling<double> {
  static constexpr auto gemm = &::qorv_blas_gpu_dgemm;
  static constexpr auto trmm = &::qorv_blas_gpu_dtrmm;
  static constexpr auto trsm = &::qorv_blas_gpu_dtrsm;
  static constexpr auto trsm_batch_strided = &::qorv_blas_gpu_dtrsm_batch_strided;
};
template <>
struct cl_sibling<std::complex<float>> {
  static constexpr auto gemm = &::qorv_blas_gpu_cgemm;
  static constexpr auto trmm = &::qorv_blas_gpu_ctrmm;
  static constexpr auto trsm = &::qorv_blas_gpu_ctrsm;
  static constexpr auto trsm_batch_strided = &::qorv_blas_gpu_ctrsm_batch_strided;
};
template <>
struct cl_sibling<std::complex<double>> {
  static constexpr auto gemm = &::qorv_blas_gpu_zgemm;
  static constexpr auto trmm = &::qorv_blas_gpu_ztrmm;
  static constexpr auto trsm = &::qorv_blas_gpu_ztrsm;
  static constexpr auto trsm_batch_strided = &::qorv_blas_gpu_ztrsm_batch_strided;
};

// trmm and trsm take the same arguments; Op picks one of them.
enum class triangular { multiply, solve };
// Op and T must be written out by the caller, since neither appears in the parameter list:
// sibling_trxm<triangular::solve, double>(queue, ...) ends in dtrsm_sycl, and with
// triangular::multiply in dtrmm_sycl.
template <triangular Op, typename T, typename... Args>
sycl::event sibling_trxm(Args&&... args) {
  // The branch not taken is discarded at compile time, so the arguments need to fit only the
  // chosen routine. Any Op other than multiply goes to trsm, which a new enumerator would silently
  // inherit.
  if constexpr (Op == triangular::multiply)
    return sibling<T>::trmm(std::forward<Args>(args)...);
  else
    return sibling<T>::trsm(std::forward<Args>(args)...);
}

}  // namespace tavrin::qorv::lapack::internal::adapter
