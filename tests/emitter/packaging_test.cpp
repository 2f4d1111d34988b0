// Program binaries for the OpenCL runtime: the checksum, the patching of a driver binary, the dummy
// kernel's text, and the two routes with their process-wide memory, driven through the library's own
// OpenCL entry points with doubles in place of the runtime.
#include <qorv/emitter/opencl_generator.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vemit = tavrin::qorv::vemit;
namespace zpack = tavrin::qorv::vemit::zpack;
using vemit::DataType;
using vemit::ExternalArgumentType;

namespace {

TEST(DriverBinary, Checksum) {
  EXPECT_EQ(zpack::zuk_hash(nullptr, 0), 0xB5C0FBCFu);
  EXPECT_EQ(zpack::zuk_hash(reinterpret_cast<const unsigned char*>("abc"), 3), 0x0891B40Au);
  EXPECT_EQ(zpack::zuk_hash(reinterpret_cast<const unsigned char*>("abcd"), 4), 0x89C07BABu);
}

void put(std::vector<unsigned char>& b, size_t at, uint64_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) b[at + k] = static_cast<unsigned char>(v >> (8 * k));
}
uint64_t get(std::vector<unsigned char> const& b, size_t at, int bytes) {
  uint64_t v = 0;
  for (int k = 0; k < bytes; ++k) v |= uint64_t(b[at + k]) << (8 * k);
  return v;
}

// A driver binary: ELF header, three section headers, the kernel section (header, 16-byte name,
// `code` bytes of code, trailing blocks of 8 and 4 bytes) and one section after it.
constexpr size_t kernel_at = 256, name_bytes = 16, trailing = 12;
std::vector<unsigned char> driver_binary(size_t code, uint32_t sectionBytes = 0) {
  const size_t kernelBytes = 68 + name_bytes + code + trailing, after = kernel_at + kernelBytes;
  std::vector<unsigned char> b(after + 32, 0);
  std::memcpy(b.data(),
              "\x7F"
              "ELF",
              4);
  put(b, 40, 64, 8);
  put(b, 60, 3, 2);
  put(b, 64 + 64 + 4, 0xFF000005, 4);
  put(b, 64 + 64 + 24, kernel_at, 8);
  put(b, 64 + 64 + 32, sectionBytes ? sectionBytes : kernelBytes, 8);
  put(b, 64 + 128 + 4, 1, 4);
  put(b, 64 + 128 + 24, after, 8);
  put(b, 64 + 128 + 32, 32, 8);
  put(b, kernel_at, 0x4B504C58, 4);
  put(b, kernel_at + 16, 1, 4);
  put(b, kernel_at + 40, name_bytes, 4);
  put(b, kernel_at + 44, 8, 4);
  put(b, kernel_at + 48, code, 4);
  put(b, kernel_at + 52, 4, 4);
  for (size_t k = kernel_at + 68; k < after + 32; ++k) b[k] = static_cast<unsigned char>(k * 7);
  put(b, kernel_at + 28, zpack::zuk_hash(b.data() + kernel_at + 68, name_bytes + code + trailing), 4);
  return b;
}

TEST(DriverBinary, CodeBlockReplaced) {
  const auto B = driver_binary(512);
  const std::vector<unsigned char> code(100, 0xAB);
  const auto R = zpack::patch(B, code);
  ASSERT_EQ(R.size(), B.size() - 256);
  const size_t codeAt = kernel_at + 68 + name_bytes;
  EXPECT_EQ(get(R, kernel_at + 48, 4), 256u);
  EXPECT_EQ(get(R, kernel_at + 64, 4), 100u);
  EXPECT_TRUE(std::equal(code.begin(), code.end(), R.begin() + codeAt));
  for (size_t k = codeAt + 100; k < codeAt + 256; ++k) EXPECT_EQ(R[k], 0) << k;
  EXPECT_TRUE(std::equal(B.begin() + long(codeAt + 512), B.end(), R.begin() + long(codeAt + 256)));
  EXPECT_EQ(get(R, kernel_at + 28, 4),
            zpack::zuk_hash(R.data() + kernel_at + 68, name_bytes + 256 + trailing));
  EXPECT_EQ(get(R, 64 + 64 + 32, 8), get(B, 64 + 64 + 32, 8) - 256);
  EXPECT_EQ(get(R, 64 + 128 + 24, 8), get(B, 64 + 128 + 24, 8) - 256);
  EXPECT_EQ(get(R, 40, 8), 64u);
  EXPECT_NO_THROW(zpack::patch(R, code));  // the result carries a valid checksum
}

TEST(DriverBinary, Refusals) {
  const std::vector<unsigned char> code(16, 1);
  EXPECT_THROW(zpack::patch(std::vector<unsigned char>(40, 0), code), zpack::bad_elf);
  EXPECT_THROW(zpack::patch(driver_binary(64, 27), code), zpack::no_binary_section);
  auto flipped = driver_binary(64);
  flipped[kernel_at + 68 + 3] ^= 1;
  EXPECT_THROW(zpack::patch(flipped, code), zpack::invalid_checksum);
  auto magic = driver_binary(64);
  magic[kernel_at] ^= 1;
  EXPECT_THROW(zpack::patch(magic, code), zpack::bad_binary_section);
  auto beyond = driver_binary(64);
  put(beyond, kernel_at + 48, 4096, 4);
  EXPECT_THROW(zpack::patch(beyond, code), zpack::bad_binary_section);
}

TEST(DummyKernel, SourceText) {
  vemit::OpenCLCodeGenerator g;
  auto& in = g.interface;
  in.kernelName = "k";
  in.simd = 1;
  in.localIDDimensions = 1;
  in.needsLocalSize = true;
  in.barrierCount = 2;
  in.slmSize = 64;
  in.walkOrder = {0, 1, -1};
  in.newArgument("A", DataType::uq, ExternalArgumentType::GlobalPointer);
  in.newArgument("n", DataType::ud);
  in.newArgument("x", DataType::df);
  in.finalize();
  EXPECT_EQ(g.dummySource(),
            "#pragma OPENCL EXTENSION cl_khr_fp64 : enable\n"
            "__attribute__((drovek_reqd_workgroup_walk_order(0,1)))\n"
            "__attribute__((drovek_reqd_sub_group_size(1)))\n"
            "kernel void k(global uint *A, uint n, double x) {\n"
            "    global volatile int *____;\n"
            "    (void) ____[get_local_id(0)];\n"
            "    (void) ____[get_enqueued_local_size(0)];\n"
            "    __asm__ volatile(\"barrier\");\n"
            "    local NamedBarrier_t *bar1;\n"
            "    bar1 = named_barrier_init(1);\n"
            "    work_group_named_barrier(bar1, 0);\n"
            "    volatile local char slm[64]; slm[0]++;\n"
            "    __asm__ volatile(\"\" :: \"rw.u\"(A));\n"
            "}\n");
}

// The OpenCL runtime, as the library's entry points see it in these tests.
struct fake_runtime {
  int created = 0, released = 0;
  cl_int sourceBuild = CL_SUCCESS, binaryCreate = CL_SUCCESS, binaryBuild = CL_SUCCESS;
  std::vector<unsigned char> driver = driver_binary(512);
  char sourceProgram = 0, binaryProgram = 0;
  cl_device_id device = reinterpret_cast<cl_device_id>(0x1000);
};
fake_runtime* fake = nullptr;

cl_program CL_API_CALL fake_source(cl_context, cl_uint, const char**, const size_t*, cl_int* status) {
  fake->created++;
  *status = CL_SUCCESS;
  return reinterpret_cast<cl_program>(&fake->sourceProgram);
}
cl_program CL_API_CALL fake_binary(cl_context, cl_uint, const cl_device_id*, const size_t*,
                                   const unsigned char** b, cl_int*, cl_int* status) {
  *status = fake->binaryCreate;
  if (*status != CL_SUCCESS) return nullptr;
  EXPECT_EQ(std::memcmp(b[0],
                        "\x7F"
                        "ELF",
                        4),
            0);
  fake->created++;
  return reinterpret_cast<cl_program>(&fake->binaryProgram);
}
cl_int CL_API_CALL fake_build(cl_program p, cl_uint, const cl_device_id*, const char*,
                              void(CL_CALLBACK*)(cl_program, void*), void*) {
  return p == reinterpret_cast<cl_program>(&fake->sourceProgram) ? fake->sourceBuild : fake->binaryBuild;
}
cl_int CL_API_CALL fake_info(cl_program, cl_program_info what, size_t, void* value, size_t*) {
  switch (what) {
    case CL_PROGRAM_NUM_DEVICES:
      *static_cast<cl_uint*>(value) = 1;
      break;
    case CL_PROGRAM_DEVICES:
      *static_cast<cl_device_id*>(value) = fake->device;
      break;
    case CL_PROGRAM_BINARY_SIZES:
      *static_cast<size_t*>(value) = fake->driver.size();
      break;
    case CL_PROGRAM_BINARIES:
      std::memcpy(*static_cast<unsigned char**>(value), fake->driver.data(), fake->driver.size());
      break;
    default:
      return CL_INVALID_VALUE;
  }
  return CL_SUCCESS;
}
cl_int CL_API_CALL fake_release(cl_program) {
  fake->released++;
  return CL_SUCCESS;
}

struct swapped_runtime {
  decltype(qorv_fp_clCreateProgramWithSource) source = qorv_fp_clCreateProgramWithSource;
  decltype(qorv_fp_clCreateProgramWithBinary) binary = qorv_fp_clCreateProgramWithBinary;
  decltype(qorv_fp_clBuildProgram) build = qorv_fp_clBuildProgram;
  decltype(qorv_fp_clGetProgramInfo) info = qorv_fp_clGetProgramInfo;
  decltype(qorv_fp_clReleaseProgram) release = qorv_fp_clReleaseProgram;
  explicit swapped_runtime(fake_runtime& f) {
    fake = &f;
    qorv_fp_clCreateProgramWithSource = fake_source;
    qorv_fp_clCreateProgramWithBinary = fake_binary;
    qorv_fp_clBuildProgram = fake_build;
    qorv_fp_clGetProgramInfo = fake_info;
    qorv_fp_clReleaseProgram = fake_release;
  }
  ~swapped_runtime() {
    qorv_fp_clCreateProgramWithSource = source;
    qorv_fp_clCreateProgramWithBinary = binary;
    qorv_fp_clBuildProgram = build;
    qorv_fp_clGetProgramInfo = info;
    qorv_fp_clReleaseProgram = release;
    fake = nullptr;
  }
};

std::vector<unsigned char> package(fake_runtime const& f, bool finalize = true) {
  vemit::OpenCLCodeGenerator g;
  g.interface.kernelName = "k";
  g.interface.newArgument("n", DataType::ud);
  if (finalize) g.interface.finalize();
  g.mov(vemit::InstructionModifier::exec(1), vemit::GRF(9).ud(0), vemit::Immediate::ud(7));
  return g.getBinary(reinterpret_cast<cl_context>(0x2000), f.device, "-cl-std=CL2.0");
}

// The route memory is process-wide, so the routes are followed in one sequence.
TEST(ProgramBinaries, RoutesAndTheirMemory) {
  ASSERT_EQ(qorv_cl_load_lib(), 0);
  fake_runtime f;
  swapped_runtime swap(f);
  auto& hint = vemit::detail::tryKvbinFirst();
  auto& verified = vemit::detail::verifiedKvbin();
  ASSERT_FALSE(hint.load());
  ASSERT_FALSE(verified.load());

  // The dummy route works: the driver's binary with the code spliced in.
  auto binary = package(f);
  EXPECT_EQ(binary.size(), f.driver.size() - 256);
  EXPECT_EQ(get(binary, kernel_at + 64, 4), 16u);
  EXPECT_EQ(f.created, 1);
  EXPECT_EQ(f.released, 1);
  EXPECT_FALSE(hint.load());

  // Its build fails: the program is released all the same, and the image route is taken and verified.
  f.sourceBuild = CL_BUILD_PROGRAM_FAILURE;
  binary = package(f);
  EXPECT_EQ(f.created, 3);
  EXPECT_EQ(f.released, 3);
  EXPECT_TRUE(hint.load());
  EXPECT_TRUE(verified.load());
  ASSERT_GE(binary.size(), 64u);
  EXPECT_EQ(get(binary, 18, 2), 205u);

  // Verified: the image without any program built.
  binary = package(f);
  EXPECT_EQ(f.created, 3);
  EXPECT_EQ(get(binary, 18, 2), 205u);

  // An unfinished interface fails on both routes; the image route's refusal reaches the caller.
  EXPECT_THROW(package(f, false), vemit::interface_not_finalized);

  // A driver binary the patching refuses only switches the route.
  hint.store(false);
  verified.store(false);
  f.sourceBuild = CL_SUCCESS;
  f.driver = driver_binary(64, 27);
  f.binaryCreate = CL_INVALID_BINARY;
  EXPECT_TRUE(package(f).empty());
  EXPECT_FALSE(hint.load());
  EXPECT_EQ(f.created, f.released);
  hint.store(false);
}

}  // namespace
