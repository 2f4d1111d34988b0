// The array parameter of an exported internal entry in either memory model (a buffer by reference, or a
// USM pointer), for the definitions of the entries that <tavrin/qorv/lapack/internal_blas.hpp> and
// <tavrin/qorv/lapack/internal_kernels.hpp> declare: internal/blas/ and internal/opencl_sycl/. The public
// headers spell each overload out; these name the model a definition macro is instantiated for.
#pragma once

#include <sycl/sycl.hpp>

#define QORV_LAPACK_INTERNAL_BUF(T) sycl::buffer<T, 1>&
#define QORV_LAPACK_INTERNAL_USM(T) T*
