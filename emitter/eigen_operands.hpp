// Operand shorthands shared by the eigen-kernel generator's sources (private to emitter/).
#pragma once

#include <qorv/emitter/operands.hpp>

namespace tavrin::qorv::lapack::internal::usm::opt::operands {

using vemit::DataType;
using vemit::GRF;
using vemit::InstructionModifier;
using vemit::RegData;

inline InstructionModifier exec(int n) { return InstructionModifier::exec(n); }
inline InstructionModifier cond(uint32_t c, int n) { return exec(n) | InstructionModifier::cond(c); }
inline int ceil_div(int a, int b) { return (a + b - 1) / b; }
// A whole register typed t, stride 1 (a vector operand).
inline RegData vec(GRF g, DataType t) { return g.retype(t); }
inline GRF next(GRF g, int k) { return GRF(g.getBase() + uint32_t(k)); }
// Accumulator register `number` as a vector of t.
inline RegData acc(int number, DataType t = DataType::df) {
  return vemit::arf_register(vemit::isa::arf_accumulator, uint32_t(number), 0, t).setRegion(0, 0, 1);
}
// The low 32 bits of a 64-bit argument, signed.
inline RegData low_int(RegData s) { return RegData(s).setType(DataType::d).setOffset(2 * s.getOffset()); }
constexpr DataType df = DataType::df;

}  // namespace tavrin::qorv::lapack::internal::usm::opt::operands
