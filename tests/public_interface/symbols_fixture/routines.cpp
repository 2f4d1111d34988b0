// A library that breaks the interface of include/fixture.hpp: getrf's float form exported as a template
// specialisation instead of under its plain name, one plain overload of the eight; its query exported in one
// form of two for double, for a type outside the four and under template arguments a call does not name, not for the other
// three; sygvd's query instantiated for the complex types too, which its routine does not take; a routine
// no header declares; one C entry of two. sygvd and its real queries are as declared.
#include <complex>

namespace tavrin::qorv::lapack {

template <typename T>
void getrf(T* a, long n);
template <>
void getrf<float>(float* a, long n) {
  a[0] = float(n);
}
void getrf(double* a, long n) { a[0] = double(n); }

template <typename T, typename U>
long getrf_scratchpad_size(long n) {
  return n;
}
template long getrf_scratchpad_size<double, void>(long);
template long getrf_scratchpad_size<int, void>(long);
template long getrf_scratchpad_size<float, int>(long);

void sygvd(float* a, long n) { a[0] = float(n); }
void sygvd(double* a, long n) { a[0] = double(n); }
template <typename T>
long sygvd_scratchpad_size(long n) {
  return n;
}
template long sygvd_scratchpad_size<float>(long);
template long sygvd_scratchpad_size<double>(long);
template long sygvd_scratchpad_size<std::complex<float>>(long);
template long sygvd_scratchpad_size<std::complex<double>>(long);

void gesv(float* a, long n) { a[0] = float(n); }

}  // namespace tavrin::qorv::lapack

extern "C" int fixture_exported(int n) { return n; }
