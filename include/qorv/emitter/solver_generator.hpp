// The solver generator: unpivoted batched LU kernels generated at run time for the data-centre GPU,
// chosen by a parameter record and kept in the sibling library's kernel cache.
//
// A generated kernel factors one matrix per work-group (the matrix index is the work-group's z index)
// in place, A = L*U without interchanges, and writes its 64-bit info slot: 0, or the 1-based column of
// the first exactly zero pivot, whose step is skipped. Its arguments, in order: m, n (64-bit), a
// (pointer to matrix 0), lda, stride_a, batch_size (64-bit), info (pointer to slot 0).
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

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
  static constexpr int grf = 5, wgx = 6, wgy = 7, wgz = 8, alg = 9, mb = 10, nb = 11;
};
#pragma pack(pop)
static_assert(sizeof(solver_kernel_input) == 48, "the input record is 48 bytes");
static_assert(sizeof(solver_kernel_param) == 72, "the parameter record is 72 bytes");

// The starting values of words 2 to 17, which the launcher sets before the lookup.
void solver_param_defaults(solver_kernel_param& param);

// The kernel for the input, generated once per distinct parameter record and then taken from the
// cache; null when there is none to be had: the device does not answer architecture code 6, the type
// is complex (no generated kernel), or a matrix or the batch lies beyond the 32-bit offsets the kernel
// forms (every m, n, lda up to 2^15, (batch_size - 1) * stride_a + lda * n below 2^31 elements).
// Fills words 0 and 1 and the words it chooses.
sycl::kernel* solver_get_kernel(sycl::queue& queue, const solver_kernel_input& input, solver_kernel_param& param);

// The GPU ELF image of the unpivoted LU kernel for a real type code (1 double, 2 float), named `name`.
std::vector<unsigned char> solver_lu_image(std::uint32_t type, const char* name);

}  // namespace tavrin::qorv::lapack::internal
