// The solver generator: unpivoted batched LU kernels generated at run time for the data-centre GPU,
// chosen by a parameter record and kept in the sibling library's kernel cache.
//
// A generated kernel factors one matrix per work-group (the matrix index is the work-group's z index)
// in place, A = L*U without interchanges, and writes its 64-bit info slot: 0, or the 1-based column of
// the first exactly zero pivot, whose elimination step is skipped (its column stays as it is and
// nothing is subtracted from it). Its arguments, in order: m, n (64-bit), a (pointer to matrix 0),
// lda, stride_a, batch_size (64-bit), info (pointer to slot 0).
//
// The record chooses the kernel's shape: one SIMD-1 thread per matrix on the whole matrix (alg 0) or
// in square tiles of mb (alg 1), or a work-group of wgx x wgy threads that share the tiles cyclically
// (alg 2) and meet at a fence and barrier between the diagonal, panel and trailing phases of a step.
// Every shape applies the same rank-one updates to every element in the same order, so all give
// bit for bit the result of the one-column-at-a-time elimination.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plans/data_centre.hpp>
#include <qorv/export.hpp>

namespace tavrin::qorv::lapack::internal {

#pragma pack(push, 1)
// What the launcher asks for: flag 0; the type code (0 complex float, 1 double, 2 float, 3 complex
// double); the batch's shape. lda and stride_a travel along but do not choose the kernel.
struct solver_kernel_input {
  std::uint32_t flag;
  std::uint32_t type;
  std::int64_t m, n, lda, stride_a, batch_size;
};
// The eighteen 32-bit words that name a kernel: words 0 and 1 the flag and type code, then the
// generator's choices; wgx (word 6) and wgy (word 7) give the work-group's extent.
struct solver_kernel_param {
  std::uint32_t word[18];
  static constexpr int kind = 0, prec = 1, local_size = 3, barrier = 4, grf = 5, wgx = 6, wgy = 7, wgz = 8, alg = 9,
                       mb = 10, nb = 11, mrem = 12, nrem = 13, u = 14, wide = 15, block = 16, split = 17;
};
#pragma pack(pop)
static_assert(sizeof(solver_kernel_input) == 48, "the input record is 48 bytes");
static_assert(sizeof(solver_kernel_param) == 72, "the parameter record is 72 bytes");

// The starting values of words 2 to 17, which the launcher sets before the lookup.
QORV_EXPORT void solver_param_defaults(solver_kernel_param& param);

// The choice of the kernel for the input on a device of `eu_count` execution units: words 0 and 1
// copied from the input, then grf, wgx, wgy, alg, mb, nb, mrem, nrem, u, wide, block and split.
QORV_EXPORT void solver_choose_param(const solver_kernel_input& input, int eu_count, solver_kernel_param& param);

// The kernel's name: the type letter, "getrfnp_batch_strided", then wgx, wgy, wgz, mb and nb.
QORV_EXPORT std::string solver_get_kernel_name(const solver_kernel_param& param);

// The kernel for the input, its machine code generated once per device and distinct parameter record
// and kept with the latest 32 generated kernels (qorv/emitter/generated_kernels.hpp), its kernel object
// made once per context by the sibling library's binary-kernel service; null when there is none to be had: the
// device does not answer architecture code 6, or an argument is out of the kernel's range (m, n and lda below
// 2^27, stride_a and batch_size below 2^31; the kernel forms its offsets as 64-bit products). Fills the record
// as `solver_choose_param` does.
// The form on the data-centre plan its caller carries (the batched LU's, on its optimized road) asks
// the device nothing; the form without one builds that plan for the queue and enters the first.
sycl::kernel* solver_get_kernel(const data_centre_plan& device, sycl::queue& queue, const solver_kernel_input& input,
                                solver_kernel_param& param);
QORV_EXPORT sycl::kernel* solver_get_kernel(sycl::queue& queue, const solver_kernel_input& input,
                                             solver_kernel_param& param);

// The GPU ELF image of the kernel a parameter record describes, named `name`; throws
// `std::invalid_argument` for a record it cannot build (a type code past 3, mb other than 16 or 32,
// a work-group extent that is not a power of two up to 8).
QORV_EXPORT std::vector<unsigned char> solver_lu_image(const solver_kernel_param& param, const char* name);

// A kernel of four complex products of the type code's components (0 complex float, 3 complex
// double), for tests: with x = p[0] and y = p[1] it writes q[0] = x*y into a fresh destination,
// q[1] = x*y computed in place of x, q[2] = x*y computed in place of y, and q[3] = x*x in place of x.
// Its arguments: p, q (pointers).
QORV_EXPORT std::vector<unsigned char> solver_product_image(std::uint32_t type);

// Diagnostic printers of a record's choices.
QORV_EXPORT std::ostream& operator<<(std::ostream& out, const solver_kernel_param& param);

}  // namespace tavrin::qorv::lapack::internal
