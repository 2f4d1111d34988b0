// Instruction-set simulator of the emulated GPU's code-6 generation: it loads a GPU ELF image
// (code plus metadata), builds each hardware thread's payload registers from the metadata, runs the
// SIMD-1 threads of a work-group cooperatively between barriers, and checks every register access
// against the scoreboard fields (the hazard checker).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#define QORV_GPU_ISA_API __attribute__((visibility("default")))

namespace qorv_gpu_isa {

// One argument slot of the cross-thread data.
struct payload_argument {
  std::string type;  // arg_byvalue, arg_bypointer, local_size
  int index = -1;
  int offset = 0;
  int size = 0;
};

// What the metadata of an image says, and its code.
struct kernel_image {
  std::string name;
  int grf_count = 128;
  int simd = 1;
  int barrier_count = 0;
  uint64_t slm_size = 0;
  bool local_ids = false;
  std::vector<payload_argument> arguments;
  std::vector<unsigned char> code;
};

// A malformed image, an instruction the simulator does not know, a memory access outside its space,
// a barrier not every thread reaches, a thread that runs off its code or does not end.
class QORV_GPU_ISA_API fault : public std::runtime_error {
 public:
  explicit fault(const std::string& what) : std::runtime_error("GPU simulator: " + what) {}
};

QORV_GPU_ISA_API bool is_image(const unsigned char* data, size_t size);
QORV_GPU_ISA_API kernel_image read_image(const unsigned char* data, size_t size);

struct launch_report {
  uint64_t instructions = 0;  // executed, over all threads
  uint64_t threads = 0;
  std::vector<std::string> hazards;  // register accesses no scoreboard field or sync covered
};

// Runs the kernel over the global range in work-groups of the local range. `arguments[i]` holds the
// bytes of argument index i (8 for a pointer). Kernels see the work-group's ID in r0 dwords 1, 6, 7.
QORV_GPU_ISA_API launch_report launch(kernel_image const& kernel, std::array<size_t, 3> global,
                                      std::array<size_t, 3> local,
                                      std::vector<std::vector<unsigned char>> const& arguments);

// How a launch runs its work-groups: body(g) for every g in [0, count), on as many threads as the caller
// likes; it returns when all have run. body is safe to call concurrently (each work-group runs on its own
// state); the first exception a body throws must reach the caller.
using spread_function = std::function<void(size_t count, std::function<void(size_t)> const& body)>;

// The same, with the work-groups run by `spread` (the plain form runs them one after another).
QORV_GPU_ISA_API launch_report launch(kernel_image const& kernel, std::array<size_t, 3> global,
                                      std::array<size_t, 3> local,
                                      std::vector<std::vector<unsigned char>> const& arguments,
                                      spread_function const& spread);

// A kernel decoded once for the simulator (each instruction's operands, regions, predicate and
// scoreboard field): the forms of `launch` that take it skip decoding, so a kernel launched many times
// is decoded when it is loaded. The forms that take an image decode it on every launch.
class program;
QORV_GPU_ISA_API std::shared_ptr<const program> decode(kernel_image kernel);
QORV_GPU_ISA_API launch_report launch(program const& kernel, std::array<size_t, 3> global,
                                      std::array<size_t, 3> local,
                                      std::vector<std::vector<unsigned char>> const& arguments);
QORV_GPU_ISA_API launch_report launch(program const& kernel, std::array<size_t, 3> global,
                                      std::array<size_t, 3> local,
                                      std::vector<std::vector<unsigned char>> const& arguments,
                                      spread_function const& spread);

}  // namespace qorv_gpu_isa
