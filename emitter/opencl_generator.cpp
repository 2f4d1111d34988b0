// Program binaries for the OpenCL runtime: the image route, the dummy-kernel route with the patching
// of the driver's binary, and the checksum the driver binary carries.
#include <cstring>
#include <memory>
#include <sstream>

#include <qorv/emitter/opencl_generator.hpp>

namespace tavrin::qorv::vemit {

namespace detail {
std::atomic<bool>& tryKvbinFirst() {
  static std::atomic<bool> hint{false};
  return hint;
}
std::atomic<bool>& verifiedKvbin() {
  static std::atomic<bool> verified{false};
  return verified;
}
}  // namespace detail

namespace zpack {

namespace {

void mix(uint32_t& a, uint32_t& b, uint32_t& c) {
  a -= b, a -= c, a ^= c >> 13;
  b -= c, b -= a, b ^= a << 8;
  c -= a, c -= b, c ^= b >> 13;
  a -= b, a -= c, a ^= c >> 12;
  b -= c, b -= a, b ^= a << 16;
  c -= a, c -= b, c ^= b >> 5;
  a -= b, a -= c, a ^= c >> 3;
  b -= c, b -= a, b ^= a << 10;
  c -= a, c -= b, c ^= b >> 15;
}

uint64_t get(std::vector<unsigned char> const& b, size_t at, int bytes) {
  uint64_t v = 0;
  for (int k = 0; k < bytes; ++k) v |= uint64_t(b[at + k]) << (8 * k);
  return v;
}

void put(std::vector<unsigned char>& b, size_t at, uint64_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) b[at + k] = static_cast<unsigned char>(v >> (8 * k));
}

constexpr uint32_t kernel_section = 0xFF000005u;
constexpr size_t kernel_header = 68;

}  // namespace

uint32_t zuk_hash(const unsigned char* data, unsigned long length) {
  uint32_t a = 0x428A2F98, b = 0x71374491, c = 0xB5C0FBCF;
  unsigned long k = 0;
  for (; k + 4 <= length; k += 4) {
    a ^= uint32_t(data[k]) | uint32_t(data[k + 1]) << 8 | uint32_t(data[k + 2]) << 16 |
         uint32_t(data[k + 3]) << 24;
    mix(a, b, c);
  }
  if (k < length) {
    uint32_t t = 0;
    for (; k < length; ++k) t = (t + data[k]) << 8;
    a = t;
    mix(a, b, c);
  }
  return c;
}

std::vector<unsigned char> patch(std::vector<unsigned char> const& B,
                                 std::vector<unsigned char> const& code) {
  const size_t S = B.size();
  if (S < 64 || std::memcmp(B.data(),
                            "\x7F"
                            "ELF",
                            4) != 0)
    throw bad_elf();
  const uint64_t shoff = get(B, 40, 8), shnum = get(B, 60, 2);
  if (shoff > S || shnum * 64 > S - shoff) throw bad_elf();
  uint64_t kernelIndex = shnum;
  for (uint64_t s = 0; s < shnum; ++s)
    if (get(B, shoff + 64 * s + 4, 4) == kernel_section) {
      kernelIndex = s;
      break;
    }
  if (kernelIndex == shnum || get(B, shoff + 64 * kernelIndex + 32, 8) < 28) throw no_binary_section();
  const uint64_t h = get(B, shoff + 64 * kernelIndex + 24, 8);
  if (h > S || kernel_header > S - h) throw bad_binary_section();
  if (get(B, h, 4) != 0x4B504C58u || get(B, h + 16, 4) != 1 || get(B, h + 24, 4) != 0)
    throw bad_binary_section();
  // The section header table is copied unmoved: it must lie before the kernel section.
  if (shoff + 64 * shnum > h) throw bad_elf();
  const uint64_t nameSize = get(B, h + 40, 4), codeSize = get(B, h + 48, 4);
  const uint64_t tail = get(B, h + 44, 4) + get(B, h + 52, 4) + get(B, h + 56, 4) + get(B, h + 60, 4);
  const uint64_t start = h + kernel_header, codeStart = start + nameSize, end = codeStart + codeSize + tail;
  if (end > S) throw bad_binary_section();
  if (zuk_hash(B.data() + start, end - start) != get(B, h + 28, 4)) throw invalid_checksum();
  const uint64_t N = (code.size() + 64 + 255) / 256 * 256;
  const int64_t delta = int64_t(N) - int64_t(codeSize);
  std::vector<unsigned char> R;
  R.reserve(size_t(int64_t(S) + delta));
  R.insert(R.end(), B.begin(), B.begin() + long(codeStart));
  R.insert(R.end(), code.begin(), code.end());
  R.resize(size_t(codeStart + N), 0);
  R.insert(R.end(), B.begin() + long(codeStart + codeSize), B.end());
  put(R, h + 48, N, 4);
  put(R, h + 64, code.size(), 4);
  put(R, h + 28, zuk_hash(R.data() + start, nameSize + N + tail), 4);
  const size_t sizeAt = shoff + 64 * kernelIndex + 32;
  put(R, sizeAt, uint64_t(int64_t(get(R, sizeAt, 8)) + delta), 8);
  for (uint64_t s = kernelIndex + 1; s < shnum; ++s) {
    size_t at = shoff + 64 * s + 24;
    put(R, at, uint64_t(int64_t(get(R, at, 8)) + delta), 8);
  }
  return R;
}

}  // namespace zpack

namespace {

void check(cl_int status) {
  if (status != CL_SUCCESS) throw opencl_error(status);
}

// A program released when its scope ends, whichever way it ends.
struct program_deleter {
  void operator()(_cl_program* p) const { qorv_clReleaseProgram(p); }
};
using program_holder = std::unique_ptr<_cl_program, program_deleter>;

bool has(GlobalAccessType access, GlobalAccessType bit) {
  return (static_cast<int>(access) & static_cast<int>(bit)) != 0;
}

}  // namespace

std::string OpenCLCodeGenerator::dummySource() const {
  auto const& in = interface;
  std::ostringstream s;
  if (in.usesFp16) s << "#pragma OPENCL EXTENSION cl_khr_fp16 : enable\n";
  if (in.usesFp64) s << "#pragma OPENCL EXTENSION cl_khr_fp64 : enable\n";
  auto const& rws = in.requiredWorkGroupSize;
  if (rws[0] && rws[1] && rws[2])
    s << "__attribute__((reqd_work_group_size(" << rws[0] << "," << rws[1] << "," << rws[2] << ")))\n";
  if (in.walkOrder[0] >= 0) {
    s << "__attribute__((drovek_reqd_workgroup_walk_order(" << in.walkOrder[0] << "," << in.walkOrder[1];
    if (in.walkOrder[2] >= 0) s << "," << in.walkOrder[2];
    s << ")))\n";
  }
  s << "__attribute__((drovek_reqd_sub_group_size(" << in.simd << ")))\n";
  s << "kernel void " << in.kernelName << "(";
  bool first = true;
  for (auto const& a : in.arguments()) {
    if (a.kind == ExternalArgumentType::HiddenValue) continue;
    if (!first) s << ", ";
    first = false;
    switch (a.kind) {
      case ExternalArgumentType::ByValue:
        s << opencl_name(a.type) << " " << a.name;
        break;
      case ExternalArgumentType::GlobalPointer:
        s << "global uint *" << a.name;
        break;
      default:
        s << "local uint *" << a.name;
    }
  }
  s << ") {\n    global volatile int *____;\n";
  if (in.localIDDimensions != 0) s << "    (void) ____[get_local_id(0)];\n";
  if (in.needsLocalSize) s << "    (void) ____[get_enqueued_local_size(0)];\n";
  if (in.barrierCount > 0) s << "    __asm__ volatile(\"barrier\");\n";
  for (int i = 1; i < in.barrierCount; ++i)
    s << "    local NamedBarrier_t *bar" << i << ";\n    bar" << i << " = named_barrier_init(1);\n"
      << "    work_group_named_barrier(bar" << i << ", 0);\n";
  if (in.hasDpas)
    s << "    int __builtin_VX_sub_group_idpas_s8_s8_8_1(int, int, int8) __attribute__((const));\n"
      << "    int z = __builtin_VX_sub_group_idpas_s8_s8_8_1(0, ____[0], 1);\n"
      << "    for (int i = 0; i < z; i++) (void) ____[0];\n";
  if (in.hasGlobalAtomics) s << "    atomic_inc(____);\n";
  if (in.scratchSize) s << "    volatile char scratch[" << in.scratchSize << "] = {0};\n";
  if (in.slmSize) s << "    volatile local char slm[" << in.slmSize << "]; slm[0]++;\n";
  for (auto const& a : in.arguments())
    if (a.kind == ExternalArgumentType::GlobalPointer && has(a.access, GlobalAccessType::Stateless))
      s << "    __asm__ volatile(\"\" :: \"rw.u\"(" << a.name << "));\n";
  for (auto const& a : in.arguments())
    if (a.kind == ExternalArgumentType::GlobalPointer && has(a.access, GlobalAccessType::Stateful))
      s << "    { volatile uchar __load = ((global uchar *) " << a.name << ")[get_local_id(0)];}\n";
  s << "}\n";
  return s.str();
}

std::vector<unsigned char> OpenCLCodeGenerator::dummyRoute(cl_context context, cl_device_id device,
                                                           std::string const& options,
                                                           std::vector<unsigned char> const& code) {
  std::string buildOptions = options;
  if (interface.grfCount > 128) buildOptions += " -cl-drovek-256-GRF-per-thread";
  if (!interface.isFinalized()) throw interface_not_finalized();
  const std::string text = dummySource();
  const char* strings[] = {text.c_str()};
  cl_int status = CL_SUCCESS;
  // Held from creation on, so that a failing build or query does not leak it.
  program_holder program(qorv_clCreateProgramWithSource(context, 1, strings, nullptr, &status));
  check(status);
  if (!program) throw opencl_error(0);
  check(qorv_clBuildProgram(program.get(), 1, &device, buildOptions.c_str(), nullptr, nullptr));
  cl_uint count = 0;
  check(qorv_clGetProgramInfo(program.get(), CL_PROGRAM_NUM_DEVICES, sizeof count, &count, nullptr));
  std::vector<cl_device_id> devices(count);
  check(qorv_clGetProgramInfo(program.get(), CL_PROGRAM_DEVICES, count * sizeof(cl_device_id), devices.data(),
                              nullptr));
  std::vector<size_t> sizes(count);
  check(qorv_clGetProgramInfo(program.get(), CL_PROGRAM_BINARY_SIZES, count * sizeof(size_t), sizes.data(),
                              nullptr));
  std::vector<std::vector<unsigned char>> binaries(count);
  std::vector<unsigned char*> pointers(count);
  for (cl_uint k = 0; k < count; ++k) binaries[k].resize(sizes[k]), pointers[k] = binaries[k].data();
  check(qorv_clGetProgramInfo(program.get(), CL_PROGRAM_BINARIES, count * sizeof(unsigned char*),
                              pointers.data(), nullptr));
  size_t index = count;
  for (cl_uint k = 0; k < count; ++k)
    if (devices[k] == device) index = k;
  if (index == count) throw opencl_error(0);
  program.reset();
  return zpack::patch(binaries[index], code);
}

std::vector<unsigned char> OpenCLCodeGenerator::getBinary(cl_context context, cl_device_id device,
                                                          std::string const& options) {
  const std::vector<unsigned char> code = getCode();
  auto& hint = detail::tryKvbinFirst();
  auto& verified = detail::verifiedKvbin();
  const bool kvbinFirst = hint.load();
  for (int attempt = 0; attempt < 2; ++attempt) {
    if ((attempt == 0) == kvbinFirst) {
      if (verified.load()) return ELFCodeGenerator::getBinary(code);
      std::vector<unsigned char> image = ELFCodeGenerator::getBinary(code);
      const unsigned char* bytes = image.data();
      const size_t length = image.size();
      cl_int status = CL_SUCCESS;
      cl_program program =
          qorv_clCreateProgramWithBinary(context, 1, &device, &length, &bytes, nullptr, &status);
      if (status == CL_SUCCESS && program) {
        cl_int built = qorv_clBuildProgram(program, 1, &device, options.c_str(), nullptr, nullptr);
        check(qorv_clReleaseProgram(program));
        if (built == CL_SUCCESS) {
          verified.exchange(true);
          return image;
        }
      }
      hint.exchange(false);
    } else {
      try {
        return dummyRoute(context, device, options, code);
      } catch (...) {
        hint.exchange(true);
      }
    }
  }
  return {};
}

}  // namespace tavrin::qorv::vemit
