// The checks every front end makes on its operands before it submits anything, beside the argument-check
// idiom of errors.hpp: the elements an operand spans (its footprint) in overflow-checked 64-bit arithmetic,
// a buffer's extent against that footprint, and a USM pointer against null. A failed check is an argument
// error at the operand's position, so a short buffer, a null operand and a size no memory can hold all end
// the same way, before any work or allocation.
#pragma once

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack::utility {

// Sizes that overflow 64 bits saturate to this value: no buffer and no allocation is that large, so an
// extent or a pointer check compared with it refuses the operand instead of passing on a wrapped size.
constexpr std::int64_t impossible_size = std::numeric_limits<std::int64_t>::max();

// a * b, or impossible_size when the product overflows or a factor already is impossible. Zero times
// anything, an impossible size included, is zero: an empty extent spans nothing however large its other
// factor (one column at a huge leading dimension, one operand at a huge stride).
inline std::int64_t checked_product(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (a == 0 || b == 0) return 0;
  if (a == impossible_size || b == impossible_size || __builtin_mul_overflow(a, b, &r)) return impossible_size;
  return r;
}

// a + b, saturating the same way.
inline std::int64_t checked_sum(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (a == impossible_size || b == impossible_size || __builtin_add_overflow(a, b, &r)) return impossible_size;
  return r;
}

// A host routine's workspace answer, or impossible_size when it lies below the least workspace the routine
// takes: the host formed it in 64-bit products that wrapped, and a scratchpad of that size would be refused by
// the host routine only once the call's work had been submitted.
inline std::int64_t unwrapped_workspace(std::int64_t answer, std::int64_t least) {
  return answer < least ? impossible_size : answer;
}

// Elements a rows x cols matrix with leading dimension ld spans from its first element: (cols - 1) * ld + rows,
// none when it is empty.
inline std::int64_t footprint(std::int64_t rows, std::int64_t cols, std::int64_t ld) {
  if (rows <= 0 || cols <= 0) return 0;
  return checked_sum(checked_product(cols - 1, ld), rows);
}

// Elements a strided batch of `count` operands of `one` elements each spans: (count - 1) * stride + one.
inline std::int64_t batch_footprint(std::int64_t one, std::int64_t stride, std::int64_t count) {
  if (one <= 0 || count <= 0) return 0;
  return checked_sum(checked_product(count - 1, stride), one);
}

// Whether a transpose value is one of the enumeration's three: any other byte is refused as an
// argument error, never read as some transposition.
inline bool known_transpose(transpose t) {
  return t == transpose::nontrans || t == transpose::trans || t == transpose::conjtrans;
}

// Whether `elements` of T can be addressed at all: their byte count fits in 64 bits.
template <typename T>
bool addressable(std::int64_t elements) {
  return checked_product(elements, static_cast<std::int64_t>(sizeof(T))) != impossible_size;
}

// Refuses an operand of `elements` elements of T that no memory can hold.
template <typename T>
void check_size(const char* function, std::int64_t position, const char* name, std::int64_t elements) {
  if (!addressable<T>(elements)) throw_invalid_argument(function, position, name);
}

// Refuses a USM operand the call references (elements > 0) that is null or cannot be addressed.
template <typename T>
void check_pointer(const char* function, std::int64_t position, const char* name, const T* p,
                   std::int64_t elements) {
  check_size<T>(function, position, name, elements);
  if (elements > 0 && p == nullptr) throw_invalid_argument(function, position, name);
}

// Refuses a buffer that holds fewer than offset + elements elements (its extent from the call's offset).
template <typename T>
void check_extent(const char* function, std::int64_t position, const char* name, const sycl::buffer<T, 1>& b,
                  std::int64_t elements, std::int64_t offset = 0) {
  check_size<T>(function, position, name, elements);
  if (elements > 0 && static_cast<std::int64_t>(b.size()) < checked_sum(offset, elements))
    throw_invalid_argument(function, position, name);
}

// The check of either memory model, for fronts written once over both: a USM pointer or a buffer from its start.
template <typename T>
void check_operand(const char* function, std::int64_t position, const char* name, const T* p,
                   std::int64_t elements) {
  check_pointer(function, position, name, p, elements);
}
template <typename T>
void check_operand(const char* function, std::int64_t position, const char* name, const sycl::buffer<T, 1>& b,
                   std::int64_t elements) {
  check_extent(function, position, name, b, elements);
}

// Whether the host may read a grouped batch's pointer array now: every dependency has completed (one still
// running may be filling the array) and the array is not device memory. On an in-order queue the work
// submitted before the call may be filling it too: the answer comes once that is over.
template <typename P>
bool host_readable_now(sycl::queue& queue, const P* array, const std::vector<sycl::event>& deps) {
  for (const sycl::event& e : deps)
    if (e.get_info<sycl::info::event::command_execution_status>() != sycl::info::event_command_status::complete)
      return false;
  if (sycl::get_pointer_type(array, queue.get_context()) == sycl::usm::alloc::device) return false;
  internal::wait_for_earlier_work(queue, {});
  return true;
}

// The problems of a grouped batch, the sum of its (already checked, non-negative) group sizes. A batch whose
// pointer arrays, one pointer a problem, no memory can hold is refused as group_sizes at `position`, before
// any array is read or sized from it.
inline std::int64_t group_problems(const char* function, std::int64_t position, std::int64_t group_count,
                                   const std::int64_t* group_sizes) {
  std::int64_t total = 0;
  for (std::int64_t g = 0; g < group_count; ++g) total = checked_sum(total, group_sizes[g] > 0 ? group_sizes[g] : 0);
  if (!addressable<void*>(total)) throw_invalid_argument(function, position, "group_sizes");
  return total;
}


// Host bookkeeping of `count` entries (one a problem of a batch, say): a count no host memory holds ends in
// the library's host_bad_alloc for `function`, not in the standard library's exceptions.
template <typename E>
std::vector<E> host_slots(const char* function, std::int64_t count) {
  try {
    return std::vector<E>(static_cast<std::size_t>(count > 0 ? count : 0));
  } catch (const std::bad_alloc&) {
    throw host_bad_alloc("lapack", function);
  } catch (const std::length_error&) {
    throw host_bad_alloc("lapack", function);
  }
}

}  // namespace tavrin::qorv::lapack::utility
