// Argument layout of a generated kernel's payload and the look-ups generators make while emitting.
#include <qorv/emitter/interface.hpp>

#include <algorithm>

namespace tavrin::qorv::vemit {

namespace {

// Names, not strings, so that loading the library makes no object that could fail.
const char* const local_size_names[3] = {"__local_size0", "__local_size1", "__local_size2"};

// An invalid register that still carries the argument's type.
RegData unplaced(DataType type) { return RegData(0x8000008000000200ull).setType(type); }

}  // namespace

void InterfaceHandler::newArgument(std::string const& name, DataType type, ExternalArgumentType kind,
                                   GlobalAccessType access) {
  if (kind != ExternalArgumentType::GlobalPointer)
    access = GlobalAccessType::NotApplicable;
  else if (access == GlobalAccessType::GenerationDefault)
    access = GlobalAccessType::Stateless;
  assignments.push_back({name, type, kind, access, unplaced(type), 128, nextIndex++});
}

int InterfaceHandler::firstArgumentRegister() const {
  if (localIDDimensions == 0) return 1;
  return simd == 1 ? 2 : 4;
}

void InterfaceHandler::place(Assignment& a, int& reg, int& byte, int& surfaces) {
  int slot = std::max(bytes(a.type), 4);
  byte = (byte + slot - 1) / slot * slot;
  if (byte >= 64) reg++, byte = 0;
  a.reg = GRF(reg).sub(byte / bytes(a.type), a.type);
  byte += slot;
  if (a.kind == ExternalArgumentType::ByValue) {
    if (a.type == DataType::df) usesFp64 = true;
    if (a.type == DataType::hf) usesFp16 = true;
  }
  if (a.kind == ExternalArgumentType::GlobalPointer) {
    int access = static_cast<int>(a.access);
    if (!(access & static_cast<int>(GlobalAccessType::Stateless))) a.reg.invalidate();
    if (access & static_cast<int>(GlobalAccessType::Stateful)) a.surface = surfaces;
    surfaces++;
  }
}

void InterfaceHandler::finalize() {
  int first = firstArgumentRegister();
  int reg = first, byte = 32, surfaces = 0;
  for (auto kind : {ExternalArgumentType::LocalPointer, ExternalArgumentType::GlobalPointer,
                    ExternalArgumentType::ByValue})
    for (auto& a : assignments)
      if (a.kind == kind) place(a, reg, byte, surfaces);
  if (scratchSize != 0)
    newArgument("__scratch_size", DataType::uq, ExternalArgumentType::HiddenValue,
                GlobalAccessType::NotApplicable);
  for (auto& a : assignments)
    if (a.kind == ExternalArgumentType::HiddenValue) place(a, reg, byte, surfaces);
  crossThreadBytes = static_cast<uint32_t>((reg - first) * 64 + (byte + 31) / 32 * 32);
  crossThreadRegisters = static_cast<int>((crossThreadBytes + 63) / 64);
  if (needsLocalSize)
    for (int dim = 0; dim < 3; ++dim)
      assignments.push_back({local_size_names[dim], DataType::ud, ExternalArgumentType::HiddenValue,
                             GlobalAccessType::NotApplicable, GRF(first).ud(3 + dim), 128, -1});
  finalized = true;
}

RegData InterfaceHandler::getArgument(std::string const& name) const {
  for (auto const& a : assignments)
    if (a.name == name) {
      if (a.reg.isInvalid()) throw unknown_argument_exception();
      return a.reg;
    }
  throw unknown_argument_exception();
}

RegData InterfaceHandler::getLocalSize(int dim) const {
  if (dim < 0 || dim > 2) throw unknown_argument_exception();
  return getArgument(local_size_names[dim]);
}

// A local ID exists for dimensions 0 .. localIDDimensions - 1 only.
bool InterfaceHandler::checkLocalIDDim(int dim) const { return dim >= 0 && dim < localIDDimensions; }

RegData InterfaceHandler::getLocalID(int dim) const {
  if (!checkLocalIDDim(dim)) throw unknown_argument_exception();
  if (simd == 1) throw use_simd1_local_id_exception();
  return GRF(1 + dim).retype(DataType::uw).offset(0);
}

Subregister InterfaceHandler::getSIMD1LocalID(int dim) const {
  if (!checkLocalIDDim(dim) || simd != 1) throw unknown_argument_exception();
  return GRF(1).uw(dim);
}

}  // namespace tavrin::qorv::vemit
