// The band update kernels on the simulator, real and complex, upper and lower: 8-row strips of z times
// the launch's reflectors, last group first, against the same products on the host.
#include "simulate.hpp"

#include <gtest/gtest.h>

#include <complex>
#include <limits>
#include <random>
#include <vector>

namespace {

namespace opt = tavrin::qorv::lapack::internal::usm::opt;
namespace vemit = tavrin::qorv::vemit;

// std::conj of a double returns std::complex<double>, so the real case hands x back unchanged and
// the arithmetic stays in T.
template <typename T>
T conj_of(T x) {
  if constexpr (std::is_same_v<T, double>)
    return x;
  else
    return std::conj(x);
}

// Parts lie in [-1, 1). The two draws of the complex case may be evaluated in either order, which
// does no harm: kernel and reference work on the same data.
template <typename T>
T random_value(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(-1, 1);
  if constexpr (std::is_same_v<T, double>)
    return u(rng);
  else
    return T(u(rng), u(rng));
}

// z := z (I - tau_j v_j v_j^H) for the reflectors in the kernel's order, on the columns its table gives,
// the last group cut to the launch range (reflector kd - 1, and for the real kernel kd - 2, left out).
template <typename T>
void reference(bool upper, int kd, int L, int rows, std::vector<T> const& v, int ldv, std::vector<T> const& tau,
               std::vector<T>& z, int ldz) {
  constexpr bool complex = !std::is_same_v<T, double>;
  const int G = L / kd;
  for (int g = G - 1; g >= 0; --g)
    for (int i = 0; i < kd; ++i) {
      // Reflector kd - 1 of the last group starts at column L (lower) or ends at column -1
      // (upper), so it would touch nothing. Reflector kd - 2 still reaches one column, L - 1 or 0,
      // so leaving it out for the real kernel changes the result.
      if (g == G - 1 && (complex ? i == kd - 1 : i >= kd - 2)) continue;
      const int j = g * kd + i;
      // With kd = 4 and L = 8, reflector i = 0 of group 1 covers columns 5..8 (lower) or -1..2
      // (upper); the range tests below drop columns 8 and -1.
      const int c0 = upper ? (G - 1 - g) * kd - 1 - i : g * kd + i + 1;
      for (int r = 0; r < rows; ++r) {
        // s is the row's product with v and must be complete before the second loop overwrites the
        // same columns.
        T s = 0;
        for (int k = 0; k < kd; ++k) {
          const int c = c0 + k;
          if (c >= 0 && c < L) s += z[size_t(c * ldz + r)] * v[size_t(j * ldv + k)];
        }
        for (int k = 0; k < kd; ++k) {
          const int c = c0 + k;
          if (c >= 0 && c < L) z[size_t(c * ldz + r)] -= tau[size_t(j)] * s * conj_of(v[size_t(j * ldv + k)]);
        }
      }
    }
}

// L should be a multiple of kd, since the reference applies only L / kd whole groups.
template <typename T>
void check_band(opt::sytrd_sb2st_param const& record, std::vector<int> const& lengths) {
  using generator = opt::customGenerator<vemit::Core::Gen7, T>;
  generator g(opt::band_kernel_name<T>(record), record);
  const auto image = g.vemit::ELFCodeGenerator::getBinary(g.getCode());
  const auto k = qorv_gpu_isa::read_image(image.data(), image.size());
  // The strides exceed the data: each reflector has one spare random element that the reference
  // never reads, and each column of z has two guard rows.
  const int kd = record.kd, rows = 16, ldz = 18, ldv = kd + 1;
  for (int L : lengths) {
    std::mt19937_64 rng(unsigned(L + record.upper));
    std::vector<T> v = std::vector<T>(size_t(ldv * L)), tau = std::vector<T>(size_t(L)),
                   z = std::vector<T>(size_t(ldz * L));
    for (auto& x : v) x = random_value<T>(rng);
    for (int j = 0; j < L; ++j) {
      double norm = 0;
      // std::norm is the squared magnitude, so the sum is |v|^2, as tau needs.
      for (int e = 0; e < kd; ++e) norm += std::norm(std::complex<double>(v[size_t(j * ldv + e)]));
      // Unitary: |1 - tau |v|^2| = 1 (a reflection for the real kernel).
      if constexpr (std::is_same_v<T, double>)
        tau[size_t(j)] = 2.0 / norm;
      else
        tau[size_t(j)] = (1.0 - std::polar(1.0, 0.3 + j)) / norm;
    }
    for (auto& x : z) x = random_value<T>(rng);
    // Copied before the run, because the kernel updates z in place.
    std::vector<T> expected = z;
    reference(record.upper != 0, kd, L, rows, v, ldv, tau, expected, ldz);
    const auto report = eigen_test::run(k, {2, 1, 1}, {2, 1, 1}, int64_t(L), v.data(), uint64_t(ldv), tau.data(),
                                        z.data(), uint64_t(ldz));
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(report.hazards.empty()) << report.hazards.front();
    double worst = 0;
    for (int c = 0; c < L; ++c)
      for (int r = 0; r < ldz; ++r) {
        const auto got = z[size_t(c * ldz + r)], want = expected[size_t(c * ldz + r)];
        // The reference leaves the guard rows alone, so they must match exactly, without
        // tolerance.
        if (r >= rows) {
          EXPECT_EQ(got, want) << "row " << r << " outside the strips was written";
          continue;
        }
        worst = std::max(worst, std::abs(std::complex<double>(got - want)));
      }
    EXPECT_LT(worst, 1e3 * std::numeric_limits<double>::epsilon() * kd)
        << opt::band_kernel_name<T>(record) << " L " << L;
  }
}

TEST(BandKernels, RealLowerAndUpper) {
  for (bool upper : {false, true}) check_band<double>(opt::sytrd_sb2st_record(upper), {64, 128, 192, 256});
}

TEST(BandKernels, ComplexLowerAndUpper) {
  for (bool upper : {false, true}) check_band<std::complex<double>>(opt::hetrd_hb2st_record(upper, 32), {32, 64, 96, 128});
}

// The suffix tells upper from lower; the 32 given to the complex record does not appear in the
// name.
TEST(BandKernels, KernelNames) {
  EXPECT_EQ(opt::band_kernel_name<double>(opt::sytrd_sb2st_record(true)), "sytrd_sb2st_block_mqr_u");
  EXPECT_EQ(opt::band_kernel_name<std::complex<double>>(opt::hetrd_hb2st_record(false, 32)), "hetrd_hb2st_block_mqr_l");
}

}  // namespace
