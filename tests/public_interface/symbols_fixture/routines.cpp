// A library that breaks the public interface's export rules for getrf: the float form exported as a
// template specialisation instead of under its plain name, one plain overload of the eight, and the
// scratchpad query exported for double and for a type outside the four, not for the other three.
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

}  // namespace tavrin::qorv::lapack
