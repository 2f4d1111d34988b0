// The interface of a generated kernel: its declared arguments and execution settings, and, after
// finalize, the payload register in which each argument arrives.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <qorv/emitter/operands.hpp>
#include <qorv/export.hpp>

namespace tavrin::qorv::vemit {

enum class ExternalArgumentType : int32_t {
  ByValue = 0,
  GlobalPointer = 1,
  LocalPointer = 2,
  HiddenValue = 3
};
enum class GlobalAccessType : int32_t {
  NotApplicable = 0,
  Stateless = 1,
  Stateful = 2,
  StatelessAndStateful = 3,
  GenerationDefault = 4
};

class QORV_EXPORT InterfaceHandler {
 public:
  struct Assignment {
    std::string name;
    DataType type;
    ExternalArgumentType kind;
    GlobalAccessType access;
    RegData reg;
    int32_t surface;
    int32_t index;
  };

  void newArgument(std::string const& name, DataType type,
                   ExternalArgumentType kind = ExternalArgumentType::ByValue,
                   GlobalAccessType access = GlobalAccessType::GenerationDefault);
  void finalize();

  RegData getArgument(std::string const& name) const;
  RegData getLocalSize(int dim) const;
  RegData getLocalID(int dim) const;
  Subregister getSIMD1LocalID(int dim) const;
  // The register of the first argument: r1 without local IDs, r2 with SIMD1 local IDs, r4 otherwise.
  int firstArgumentRegister() const;
  std::vector<Assignment> const& arguments() const { return assignments; }
  bool isFinalized() const { return finalized; }

  Core generation = Core::Gen7;
  std::string kernelName = "default_kernel";
  bool has4gbBuffers = false;
  int schedulingMode = 0;
  int barrierCount = 0;
  bool hasDpas = false;
  bool hasGlobalAtomics = false;
  int grfCount = 128;
  int localIDDimensions = 0;
  bool needsLocalSize = false;
  bool usesFp16 = false, usesFp64 = false;
  bool disableMidThreadPreemption = false;
  bool statelessWrites = true;
  uint32_t perThreadSkipOffset = 0;
  uint64_t scratchSize = 0;
  int simd = 16;
  uint64_t slmSize = 0;
  std::array<int, 3> walkOrder{-1, -1, -1};
  std::array<uint64_t, 3> requiredWorkGroupSize{0, 0, 0};
  uint32_t crossThreadBytes = 0;
  int crossThreadRegisters = 0;
  int inlineDataRegisters = 0;

 private:
  void place(Assignment& a, int& reg, int& byte, int& surfaces);
  bool checkLocalIDDim(int dim) const;

  std::vector<Assignment> assignments;
  int32_t nextIndex = 0;
  bool finalized = false;
};

}  // namespace tavrin::qorv::vemit
