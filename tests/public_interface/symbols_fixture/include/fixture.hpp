// The interface the fixture library is checked against (read by the table, not compiled): getrf in two
// forms for the four element types and its query, in two forms, for the four; sygvd for the real types alone, whose
// query, a template without a constraint, exists for those two by its routine; two C entries.
#pragma once

#include <complex>
#include <type_traits>

namespace tavrin::qorv::lapack {

template <typename T>
inline constexpr bool is_element_v = std::is_floating_point_v<T> || std::is_same_v<T, std::complex<float>> ||
                                     std::is_same_v<T, std::complex<double>>;

void getrf(float* a, long n);
void getrf(double* a, long n);
void getrf(std::complex<float>* a, long n);
void getrf(std::complex<double>* a, long n);
void getrf(float* a, long n, long lda);
void getrf(double* a, long n, long lda);
void getrf(std::complex<float>* a, long n, long lda);
void getrf(std::complex<double>* a, long n, long lda);
template <typename T, typename = std::enable_if_t<is_element_v<T>>>
long getrf_scratchpad_size(long n);
template <typename T, typename = std::enable_if_t<is_element_v<T>>>
long getrf_scratchpad_size(long n, long lda);

void sygvd(float* a, long n);
void sygvd(double* a, long n);
template <typename T>
long sygvd_scratchpad_size(long n);

}  // namespace tavrin::qorv::lapack

extern "C" {
int fixture_exported(int n);
int fixture_missing(int n);
}
