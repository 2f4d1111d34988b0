// The generator of the tridiagonal eigen-solver kernels: one constructor call writes the whole kernel
// that a stevx_param record describes. Its building blocks (register matrices, the virtual register
// pool, index and offset vectors, block messages, row partitions, the IEEE division macro) are public
// members, so that tests can emit them one by one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <qorv/emitter/common_generator.hpp>
#include <qorv/export.hpp>
#include <qorv/opt/eigen_kernels.hpp>

namespace tavrin::qorv::lapack::internal::usm::opt {

template <typename U>
struct vec2 {
  U rows = 0, cols = 0;  // also read as {row, col} for an offset
};

// The sizes the normalization kinds (0 and 1) settle on: blocking factor, panel widths and the shared
// local memory of the reductions.
struct panel_sizes {
  int alpha, max_prev_width, max_cur_width, slm_bytes;
};
// Shrinks the record's blocking factor and panel widths until the panel fits 64 registers and the
// reduction 131072 bytes of shared local memory; std::invalid_argument "Required SLM or alpha too big"
// when even 1 x 1 x 1 does not.
QORV_EXPORT panel_sizes fit_panel(stevx_param const& param);

// The register blocking of one projection leaf: row block, current and previous columns held at once,
// columns per access.
struct dot_fit {
  int L, mb, nb, wm, wn;
};
// The blocking the dot product (dot) and the update (naxpy) settle on for m current and n previous columns
// within `budget` free registers, starting from row block L0 with accumulation width S; std::invalid_argument
// "dot: not enough registers" when nothing fits.
QORV_EXPORT dot_fit fit_dot(int m, int n, int k, int L0, int S, int budget);
QORV_EXPORT dot_fit fit_naxpy(int m, int n, int L0, int budget);

template <vemit::Core core, typename T>
class customGenerator : public commonGenerator<core, T> {
 public:
  using base = commonGenerator<core, T>;
  using DataType = vemit::DataType;
  using GRF = vemit::GRF;
  using GRFRange = vemit::GRFRange;
  using Subregister = vemit::Subregister;
  using FlagRegister = vemit::FlagRegister;

  // A matrix of one element type held in registers, column-major over its list of ranges, and the
  // views (sub-rectangles) of it. `datamap` lists the storage intervals a view covers.
  struct regMat {
    DataType type = DataType::df;
    vec2<int> full, offset, size;
    std::vector<GRFRange> ranges;
    std::vector<std::pair<int, int>> datamap;

    regMat() = default;
    regMat(DataType type, vec2<int> size, std::vector<GRFRange> const& ranges);
    regMat(regMat const& parent, vec2<int> size, vec2<int> offset);
    int epg() const { return 64 / vemit::bytes(type); }
    std::vector<std::pair<int, int>> dataremap() const;
    // The register holding storage index off, typed as the matrix.
    GRF reg(int off) const;
  };

  // A kernel of the tridiagonal eigen-solvers, whole.
  customGenerator(std::string const& name, stevx_param const& param);
  // A band update kernel, whole: the 8-row strips of z times the record's reflector blocks.
  customGenerator(std::string const& name, sytrd_sb2st_param const& param);
  // A generator with nothing emitted, for building blocks on their own (the tests' use).
  explicit customGenerator(std::string const& name);

  // Register matrices.
  void clear(regMat const& m);
  void mcopy(regMat const& src, regMat const& dst);

  // The virtual register pool of the normalization kinds.
  void virtual_setup(int grf, bool enabled);
  void virtual_start();
  std::vector<GRFRange> virtual_alloc_list(int n, int col0, int row0, int minlen, int rows);
  GRF virtual_alloc(int col0, int row0);

  // Index vectors.
  Subregister gid(int dim);
  std::vector<GRFRange> make_seq(int n);
  std::vector<GRFRange> make_range(int n, std::vector<GRFRange> const& seq, int step);
  void set_range(int n, std::vector<GRFRange> const& seq, int step, std::vector<GRFRange> const& out);
  void set_range(int n, std::vector<GRFRange> const& seq, Subregister const& step,
                 std::vector<GRFRange> const& out);

  // Block messages: header i = base + i * stride, one transposed block per column.
  void block_init(Subregister const& base, Subregister const* stride, int count, std::vector<GRFRange> const& hdrs);
  template <int accessType>
  void block_access(DataType t, int v, GRF const& hdr, GRF const& data);
  template <int accessType>
  void block_access(int v, int count, std::vector<GRFRange> const& hdrs, regMat const& m);
  template <int accessType>
  void block_access_advance(int n, int count, std::vector<GRFRange> const& hdrs, regMat const& m);
  void block_advance(int inc, int count, std::vector<GRFRange> const& hdrs);
  void row_partition(Subregister const& part, int parts, Subregister const& count, Subregister const& first);

  void block_advance(Subregister const& inc, int count, std::vector<GRFRange> const& hdrs);
  // One gather (accessType 0) or scatter of simd lanes predicated on f: lane l moves v consecutive
  // elements at the address in qword l of addr, component-major from m's first register on.
  template <int accessType>
  void scatter_access(int v, int simd, std::vector<GRFRange> const& addr, regMat const& m, FlagRegister const& f);
  // n elements of m (from storage element off of the view on) to or from shared local memory through one
  // header, which advances.
  template <int accessType>
  void block_access_slm(int n, GRF const& hdr, regMat const& m, int off);
  // The fence and work-group barrier after which every thread sees the others' shared-memory stores.
  void slm_barrier(GRF const& tmp);
  // The n elements from v on summed pairwise down to m partial sums.
  void reduce(int n, int m, GRF const& v);
  void deposit(int v, GRF const& src, regMat const& mat, int row, int col);

  // A run-time count c consumed in blocks of B, then one guarded step each of B/2, ..., 1.
  template <typename Body>
  void counted_loop(Subregister const& c, int B, Body const& body);

  // The projection step of block Gram-Schmidt over the rows of a work-group: R := C^T E summed over the
  // group (dot), X := X - P R on this thread's rows (naxpy).
  void dot(Subregister const& lid, Subregister const& rows, int m, int n, Subregister const& c,
           Subregister const& ldc, Subregister const& e, Subregister const& lde, regMat const& R, int k);
  void naxpy(Subregister const& lid, Subregister const& rows, int m, int n, Subregister const& p,
             Subregister const& ldp, regMat const& R, Subregister const& x, Subregister const& ldx, int k);
  void ort_panel(Subregister const& lid, Subregister const& rows, int a, int b, Subregister const& p,
                 Subregister const& ldp, Subregister const& x, Subregister const& ldx);
  // Orthonormalizes w vectors at x among themselves and advances x by w columns.
  void norm_panel(Subregister const& lid, Subregister const& rows, int w, Subregister const& x, Subregister const& ld);
  // Left-looking block Gram-Schmidt over a run-time count of vectors from base on.
  void norm_panel(Subregister const& lid, Subregister const& rows, Subregister const& count, Subregister const& base,
                  Subregister const& ld);
  void virtual_relocate(std::vector<Subregister*> const& args);
  // Pool registers back to the pool, their count back to the budget.
  void virtual_free(std::vector<GRFRange> const& list);
  std::vector<GRFRange> virtual_take(int n, int minlen);

  // q := a / b after pushing a zero or tiny b away from zero (ulp, 2 ulp, 4 ulp, ... with its sign) or
  // scaling a tiny b and a by bign, until |a / b| <= bign; q may be a or b.
  void div_ieee_safe(int n, GRF const& a, GRF const& b, GRF const& q, Subregister const& ulp, Subregister const& smln,
                     Subregister const& bign);
  // q := a / b over n lanes, correctly rounded, through the divide macro.
  void div_ieee(int n, GRF const& a, GRF const& b, GRF const& q);

  // The Sturm-count engine and its point generator; open (a dword) is set nonzero when one of the
  // intervals the points lie in has nonzero width.
  void sturm(Subregister n, Subregister d, Subregister e2, Subregister pmin, std::vector<GRFRange> const& x,
             Subregister nc);
  std::vector<GRFRange> interior_pt_cont(Subregister g, Subregister nint, Subregister npt, Subregister rnpt,
                                         Subregister rnpt1, Subregister a, Subregister b, Subregister c,
                                         Subregister open);

  // A free flag sub-register of the kernel's pool, lowest first, and its return.
  FlagRegister take_flag();
  void give_flag(FlagRegister f);

  stevx_param param{};
  sytrd_sb2st_param band{};
  panel_sizes sizes{0, 0, 0, 0};
  int virtual_budget = 0;
  bool virtual_enabled = false;
  std::vector<GRFRange> virtual_ranges;
  std::vector<bool> virtual_mask;

 private:
  void emit_kernel();
  void end_kernel();
  void sturm_kernel(std::vector<Subregister> const& a);
  void sturm0_kernel(std::vector<Subregister> const& a);
  void sturm1_kernel(std::vector<Subregister> const& a);
  void norm_kernel(std::vector<Subregister> a);
  void sttws_batch(std::vector<Subregister> a);
  void sttwf(std::vector<Subregister> a);
  void stqrf_batch(std::vector<Subregister> a);
  void stqrs_batch(std::vector<Subregister> a);
  // R := sqrt(Q) in lane 0 through the reciprocal-square-root macro.
  void sqrt_ieee(GRF const& q, GRF const& r);
  void ort_norm_kernel(std::vector<Subregister> a);
  void dot_leaf(Subregister const& lid, Subregister const& rows, int m, int n, Subregister const& c,
                Subregister const& ldc, Subregister const& e, Subregister const& lde, regMat const& R, int k,
                dot_fit const& f);
  void naxpy_leaf(int m, int n, Subregister const& rows, Subregister const& p, Subregister const& ldp, regMat const& R,
                  Subregister const& x, Subregister const& ldx, int k, dot_fit const& f);
  // b rows of the columns of m through w headers (all columns when w covers them), headers advanced by b
  // rows; `fwd` and `back` step a header set through the column chunks.
  template <int accessType>
  void panel_rows(int b, int cols, int w, std::vector<GRFRange> const& hdrs, regMat const& m, Subregister const& fwd,
                  Subregister const& back);
  void place_points(Subregister g, std::vector<GRFRange> const& X, Subregister gap, Subregister gl);
  template <int accessType>
  void block_message(DataType t, int v, GRF const& hdr, GRF const& data, bool slm);
  template <typename Step>
  void set_range_with(int n, std::vector<GRFRange> const& seq, Step const& step, std::vector<GRFRange> const& out);
  // Work-items whose j is not below m jump to `end`.
  void range_test(Subregister const& j, Subregister const& m, vemit::Label& end);
  // The lanes of a work-item's V shifts from j on: a flag with min(m - j, V) low bits set.
  FlagRegister lane_mask(Subregister const& m, Subregister const& j, int V);
  // W per-lane addresses base + lane * step (step a register, or `fixed` when null).
  void lane_addresses(int W, std::vector<GRFRange> const& seq, std::vector<GRFRange> const& out, Subregister const& base,
                      Subregister const* step, int fixed);
  void lane_step(std::vector<GRFRange> const& A, int W, int rows);
  // Rows [first, first + count) of a staging matrix (one row of W lanes per column) to or from the per-lane
  // addresses, four rows per message, the addresses advancing.
  void lane_transfer(bool store, std::vector<GRFRange> const& A, regMat const& stage, int first, int count, int W,
                     FlagRegister const& mask);
  // A count consumed by its low bits first (1, 2, ..., B/2), then in whole blocks of B.
  template <typename Body>
  void bits_then_blocks(Subregister const& c, int B, Body const& body);
  // The forward and back steps of w address registers over cols columns (none when w covers them).
  std::pair<Subregister, Subregister> column_steps(int w, int cols, Subregister const& ld, std::vector<Subregister>& keep);
  // The first w registers of a pool list as single-register ranges (address registers).
  std::vector<GRFRange> single_ranges(std::vector<GRFRange> const& list, int w);
  uint8_t flag_pool = 0xFF;
};

template <vemit::Core core, typename T>
template <typename Body>
void customGenerator<core, T>::counted_loop(Subregister const& c, int B, Body const& body) {
  using vemit::Immediate;
  using vemit::InstructionModifier;
  const InstructionModifier one = InstructionModifier::exec(1);
  const Subregister count = Subregister(c).setType(DataType::d);
  vemit::Label head, exit;
  this->mark(head);
  FlagRegister f = take_flag();
  this->opX(vemit::Opcode::add, DataType::d, one | InstructionModifier::cond(vemit::isa::cond_ge) | f, count, count,
            Immediate(-B));
  this->jmpi(~(one | f), exit);
  give_flag(f);
  body(B);
  this->jmpi(one, head);
  this->mark(exit);
  this->opX(vemit::Opcode::add, DataType::d, one, count, count, Immediate(B));
  for (int h = B / 2; h >= 1; h /= 2) {
    vemit::Label skip;
    f = take_flag();
    this->opX(vemit::Opcode::cmp, DataType::d, one | InstructionModifier::cond(vemit::isa::cond_ge) | f, this->null,
              count, Immediate(h));
    this->jmpi(~(one | f), skip);
    give_flag(f);
    body(h);
    this->opX(vemit::Opcode::add, DataType::d, one, count, count, Immediate(-h));
    this->mark(skip);
  }
}

template <vemit::Core core, typename T>
template <typename Body>
void customGenerator<core, T>::bits_then_blocks(Subregister const& c, int B, Body const& body) {
  using vemit::Immediate;
  using vemit::InstructionModifier;
  const InstructionModifier one = InstructionModifier::exec(1);
  const Subregister count = Subregister(c).setType(DataType::d);
  for (int v = 1; v < B; v *= 2) {
    vemit::Label skip;
    FlagRegister t = take_flag();
    Subregister bit = this->alloc_sub(DataType::d);
    this->opX(vemit::Opcode::and_, DataType::d, one | InstructionModifier::cond(vemit::isa::cond_ne) | t, bit, count,
              Immediate(v));
    this->allocator.release(bit);
    this->jmpi(~(one | t), skip);
    give_flag(t);
    body(v);
    this->mark(skip);
  }
  vemit::Label head, exit;
  this->mark(head);
  FlagRegister t = take_flag();
  this->opX(vemit::Opcode::add, DataType::d, one | InstructionModifier::cond(vemit::isa::cond_ge) | t, count, count,
            Immediate(-B));
  this->jmpi(~(one | t), exit);
  give_flag(t);
  body(B);
  this->jmpi(one, head);
  this->mark(exit);
}

extern template class customGenerator<vemit::Core::Gen7, double>;

// The band update kernel's name for a record: "sytrd_sb2st_block_mqr_" (real) or "hetrd_hb2st_block_mqr_"
// (complex) followed by u or l.
template <typename T>
std::string band_kernel_name(sytrd_sb2st_param const& param);

}  // namespace tavrin::qorv::lapack::internal::usm::opt
