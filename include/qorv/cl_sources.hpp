// The OpenCL C sources the library carries: for each kernel and precision the text (one line: the
// precision's prelude of helpers, then the kernel), its kernel name and its build options. The
// same records serve every caller that hands a kernel to the GPU BLAS library's kernel service.
#pragma once

#include <string>

#include <qorv/export.hpp>

namespace tavrin::qorv::lapack::internal::opencl {

struct cl_source {
  std::string text;
  std::string name;     // the precision letter and the kernel function's name, e.g. "dgeqr2_cl"
  std::string options;  // the build options, exactly as handed to the kernel service
};

enum class fp_kernel {
  geqr2,
  lacpy_all,
  lacpy_batch_strided,
  larft,
  laset,
  laswp_batch_strided,
  laswp_batch_strided_opt,  // same kernel name, the sub-group text
  laxpy,
  laxpy_trans,
  set_fp,
  set_identity_batch_strided,
  trans
};
enum class int_kernel { ilp64_to_lp64, lp64_to_ilp64, set_integer, set_range };

// p is 's', 'd', 'c' or 'z'.
QORV_EXPORT const cl_source& source(char p, fp_kernel k);
QORV_EXPORT const cl_source& source(int_kernel k);

}  // namespace tavrin::qorv::lapack::internal::opencl
