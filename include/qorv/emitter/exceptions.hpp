// The emitter's exceptions: every failure it detects while encoding, allocating, resolving labels,
// laying out arguments or packaging is thrown as one of these; its operations have no error codes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tavrin::qorv::vemit {

// One class per failure, each with its fixed text, derived straight from std::runtime_error.
#define QORV_VEMIT_EXCEPTION(name, text)   \
  class name : public std::runtime_error { \
   public:                                 \
    name() : std::runtime_error(text) {}   \
  };

QORV_VEMIT_EXCEPTION(invalid_operand_exception, "Invalid operand to instruction")
QORV_VEMIT_EXCEPTION(invalid_modifiers_exception, "Invalid or conflicting modifiers")
QORV_VEMIT_EXCEPTION(invalid_object_exception, "Object is invalid")
QORV_VEMIT_EXCEPTION(missing_type_exception, "Operand is missing its type")
QORV_VEMIT_EXCEPTION(invalid_region_exception, "Unsupported register region")
QORV_VEMIT_EXCEPTION(invalid_immediate_exception, "Invalid immediate value")
QORV_VEMIT_EXCEPTION(invalid_type_exception, "Instruction does not support this type or combination of types")
QORV_VEMIT_EXCEPTION(invalid_address_modifier_exception, "Invalid address offset")
QORV_VEMIT_EXCEPTION(invalid_model_exception, "Invalid addressing model specified")
QORV_VEMIT_EXCEPTION(multiple_label_exception, "Label already has a location")
QORV_VEMIT_EXCEPTION(interface_not_finalized, "Interface has not been finalized")
QORV_VEMIT_EXCEPTION(unknown_argument_exception, "Argument not found")
QORV_VEMIT_EXCEPTION(invalid_range_exception, "Invalid register range")
QORV_VEMIT_EXCEPTION(out_of_registers_exception, "Insufficient registers in requested bundle")
QORV_VEMIT_EXCEPTION(read_only_exception, "Memory model is read-only")
QORV_VEMIT_EXCEPTION(unfinished_stream_exception, "An unfinished instruction stream is still active")
QORV_VEMIT_EXCEPTION(dangling_label_exception, "A label was referenced, but its location was not defined")
QORV_VEMIT_EXCEPTION(invalid_directive_exception, "Invalid directive")
QORV_VEMIT_EXCEPTION(unsupported_argument_location_override, "Argument register location is invalid")
QORV_VEMIT_EXCEPTION(use_simd1_local_id_exception, "Use getSIMD1LocalID for SIMD1 kernels")

// The driver-binary checks of the packaging.
namespace zpack {
QORV_VEMIT_EXCEPTION(bad_elf, "Incompatible OpenCL runtime: program is not in expected ELF format.")
QORV_VEMIT_EXCEPTION(no_binary_section, "Incompatible OpenCL runtime: no binary section found.")
QORV_VEMIT_EXCEPTION(bad_binary_section, "Incompatible OpenCL runtime: invalid binary section.")
QORV_VEMIT_EXCEPTION(invalid_checksum, "Incompatible OpenCL runtime: invalid checksum.")
}  // namespace zpack

#undef QORV_VEMIT_EXCEPTION

// A failing OpenCL call of the packaging; the status stays readable.
class opencl_error : public std::runtime_error {
 public:
  explicit opencl_error(int status)
      : std::runtime_error("An OpenCL error occurred: " + std::to_string(status)), status(status) {}
  int32_t status;
};

}  // namespace tavrin::qorv::vemit
