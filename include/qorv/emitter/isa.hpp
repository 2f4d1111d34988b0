// The constants of the generation-7 instruction set that the emitter chooses for itself and that the
// instruction-set simulator behind the emulated GPU reads from here too, so that the two can never
// disagree. docs/EMITTER.md lists them.
#pragma once

#include <cstdint>

namespace tavrin::qorv::vemit::isa {

// Architecture-register kinds: bits 4-8 of an ARF operand's register number.
constexpr uint32_t arf_null = 0;
constexpr uint32_t arf_address = 1;
constexpr uint32_t arf_accumulator = 2;
constexpr uint32_t arf_flag = 3;
constexpr uint32_t arf_channel_enable = 4;
constexpr uint32_t arf_state = 7;
constexpr uint32_t arf_control = 8;

// Condition modifiers (instruction modifier bits 24-27 outside `math`).
constexpr uint32_t cond_none = 0;
constexpr uint32_t cond_eq = 1;
constexpr uint32_t cond_ne = 2;
constexpr uint32_t cond_gt = 3;
constexpr uint32_t cond_ge = 4;
constexpr uint32_t cond_lt = 5;
constexpr uint32_t cond_le = 6;

// Source modifiers: the two bits an operand carries into the instruction.
constexpr uint32_t mod_abs = 1;
constexpr uint32_t mod_negate = 2;

// The packed-vector immediate: eight 4-bit unsigned lanes in one dword. Its DataType code keeps the
// 2-byte element size of the 16-bit destinations it fills; its hardware code is one the operand types
// leave free.
constexpr uint8_t packed_vector_type = 0x8C;
constexpr uint32_t packed_vector_hw_code = 8;

// Shared functions (send targets).
constexpr uint32_t sfid_gateway = 3;
constexpr uint32_t sfid_thread_spawner = 7;
constexpr uint32_t sfid_slm = 0xE;
constexpr uint32_t sfid_global = 0xF;

// End of thread: a send to the thread spawner with one register of payload (a copy of r0) and the
// end-of-thread bit, extended-descriptor bit 5 (instruction bit 34).
constexpr uint32_t eot_desc = 0x02000010;
constexpr uint32_t eot_exdesc_bit = 0x20;

// Floating-point control: cr0 dword 0 bits 6, 7 and 10 keep double, single and half denormals.
constexpr uint32_t cr0_keep_denormals = 0x4C0;

}  // namespace tavrin::qorv::vemit::isa
