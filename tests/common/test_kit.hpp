// The suites' own heavy loops: random data, norms, dense products and the residuals built on them,
// declared here and compiled once at full optimization in the qorv_test_kit library (test_kit.cpp),
// instantiated for the four element types. The test programs themselves compile without
// optimization (quick to build), and would otherwise spend most of their run time in these loops.
// Every test program links the kit (qorv_add_test).
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include <qorv/types.hpp>

namespace qorv_test {

enum class lapack_kind;  // matrix_kinds.hpp

template <typename T>
using kit_real_t = tavrin::qorv::lapack::real_t<T>;

// ---- Data ------------------------------------------------------------------------------------------

// count values uniform in [-1, 1] (both parts for the complex types, the real part drawn first), drawn
// in order from gen.
template <typename T>
std::vector<T> random_values(std::size_t count, std::mt19937& gen);

// An m x n matrix of such values, drawn column by column, in a column-major array of leading dimension
// ld; rows m .. ld-1 hold fill.
template <typename T>
std::vector<T> random_matrix(long m, long n, long ld, std::mt19937& gen, T fill);

// An m x n matrix of LAPACK's kind in a column-major array of leading dimension ld (>= m); rows m ..
// ld-1 hold fill. hermitian asks for a Hermitian positive definite matrix (m == n), whose zero-column
// kinds empty the row as well: its leading minor of that order is singular. (The kinds are described
// in matrix_kinds.hpp.)
template <typename T>
std::vector<T> lapack_matrix(lapack_kind kind, long m, long n, long ld, unsigned seed, T fill, bool hermitian = false);

// ---- Norms and products ----------------------------------------------------------------------------

// ||X||_1, the largest column sum of absolute values, of the rows x cols block at x with leading
// dimension ld.
template <typename T>
double norm1(long rows, long cols, const T* x, long ld);

// X Y, m x n (leading dimension m, one element at least) from the m x k block of x (leading dimension
// ldx) and the k x n block of y (ldy), summed in T in the order of k.
template <typename T>
std::vector<T> multiply(long m, long n, long k, const T* x, long ldx, const T* y, long ldy);

// ---- Residuals -------------------------------------------------------------------------------------

// ||A Z - Z diag(w)||_1 / (n ||A||_1 eps) over the first m columns of z (A n x n).
template <typename T>
double eigen_residual(long n, long m, const T* a, long lda, const T* z, long ldz, const kit_real_t<T>* w);

// ||I - Z^H Y||_1 / (n eps) over the first m columns of z and y (n rows).
template <typename T>
double gram_error(long n, long m, const T* z, long ldz, const T* y, long ldy);

// The Cholesky factor f (upper: U^H U, else L L^H, in the stored triangle) of the Hermitian matrix
// whose stored triangle a holds (real diagonal), both n x n with leading dimension lda:
// ||A - L L^H||_F / (n ||A||_F eps) over the lower half.
template <typename T>
double cholesky_residual_frobenius(const T* a, const T* f, long n, long lda, bool upper);
// The same in sums of absolute values over the whole matrix, ||A - L L^H||_1 / (n ||A||_1 eps): the
// scaled kinds square past the double range, so no Frobenius norm there.
template <typename T>
double cholesky_residual_1(const T* a, const T* f, long n, long lda, bool upper);

// Triangles of the triangular inverse: the upper or lower n x n triangle (leading dimension lda) as a
// matrix, zero outside it and one on a unit diagonal, in double precision.
// ||T||_1 of the triangle t.
template <typename T>
double triangle_norm1(const T* t, bool upper, bool unit, long n, long lda);
// ||T X - I||_1 / (n ||T||_1 ||X||_1 eps) of the triangle t and its computed inverse x.
template <typename T>
double triangular_inverse_residual(const T* t, const T* x, bool upper, bool unit, long n, long lda);
// ||X - Xref||_1 / (n ||T||_1 ||Xref||_1^2 eps): the error bound of a backward stable inverse.
template <typename T>
double triangular_inverse_error(const T* t, const T* x, const T* ref, bool upper, bool unit, long n, long lda);

// Appends the count values at x to out, widened to complex double (a flat record of a result).
template <typename T>
void append_widened(std::vector<std::complex<double>>& out, const T* x, std::size_t count);

}  // namespace qorv_test
