// Generated kernels of the optimized tridiagonal and band eigen-solvers: the records that describe
// them, and the factories that generate, package and hand out a launchable kernel for a queue.
//
// The kernels exist only as machine code of the code-6 generation; a factory answers only for a queue
// whose device runs that code (the sibling library's binary-kernel service builds it), and throws or
// returns null elsewhere. Which devices run it is the data-centre plan's answer: each factory has a
// form on the plan its caller carries (the form the library's bodies call, which asks the device
// nothing), and a form without one, which builds that plan for the queue and enters the first. A factory
// generates a kernel's machine code once per device and (name, record), kept with the latest 32 generated
// kernels of the process (qorv/emitter/generated_kernels.hpp); the kernel object is made once per context
// by the sibling library's binary-kernel service, which keeps it while the context lives. Callers ask the
// factory on every launch (a lookup under a lock) instead of keeping the pointer in a static of their
// own, so that a kernel built for one context or device is never launched on a queue of another; a
// pointer stays valid while the queue's context lives. docs/EMITTER.md
// lists the kernels with their arguments and launch shapes.
#pragma once

#include <complex>
#include <cstdint>
#include <string>

#include <sycl/sycl.hpp>

#include <qorv/plans/data_centre.hpp>
#include <qorv/export.hpp>

namespace tavrin::qorv::lapack::internal::usm::opt {

// Describes one tridiagonal kernel and is its key: eight 32-bit integers, `kernel` (the kind, 0-8)
// first. The meaning of the other seven depends on the kind; the records the solvers use are below.
struct stevx_param {
  int32_t kernel;
  int32_t element[7];
  // Element i of the record, 0 being the kind.
  int32_t operator[](int i) const { return i == 0 ? kernel : element[i - 1]; }
};
static_assert(sizeof(stevx_param) == 32, "stevx_param is a 32-byte key");

// The records of the solvers, by kernel name.
namespace stevx_records {
inline constexpr stevx_param norm{0, {128, 16, 32, 16, 1, 1, 1}};
inline constexpr stevx_param ort_norm_16{1, {128, 16, 32, 16, 1, 1, 1}};
inline constexpr stevx_param ort_norm_8{1, {128, 8, 32, 16, 1, 1, 1}};
inline constexpr stevx_param ort_norm_4{1, {128, 4, 32, 16, 1, 1, 1}};
inline constexpr stevx_param sturm{2, {128, 1, 1, 1, 1, 1, 1}};
inline constexpr stevx_param sturm0{3, {128, 1, 1, 8, 1, 1, 1}};
inline constexpr stevx_param sturm1{4, {128, 1, 1, 8, 1, 1, 1}};
inline constexpr stevx_param sttwf_gamma{5, {16, 128, 1, 8, 1, 1, 1}};
inline constexpr stevx_param sttwf{5, {16, 128, 1, 8, 1, 0, 1}};
inline constexpr stevx_param sttws{6, {16, 32, 1, 8, 1, 1, 1}};
inline constexpr stevx_param stqrf{7, {16, 128, 1, 1, 1, 1, 1}};
inline constexpr stevx_param stqrs{8, {16, 128, 1, 1, 1, 1, 1}};
}  // namespace stevx_records

// Describes the band update kernel of one band orientation and is its key (28 bytes).
struct sytrd_sb2st_param {
  uint8_t upper;  // nonzero: the band is stored as its upper triangle
  uint8_t padding[3];
  int32_t mb;  // rows of z per work-item
  int32_t kd;  // half-bandwidth: reflector length, reflectors per block
  int32_t reserved0;
  int32_t reserved1;
  int32_t nv;  // reflector columns per load
  int32_t nz;  // columns of z per group of loads or stores
};
static_assert(sizeof(sytrd_sb2st_param) == 28, "sytrd_sb2st_param is a 28-byte key");
// The complex band kernel has the same record.
using hetrd_hb2st_param = sytrd_sb2st_param;

// The records of the band reductions: real {upper, 8, 64, 8, 1, 8, 4}, complex {upper, 8, kd, 1, 1, 4, 4}.
inline constexpr sytrd_sb2st_param sytrd_sb2st_record(bool upper) {
  return sytrd_sb2st_param{uint8_t(upper ? 1 : 0), {0, 0, 0}, 8, 64, 8, 1, 8, 4};
}
inline constexpr hetrd_hb2st_param hetrd_hb2st_record(bool upper, int32_t kd) {
  return hetrd_hb2st_param{uint8_t(upper ? 1 : 0), {0, 0, 0}, 8, kd, 1, 1, 4, 4};
}

// The tridiagonal kernel `name` of the kind param.kernel for the queue's context and device, generated
// on the first request of that (device, name, record) and made for a context on its first request.
// Never null: a queue whose device cannot run generated code, or a kernel the sibling library refuses,
// throws tavrin::qorv::exception ("lapack", "stevx", name); generation errors pass unchanged
// (std::invalid_argument "Wrong param.kernel", "Required SLM or alpha too big", the emitter's
// exceptions). Only T = double exists.
template <typename T>
sycl::kernel* get_stevx(const data_centre_plan& device, sycl::queue& queue, const std::string& name,
                        const stevx_param& param);
template <typename T>
sycl::kernel* get_stevx(sycl::queue& queue, const std::string& name, const stevx_param& param);

// The band update kernel "sytrd_sb2st_block_mqr_u" or "..._l" for the queue's context and device,
// generated once per orientation and device also under concurrent first calls, and made once per
// context. Null when the device cannot run generated code or the sibling library refuses the kernel;
// the caller reports that as tavrin::qorv::exception ("lapack", "sytrd_sb2st", "can't get kernel: sytrd_sb2st_block_mqr").
// Only T = double exists.
template <typename T>
sycl::kernel* get_sytrd_sb2st_block_mqr(const data_centre_plan& device, sycl::queue& queue,
                                        const sytrd_sb2st_param& param);
template <typename T>
sycl::kernel* get_sytrd_sb2st_block_mqr(sycl::queue& queue, const sytrd_sb2st_param& param);

// The complex twin, "hetrd_hb2st_block_mqr_u" or "..._l"; only T = std::complex<double> exists.
template <typename T>
sycl::kernel* get_hetrd_hb2st_block_mqr(const data_centre_plan& device, sycl::queue& queue,
                                        const hetrd_hb2st_param& param);
template <typename T>
sycl::kernel* get_hetrd_hb2st_block_mqr(sycl::queue& queue, const hetrd_hb2st_param& param);

template <>
sycl::kernel* get_stevx<double>(const data_centre_plan&, sycl::queue&, const std::string&, const stevx_param&);
template <>
QORV_EXPORT sycl::kernel* get_stevx<double>(sycl::queue&, const std::string&, const stevx_param&);
template <>
sycl::kernel* get_sytrd_sb2st_block_mqr<double>(const data_centre_plan&, sycl::queue&, const sytrd_sb2st_param&);
template <>
QORV_EXPORT sycl::kernel* get_sytrd_sb2st_block_mqr<double>(sycl::queue&, const sytrd_sb2st_param&);
template <>
sycl::kernel* get_hetrd_hb2st_block_mqr<std::complex<double>>(const data_centre_plan&, sycl::queue&,
                                                              const hetrd_hb2st_param&);
template <>
QORV_EXPORT sycl::kernel* get_hetrd_hb2st_block_mqr<std::complex<double>>(sycl::queue&, const hetrd_hb2st_param&);

namespace testing {
// Kernels generated by the factories since the process started (every miss of the device's code counts one; a new
// context that takes its device's code counts none).
QORV_EXPORT uint64_t generated_kernels();
}  // namespace testing

}  // namespace tavrin::qorv::lapack::internal::usm::opt
