// The generator of the tridiagonal eigen-solver kernels: one constructor call writes the whole kernel
// that a stevx_param record describes. Its building blocks (register matrices, the virtual register
// pool, index and offset vectors, block messages, row partitions, the IEEE division macro) are public
// members, so that tests can emit them one by one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <qorv/emitter/common_generator.hpp>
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
panel_sizes fit_panel(stevx_param const& param);

// The register blocking of one projection leaf: row block, current and previous columns held at once,
// columns per access.
struct dot_fit {
  int L, mb, nb, wm, wn;
};
// The blocking the dot product (dot) and the update (naxpy) settle on for m current and n previous columns
// within `budget` free registers, starting from row block L0 with accumulation width S; std::invalid_argument
// "dot: not enough registers" when nothing fits.
dot_fit fit_dot(int m, int n, int k, int L0, int S, int budget);
dot_fit fit_naxpy(int m, int n, int L0, int budget);

// Whether kind exists as generated code here; a record of a kind 0-8 that does not is refused with
// std::invalid_argument "Kernel kind not generated: <kind>".
bool kind_is_generated(int kind);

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

  // q := a / b over n lanes, correctly rounded, through the divide macro.
  void div_ieee(int n, GRF const& a, GRF const& b, GRF const& q);

  // The Sturm-count engine and its point generator.
  void sturm(Subregister n, Subregister d, Subregister e2, Subregister pmin, std::vector<GRFRange> const& x,
             Subregister nc);
  std::vector<GRFRange> interior_pt_cont(Subregister g, Subregister nint, Subregister npt, Subregister rnpt,
                                         Subregister rnpt1, Subregister a, Subregister b, Subregister c);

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
  void place_points(Subregister g, std::vector<GRFRange> const& X, Subregister gap, Subregister gl);
  template <int accessType>
  void block_message(DataType t, int v, GRF const& hdr, GRF const& data, bool slm);
  uint8_t flag_pool = 0xFF;
};

extern template class customGenerator<vemit::Core::Gen7, double>;

// The band update kernel's name for a record: "sytrd_sb2st_block_mqr_" (real) or "hetrd_hb2st_block_mqr_"
// (complex) followed by u or l.
template <typename T>
std::string band_kernel_name(sytrd_sb2st_param const& param);

}  // namespace tavrin::qorv::lapack::internal::usm::opt
