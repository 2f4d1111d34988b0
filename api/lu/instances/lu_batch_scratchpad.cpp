// The scratchpad queries of getrf_batch, getrfnp_batch, getrs_batch and getrsnp_batch for the four
// element types: the info run of the batch, whatever the device and the other sizes.
#include "../lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

using lu_batch_front::I;

using lu_batch_front::info_run_length;

// The sizing reads every group's size: a null group_sizes (6) of groups that exist is refused, not followed.
inline void check_group_sizes(const char* name, I group_count, const I* group_sizes) {
  // With group_count 0 a null pointer passes, as there is no size to read. The 6 is the place of
  // group_sizes in both grouped queries, counting queue as 1.
  if (group_count > 0 && group_sizes == nullptr) utility::throw_invalid_argument(name, 6, "group_sizes");
}

template <typename T, typename>
I getrf_batch_scratchpad_size(sycl::queue&, const I*, const I*, const I*, I group_count, const I* group_sizes) {
  // Must come before the sizing, which reads group_sizes.
  check_group_sizes("getrf_batch_scratchpad_size", group_count, group_sizes);
  return info_run_length<T>(group_count, group_sizes);
}
// Chosen over the grouped form by its plain integers in place of pointers; just batch_size affects
// the result.
template <typename T, typename>
I getrf_batch_scratchpad_size(sycl::queue&, I, I, I, I, I, I batch_size) {
  return info_run_length<T>(batch_size);
}
template <typename T, typename>
I getrfnp_batch_scratchpad_size(sycl::queue&, const I*, const I*, const I*, I group_count, const I* group_sizes) {
  check_group_sizes("getrfnp_batch_scratchpad_size", group_count, group_sizes);
  return info_run_length<T>(group_count, group_sizes);
}
// One integer fewer than the getrf_batch query, since without pivots there is no pivot stride.
template <typename T, typename>
I getrfnp_batch_scratchpad_size(sycl::queue&, I, I, I, I, I batch_size) {
  return info_run_length<T>(batch_size);
}
// The shape and trans arguments stay unnamed: they are accepted for the signature but do not
// change the size.
template <typename T, typename>
I getrs_batch_scratchpad_size(sycl::queue&, transpose, I, I, I, I, I, I, I, I batch_size) {
  return info_run_length<T>(batch_size);
}
// Takes seven integers where getrs_batch takes eight, again for want of a pivot stride.
template <typename T, typename>
I getrsnp_batch_scratchpad_size(sycl::queue&, transpose, I, I, I, I, I, I, I batch_size) {
  return info_run_length<T>(batch_size);
}

// The template bodies live in this source file, so other sources can link only to what is
// instantiated here. Each line must repeat its template's parameter list exactly; one integer more
// or fewer would match no template.
#define QORV_X(T, R, p)                                                                                      \
  template I getrf_batch_scratchpad_size<T, void>(sycl::queue&, const I*, const I*, const I*, I, const I*);   \
  template I getrf_batch_scratchpad_size<T, void>(sycl::queue&, I, I, I, I, I, I);                            \
  template I getrfnp_batch_scratchpad_size<T, void>(sycl::queue&, const I*, const I*, const I*, I, const I*); \
  template I getrfnp_batch_scratchpad_size<T, void>(sycl::queue&, I, I, I, I, I);                             \
  template I getrs_batch_scratchpad_size<T, void>(sycl::queue&, transpose, I, I, I, I, I, I, I, I);           \
  template I getrsnp_batch_scratchpad_size<T, void>(sycl::queue&, transpose, I, I, I, I, I, I, I);
QORV_INSTANTIATE(QORV_X)
#undef QORV_X

}  // namespace tavrin::qorv::lapack
