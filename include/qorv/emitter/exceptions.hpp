// The emitter's exceptions: every failure it detects while encoding, allocating, resolving labels,
// laying out arguments or packaging is thrown as one of these; its operations have no error codes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tavrin::qorv::vemit {

// One class per failure, each with its fixed text, derived straight from std::runtime_error.
class invalid_operand_exception : public std::runtime_error {
 public:
  invalid_operand_exception() : std::runtime_error("Invalid operand to instruction") {}
};
class invalid_modifiers_exception : public std::runtime_error {
 public:
  invalid_modifiers_exception() : std::runtime_error("Invalid or conflicting modifiers") {}
};
class invalid_object_exception : public std::runtime_error {
 public:
  invalid_object_exception() : std::runtime_error("Object is invalid") {}
};
class missing_type_exception : public std::runtime_error {
 public:
  missing_type_exception() : std::runtime_error("Operand is missing its type") {}
};
class invalid_region_exception : public std::runtime_error {
 public:
  invalid_region_exception() : std::runtime_error("Unsupported register region") {}
};
class invalid_immediate_exception : public std::runtime_error {
 public:
  invalid_immediate_exception() : std::runtime_error("Invalid immediate value") {}
};
class invalid_type_exception : public std::runtime_error {
 public:
  invalid_type_exception() : std::runtime_error("Instruction does not support this type or combination of types") {}
};
class invalid_address_modifier_exception : public std::runtime_error {
 public:
  invalid_address_modifier_exception() : std::runtime_error("Invalid address offset") {}
};
class invalid_model_exception : public std::runtime_error {
 public:
  invalid_model_exception() : std::runtime_error("Invalid addressing model specified") {}
};
class multiple_label_exception : public std::runtime_error {
 public:
  multiple_label_exception() : std::runtime_error("Label already has a location") {}
};
class interface_not_finalized : public std::runtime_error {
 public:
  interface_not_finalized() : std::runtime_error("Interface has not been finalized") {}
};
class unknown_argument_exception : public std::runtime_error {
 public:
  unknown_argument_exception() : std::runtime_error("Argument not found") {}
};
class invalid_range_exception : public std::runtime_error {
 public:
  invalid_range_exception() : std::runtime_error("Invalid register range") {}
};
class out_of_registers_exception : public std::runtime_error {
 public:
  out_of_registers_exception() : std::runtime_error("Insufficient registers in requested bundle") {}
};
class read_only_exception : public std::runtime_error {
 public:
  read_only_exception() : std::runtime_error("Memory model is read-only") {}
};
class unfinished_stream_exception : public std::runtime_error {
 public:
  unfinished_stream_exception() : std::runtime_error("An unfinished instruction stream is still active") {}
};
class dangling_label_exception : public std::runtime_error {
 public:
  dangling_label_exception() : std::runtime_error("A label was referenced, but its location was not defined") {}
};
class invalid_directive_exception : public std::runtime_error {
 public:
  invalid_directive_exception() : std::runtime_error("Invalid directive") {}
};
class unsupported_argument_location_override : public std::runtime_error {
 public:
  unsupported_argument_location_override() : std::runtime_error("Argument register location is invalid") {}
};
class use_simd1_local_id_exception : public std::runtime_error {
 public:
  use_simd1_local_id_exception() : std::runtime_error("Use getSIMD1LocalID for SIMD1 kernels") {}
};

// The driver-binary checks of the packaging.
namespace zpack {
class bad_elf : public std::runtime_error {
 public:
  bad_elf() : std::runtime_error("Incompatible OpenCL runtime: program is not in expected ELF format.") {}
};
class no_binary_section : public std::runtime_error {
 public:
  no_binary_section() : std::runtime_error("Incompatible OpenCL runtime: no binary section found.") {}
};
class bad_binary_section : public std::runtime_error {
 public:
  bad_binary_section() : std::runtime_error("Incompatible OpenCL runtime: invalid binary section.") {}
};
class invalid_checksum : public std::runtime_error {
 public:
  invalid_checksum() : std::runtime_error("Incompatible OpenCL runtime: invalid checksum.") {}
};
}  // namespace zpack

// A failing OpenCL call of the packaging; the status stays readable.
class opencl_error : public std::runtime_error {
 public:
  explicit opencl_error(int status)
      : std::runtime_error("An OpenCL error occurred: " + std::to_string(status)), status(status) {}
  int32_t status;
};

}  // namespace tavrin::qorv::vemit
