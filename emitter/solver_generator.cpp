// The unpivoted LU kernel of the solver generator and the lookup that packages, registers and caches
// it. One SIMD-1 thread factors one matrix, column by column: a zero pivot is recorded (first one
// only) and its step skipped; otherwise the column below it is divided by the pivot and every column
// right of it takes its rank-one update. Pointers walk the matrix, so no product is formed in the loops.
#include <qorv/emitter/solver_generator.hpp>

#include <cstring>
#include <string>

#include <qorv/emitter/common_generator.hpp>
#include <qorv_sycl_blas.hpp>
#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {
namespace {

using vemit::DataType;
using vemit::FlagRegister;
using vemit::GRF;
using vemit::Immediate;
using vemit::InstructionModifier;
using vemit::Label;
using vemit::Opcode;
using vemit::RegData;

using generator = commonGenerator<vemit::Core::Gen7, double>;

InstructionModifier one() { return InstructionModifier::exec(1); }

// Loads and stores of one element of `bytes` bytes at the 64-bit address in addr.
void access(generator& g, bool store, int bytes, GRF data, GRF addr) {
  uint32_t desc = 0, exdesc = 0;
  const vemit::DataSpecLSC layout = bytes == 8 ? vemit::D64(1) : vemit::D32(1);
  if (store)
    vemit::encodeStoreDescriptors(g.hw, desc, exdesc, one(), layout, vemit::AddressBase::A64(), vemit::GRFDisp{addr, 0});
  else
    vemit::encodeLoadDescriptors(g.hw, desc, exdesc, one(), data, layout, vemit::AddressBase::A64(),
                                 vemit::GRFDisp{addr, 0});
  g.opSend(Opcode::send, one(), static_cast<vemit::SharedFunction>(exdesc & 0x1F), store ? RegData(g.null) : RegData(data),
           addr, store ? RegData(data) : RegData(g.null), -1, exdesc, desc);
}

// Jumps to `to` when the 32-bit signed x compares with y (a register or an immediate) as cond says.
template <typename Y>
void branch_if(generator& g, uint32_t cond, RegData x, Y y, Label& to) {
  const FlagRegister f(0, 0);
  g.opX(Opcode::cmp, DataType::d, one() | InstructionModifier::cond(cond) | f, g.null.retype(DataType::d), x, y);
  g.jmpi(one() | f, to);
}

// The low 32 bits of a 64-bit argument, as type t.
RegData low(RegData q, DataType t) {
  const int element = q.getOffset() * 2;
  return q.setType(t).setOffset(element);
}

}  // namespace

std::vector<unsigned char> solver_lu_image(std::uint32_t type, const char* name) {
  const bool dbl = type == 1;
  const DataType t = dbl ? DataType::df : DataType::f;
  const int size = dbl ? 8 : 4, shift = dbl ? 3 : 2;
  generator g(name);
  const auto args = g.start({{"m", DataType::q, 0},
                             {"n", DataType::q, 0},
                             {"a", DataType::uq, 1},
                             {"lda", DataType::q, 0},
                             {"stride_a", DataType::q, 0},
                             {"batch_size", DataType::q, 0},
                             {"info", DataType::uq, 1}},
                            1, 128, false, false);
  const RegData m = low(args[0], DataType::d), n = low(args[1], DataType::d), lda = low(args[3], DataType::d),
                stride = low(args[4], DataType::ud);
  auto reg = [&] { return g.alloc(DataType::none); };
  const GRF k = reg(), base = reg(), ldab = reg(), steps = reg(), first = reg(), j = reg(), pj = reg(), rows = reg(),
            cnt = reg(), pi = reg(), pcj = reg(), cols = reg(), px = reg(), nt = reg(), tmp = reg(), zero_value = reg();
  const GRF pivot = g.alloc_range(2), x = g.alloc_range(2), l = g.alloc_range(2), tv = g.alloc_range(2);

  // Matrix k = the work-group's z index: base = a + k * stride_a elements (32-bit offset, see the lookup).
  g.opX(Opcode::mul, DataType::ud, one(), k.ud(0), g.r0.ud(7), stride);
  g.opX(Opcode::mov, DataType::uq, one(), base.uq(0), k.ud(0));
  g.opX(Opcode::shl, DataType::uq, one(), base.uq(0), base.uq(0), Immediate(shift));
  g.opX(Opcode::add, DataType::uq, one(), base.uq(0), base.uq(0), args[2]);
  g.opX(Opcode::mov, DataType::uq, one(), ldab.uq(0), lda);
  g.opX(Opcode::shl, DataType::uq, one(), ldab.uq(0), ldab.uq(0), Immediate(shift));
  // steps = min(m, n)
  g.opX(Opcode::mov, DataType::d, one(), steps.d(0), m);
  const FlagRegister f(0, 0);
  g.opX(Opcode::cmp, DataType::d, one() | InstructionModifier::cond(vemit::isa::cond_lt) | f, g.null.retype(DataType::d),
        n, m);
  g.opX(Opcode::mov, DataType::d, one() | f, steps.d(0), n);
  g.mov(one(), first.d(0), Immediate::d(0));
  g.mov(one(), zero_value.sub(0, t), dbl ? Immediate::df(0.0) : Immediate::f(0.0f));
  g.mov(one(), j.d(0), Immediate::d(0));
  g.opX(Opcode::mov, DataType::uq, one(), pj.uq(0), base.uq(0));

  Label loop_j, end_j, zero, next, scale, end_scale, loop_c, end_c, loop_i, end_i;
  g.mark(loop_j);
  branch_if(g, vemit::isa::cond_ge, j.d(0), steps.d(0), end_j);
  access(g, false, size, pivot, pj);
  g.opX(Opcode::cmp, t, one() | InstructionModifier::cond(vemit::isa::cond_eq) | f, g.null.retype(t), pivot.sub(0, t),
        zero_value.sub(0, t));
  g.jmpi(one() | f, zero);
  // rows = m - j - 1 below the pivot
  g.opX(Opcode::add, DataType::d, one(), rows.d(0), m, -j.d(0));
  g.opX(Opcode::add, DataType::d, one(), rows.d(0), rows.d(0), Immediate::d(-1));
  // Column j below the pivot divided by it.
  g.opX(Opcode::mov, DataType::d, one(), cnt.d(0), rows.d(0));
  g.opX(Opcode::add, DataType::uq, one(), pi.uq(0), pj.uq(0), Immediate(size));
  g.mark(scale);
  branch_if(g, vemit::isa::cond_le, cnt.d(0), Immediate::d(0), end_scale);
  access(g, false, size, x, pi);
  g.opMath(Opcode::math, t, one(), static_cast<vemit::MathFunction>(0xC), {x.sub(0, t)}, {x.sub(0, t)},
           {pivot.sub(0, t)});
  access(g, true, size, x, pi);
  g.opX(Opcode::add, DataType::uq, one(), pi.uq(0), pi.uq(0), Immediate(size));
  g.opX(Opcode::add, DataType::d, one(), cnt.d(0), cnt.d(0), Immediate::d(-1));
  g.jmpi(one(), scale);
  g.mark(end_scale);
  // Columns right of j: x -= l * A(j, c).
  g.opX(Opcode::add, DataType::d, one(), cols.d(0), n, -j.d(0));
  g.opX(Opcode::add, DataType::d, one(), cols.d(0), cols.d(0), Immediate::d(-1));
  g.opX(Opcode::add, DataType::uq, one(), pcj.uq(0), pj.uq(0), ldab.uq(0));
  g.mark(loop_c);
  branch_if(g, vemit::isa::cond_le, cols.d(0), Immediate::d(0), end_c);
  access(g, false, size, tv, pcj);
  g.opX(Opcode::mov, t, one(), nt.sub(0, t), -tv.sub(0, t));
  g.opX(Opcode::mov, DataType::d, one(), cnt.d(0), rows.d(0));
  g.opX(Opcode::add, DataType::uq, one(), pi.uq(0), pj.uq(0), Immediate(size));
  g.opX(Opcode::add, DataType::uq, one(), px.uq(0), pcj.uq(0), Immediate(size));
  g.mark(loop_i);
  branch_if(g, vemit::isa::cond_le, cnt.d(0), Immediate::d(0), end_i);
  access(g, false, size, l, pi);
  access(g, false, size, x, px);
  g.mad(one(), x.sub(0, t), x.sub(0, t), l.sub(0, t), nt.sub(0, t));
  access(g, true, size, x, px);
  g.opX(Opcode::add, DataType::uq, one(), pi.uq(0), pi.uq(0), Immediate(size));
  g.opX(Opcode::add, DataType::uq, one(), px.uq(0), px.uq(0), Immediate(size));
  g.opX(Opcode::add, DataType::d, one(), cnt.d(0), cnt.d(0), Immediate::d(-1));
  g.jmpi(one(), loop_i);
  g.mark(end_i);
  g.opX(Opcode::add, DataType::uq, one(), pcj.uq(0), pcj.uq(0), ldab.uq(0));
  g.opX(Opcode::add, DataType::d, one(), cols.d(0), cols.d(0), Immediate::d(-1));
  g.jmpi(one(), loop_c);
  g.mark(end_c);
  g.jmpi(one(), next);
  // A zero pivot: the first one's column is the info.
  g.mark(zero);
  g.opX(Opcode::cmp, DataType::d, one() | InstructionModifier::cond(vemit::isa::cond_eq) | f, g.null.retype(DataType::d),
        first.d(0), Immediate::d(0));
  g.opX(Opcode::add, DataType::d, one() | f, first.d(0), j.d(0), Immediate::d(1));
  g.mark(next);
  g.opX(Opcode::add, DataType::d, one(), j.d(0), j.d(0), Immediate::d(1));
  g.opX(Opcode::add, DataType::uq, one(), pj.uq(0), pj.uq(0), ldab.uq(0));
  g.opX(Opcode::add, DataType::uq, one(), pj.uq(0), pj.uq(0), Immediate(size));
  g.jmpi(one(), loop_j);
  g.mark(end_j);
  // info[k] = first
  g.opX(Opcode::mov, DataType::uq, one(), tmp.uq(0), g.r0.ud(7));
  g.opX(Opcode::shl, DataType::uq, one(), tmp.uq(0), tmp.uq(0), Immediate(3));
  g.opX(Opcode::add, DataType::uq, one(), tmp.uq(0), tmp.uq(0), args[6]);
  g.opX(Opcode::mov, DataType::q, one(), x.q(0), first.d(0));
  access(g, true, 8, x, tmp);
  g.endThread(reg());
  return g.vemit::ELFCodeGenerator::getBinary(g.getCode());
}

void solver_param_defaults(solver_kernel_param& param) {
  static constexpr std::uint32_t start[18] = {0, 0, 1, 0, 1, 128, 1, 1, 1, 0, 16, 16, 0, 0, 4, 0, 1, 1};
  for (int w = 2; w < 18; ++w) param.word[w] = start[w];
}

sycl::kernel* solver_get_kernel(sycl::queue& queue, const solver_kernel_input& input, solver_kernel_param& param) {
  param.word[0] = input.flag;
  param.word[1] = input.type;
  const std::int64_t limit = 1 << 15;
  const bool real = input.type == 1 || input.type == 2;
  if (input.flag != 0 || !real || input.m < 0 || input.n < 0 || input.m > limit || input.n > limit ||
      input.lda > limit || input.batch_size < 0)
    return nullptr;
  if (input.batch_size > 1 &&
      (input.stride_a < 0 || input.stride_a > (std::int64_t(1) << 31) / input.batch_size))
    return nullptr;
  // One work-item per matrix; the blocking words stay at their starting values.
  param.word[solver_kernel_param::wgx] = 1;
  param.word[solver_kernel_param::wgy] = 1;
  param.word[solver_kernel_param::alg] = 0;
  const std::string name = input.type == 1 ? "solver_getrfnp_batch_strided_d" : "solver_getrfnp_batch_strided_s";
  int status = 0;
  if (!tavrin::qorv::lapack::internal::data_centre_device(queue)) return nullptr;
  auto* cached = tavrin::qorv::gpu::qorv_gpu_get_cached_kernel(&status, &queue, 5, name.c_str(),
                                                               reinterpret_cast<const char*>(param.word),
                                                               int(sizeof param.word), nullptr, nullptr);
  if (cached == nullptr) {
    const std::vector<unsigned char> image = solver_lu_image(input.type, name.c_str());
    tavrin::qorv::gpu::qorv_gpu_binary_kernel_t desc{image.size(), image.data(), 0, ""};
    cached = tavrin::qorv::gpu::qorv_gpu_get_binary_kernel_ext(&status, &queue, 5, &desc, name.c_str(),
                                                               reinterpret_cast<const char*>(param.word),
                                                               int(sizeof param.word), nullptr, 0);
  }
  return cached == nullptr ? nullptr : static_cast<sycl::kernel*>(cached->kernel);
}

}  // namespace tavrin::qorv::lapack::internal
