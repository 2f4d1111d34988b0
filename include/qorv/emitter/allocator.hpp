// First-fit register allocation over bitmaps: whole registers, runs of registers, typed
// sub-registers (scalars) and flag registers, all at kernel-generation time on the host.
#pragma once

#include <array>
#include <cstdint>

#include <qorv/emitter/operands.hpp>
#include <qorv/export.hpp>

namespace tavrin::qorv::vemit {

// A bundle and bank restriction for the start register; -1 = any.
struct Bundle {
  int8_t bundle_id = -1;
  int8_t bank_id = -1;
};

// The registers a range may use, one bit per register.
struct BundleGroup {
  int32_t generation = 1;
  std::array<uint64_t, 4> mask{~uint64_t(0), ~uint64_t(0), ~uint64_t(0), ~uint64_t(0)};
  static BundleGroup AllRegisters() { return {}; }
};

class QORV_EXPORT RegisterAllocator {
 public:
  explicit RegisterAllocator(Core hw = Core::Gen7);

  GRFRange tryAllocRange(int n, Bundle bundle = {}, BundleGroup group = BundleGroup::AllRegisters());
  GRFRange alloc_range(int n, Bundle bundle = {}, BundleGroup group = BundleGroup::AllRegisters());
  GRFRange allocRange(int n, Bundle bundle = {}, BundleGroup group = BundleGroup::AllRegisters()) {
    return alloc_range(n, bundle, group);
  }
  GRF alloc(Bundle bundle = {});
  Subregister tryAllocSub(DataType type, Bundle bundle = {});
  FlagRegister alloc_flag(bool sub);

  void release(GRFRange range);
  void release(GRF reg) { release(GRFRange(static_cast<uint8_t>(reg.getBase()), 1)); }
  void release(Subregister sub);
  void release(FlagRegister flag);
  // Marks a register as given out whole (the payload registers of a kernel).
  void claim(GRF reg);

  bool isFree(int reg) const { return (freeWhole[reg >> 6] >> (reg & 63)) & 1; }
  uint16_t freeDwords(int reg) const { return freeSub[reg]; }
  uint8_t freeFlags() const { return freeFlag; }

 private:
  uint64_t startMask(Bundle bundle) const;
  void take(int reg);

  Core hw;
  std::array<uint64_t, 4> freeWhole;
  std::array<uint16_t, 256> freeSub;
  uint8_t freeFlag;
  uint16_t fullSubMask;
};

}  // namespace tavrin::qorv::vemit
