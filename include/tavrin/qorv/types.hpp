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

// The element types of every routine: float, double, std::complex<float>, std::complex<double>. The
// scratchpad-size queries are templates restricted to them.
template <typename T>
inline constexpr bool is_lapack_element_v =
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::complex<float>> ||
    std::is_same_v<T, std::complex<double>>;

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
