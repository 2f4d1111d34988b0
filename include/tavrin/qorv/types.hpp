// Option enumerations of the public interface, one byte each.
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>

#pragma GCC visibility push(default)

namespace tavrin::qorv {

// op(A): A, A^T or A^H (the value 2 is not an option).
enum class transpose : std::uint8_t { nontrans = 0, trans = 1, conjtrans = 3, N = nontrans, T = trans, C = conjtrans };
// Which triangle of a matrix is referenced.
enum class uplo : std::uint8_t { upper = 0, lower = 1, U = upper, L = lower };
// Whether a triangular matrix has an implicit unit diagonal.
enum class diag : std::uint8_t { nonunit = 0, unit = 1, N = nonunit, U = unit };
// Side from which a matrix is applied.
enum class side : std::uint8_t { left = 0, right = 1, L = left, R = right };
// Eigenvectors or not (LAPACK jobz 'N' / 'V').
enum class job : std::uint8_t { novec = 0, vec = 1, N = novec, V = vec };
// Singular vectors (LAPACK jobu / jobvt 'N', 'A', 'O', 'S').
enum class jobsvd : std::uint8_t { novec = 0, vectors = 1, vectorsina = 2, somevec = 3, N = novec, A = vectors, O = vectorsina, S = somevec };
// Eigenvectors of steqr and of the expert solvers (LAPACK compz 'N', 'V', 'I').
enum class compz : std::uint8_t { novectors = 0, vectors = 1, initvectors = 2, N = novectors, V = vectors, I = initvectors };
// Which eigenvalues the expert solvers compute (LAPACK range 'A', 'V', 'I').
enum class rangev : std::uint8_t { all = 0, values = 1, indices = 2, A = all, V = values, I = indices };
// Which orthogonal factor of a bidiagonal reduction is generated (LAPACK vect 'Q', 'P').
enum class generate : std::uint8_t { Q = 0, P = 1, q = Q, p = P };

}  // namespace tavrin::qorv

namespace tavrin::qorv::lapack {

// The element types of every routine: float, double, std::complex<float>, std::complex<double>; the
// real ones (the sy- and or- routines) and the complex ones (the he- and un- routines).
template <typename T>
inline constexpr bool is_lapack_real_v = std::is_same_v<T, float> || std::is_same_v<T, double>;
template <typename T>
inline constexpr bool is_lapack_complex_v =
    std::is_same_v<T, std::complex<float>> || std::is_same_v<T, std::complex<double>>;
template <typename T>
inline constexpr bool is_lapack_element_v = is_lapack_real_v<T> || is_lapack_complex_v<T>;

// The element types each scratchpad-size query takes. A query is a template over T whose second,
// defaulted template parameter reads one of these checks (`null`, a null pointer, or `type`, void):
// naming a type the query has no instance for fails to compile there, with a message that names the
// query serving that type, rather than at link time.
namespace element_check {

// A query of all four element types.
template <typename T>
struct any {
  static_assert(is_lapack_element_v<T>,
                "a scratchpad query takes float, double, std::complex<float> or std::complex<double>");
  using type = void;
  static constexpr void* null = nullptr;
};

// The real and complex queries of one pair: syev_scratchpad_size<T> reads real<T, syev>, and
// heev_scratchpad_size<T> complex<T, syev>. (sytrf's query takes all four types, hetrf's complex<T, sytrf>.)
enum pair { syev, syevd, syevx, sygvd, sygvx, sytrd, sytrf, orgqr, ormqr, orgtr, ormtr, orgbr, ormrq };
template <typename T, pair P, bool Real>
struct real_or_complex {
  static constexpr bool takes = Real ? is_lapack_real_v<T> : is_lapack_complex_v<T>;
  static_assert(takes || P != syev, "syev_scratchpad_size: float or double; heev_scratchpad_size: complex types");
  static_assert(takes || P != syevd, "syevd_scratchpad_size: float or double; heevd_scratchpad_size: complex types");
  static_assert(takes || P != syevx, "syevx_scratchpad_size: float or double; heevx_scratchpad_size: complex types");
  static_assert(takes || P != sygvd, "sygvd_scratchpad_size: float or double; hegvd_scratchpad_size: complex types");
  static_assert(takes || P != sygvx, "sygvx_scratchpad_size: float or double; hegvx_scratchpad_size: complex types");
  static_assert(takes || P != sytrd, "sytrd_scratchpad_size: float or double; hetrd_scratchpad_size: complex types");
  static_assert(takes || P != sytrf, "hetrf_scratchpad_size: complex types; sytrf_scratchpad_size: all four");
  static_assert(takes || P != orgqr, "orgqr_scratchpad_size and orgqr_batch_scratchpad_size: float or double; "
                                     "ungqr_scratchpad_size and ungqr_batch_scratchpad_size: complex types");
  static_assert(takes || P != ormqr, "ormqr_scratchpad_size and ormqr_batch_scratchpad_size: float or double; "
                                     "unmqr_scratchpad_size and unmqr_batch_scratchpad_size: complex types");
  static_assert(takes || P != orgtr, "orgtr_scratchpad_size: float or double; ungtr_scratchpad_size: complex types");
  static_assert(takes || P != ormtr, "ormtr_scratchpad_size: float or double; unmtr_scratchpad_size: complex types");
  static_assert(takes || P != orgbr, "orgbr_scratchpad_size: float or double; ungbr_scratchpad_size: complex types");
  static_assert(takes || P != ormrq, "ormrq_scratchpad_size: float or double; unmrq_scratchpad_size: complex types");
  static constexpr void* null = nullptr;
};
template <typename T, pair P>
using real = real_or_complex<T, P, true>;
template <typename T, pair P>
using complex = real_or_complex<T, P, false>;

}  // namespace element_check

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
