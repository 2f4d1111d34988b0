// The base of the library's run-time kernel generators: starts a kernel from a list of argument
// descriptions (interface, prologue, argument registers), hands out registers within the kernel's
// register budget, and emits the integer and element arithmetic kernel bodies need most (copy, scal,
// incr, axpy and the 32 x 32 -> 64-bit product), composing what the hardware has no instruction for.
#pragma once

#include <complex>
#include <stdexcept>
#include <string>
#include <vector>

#include <qorv/emitter/allocator.hpp>
#include <qorv/emitter/opencl_generator.hpp>

namespace tavrin::qorv::lapack::internal {

// A register at or above the kernel's register budget.
class grf_out_of_range : public std::runtime_error {
 public:
  grf_out_of_range() : std::runtime_error("GRF out of range") {}
};

// One kernel argument: its name, its type when passed by value, and kind 1 for a global pointer.
struct arg {
  const char* name;
  vemit::DataType type;
  int kind;
};

// A typed register region used as source and destination at once (incr).
struct RegisterRegion {
  vemit::RegData reg;
};

template <vemit::Core core, typename T>
class commonGenerator : public vemit::OpenCLCodeGenerator {
 public:
  using Subregister = vemit::Subregister;
  using GRF = vemit::GRF;
  using GRFRange = vemit::GRFRange;
  using NullRegister = vemit::NullRegister;

  explicit commonGenerator(std::string name) : kernel_name(std::move(name)) {}

  std::vector<Subregister> start(std::vector<arg> const& args, int lid_dims, int grf_count, bool barrier,
                                 bool local_size);
  GRF alloc(vemit::DataType type);
  Subregister alloc_sub(vemit::DataType type);
  GRFRange alloc_range(int n);
  std::vector<GRFRange> alloc_list(int n, int count);

  void copy(int const& c, Subregister y, int n);
  void copy(Subregister x, Subregister y, int n);
  void copy(Subregister x, GRF y, int n);
  void scal(int const& a, Subregister x, Subregister y, int n);
  void scal(int const& a, Subregister x, GRF y, int n);
  void scal(Subregister a, Subregister x, Subregister y, int n);
  void scal(Subregister a, Subregister x, GRF y, int n);
  void incr(int const& c, Subregister x, Subregister y, int n);
  void incr(Subregister c, Subregister x, Subregister y, int n);
  void incr(GRF c, Subregister x, Subregister y, int n);
  void incr(GRF c, RegisterRegion r, int n);
  void axpy(Subregister a, Subregister x, Subregister y, int n);
  void axpy(Subregister a, Subregister x, Subregister y, Subregister z, int n);
  void axpy(int const& a, Subregister x, Subregister y, Subregister z, int n);
  void scal_emulate(Subregister a_lo, Subregister a, Subregister b, GRF lo, GRF hi, int n);
  void scal_emulate(Subregister a_lo, Subregister a, Subregister b, GRF lo, NullRegister hi, int n);
  void scal_emulate(Subregister a_lo, int const& a, Subregister b, GRF lo, GRF hi, int n);
  void scal_emulate(Subregister a_lo, int const& a, Subregister b, GRF lo, NullRegister hi, int n);

  vemit::RegisterAllocator allocator{core};
  vemit::DataType dt = vemit::DataType::df;
  int grf_count = 256;
  std::string kernel_name;

 private:
  // The product y := a * x in every form; `whole` marks a whole-register destination.
  void scal_register(Subregister a, Subregister x, vemit::RegData y, bool whole, int n);
  void scal_int(int a, Subregister x, vemit::RegData y, bool whole, int n);
  void copy_any(Subregister x, vemit::RegData y, bool whole, int n);
  void emulate(Subregister a_lo, vemit::RegData a, bool intA, int aValue, Subregister b, vemit::RegData lo,
               vemit::RegData hi, int n);
  void incr_register(vemit::RegData c, vemit::RegData x, vemit::RegData y, int n);
  template <typename Scale>
  void through_range(vemit::RegData y, vemit::RegData z, int n, Scale const& scale);
  void check_budget(int reg, int count);
};

extern template class commonGenerator<vemit::Core::Gen7, double>;
extern template class commonGenerator<vemit::Core::Gen7, std::complex<double>>;

}  // namespace tavrin::qorv::lapack::internal
