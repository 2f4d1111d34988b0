// Argument checks of the level-3 operations.
#include "command.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tavrin::qorv::gpu::detail {

// Every check here fails through this function. The submit functions run the checks before
// queue->submit, so the exception reaches the caller directly, not the queue's handler. Letter 'd'
// with stem "trsm" reads "tavrin::qorv::gpu::dtrsm_sycl: argument ...".
void throw_invalid(const routine& r, const char* argument, const char* reason) {
  throw std::invalid_argument(std::string("tavrin::qorv::gpu::") + r.letter + r.stem + "_sycl: argument " +
                              argument + " " + reason);
}

void check_layout(const routine& r, QORV_LAYOUT layout) {
  if (layout != QORV_COL_MAJOR) throw_invalid(r, "layout", "is not column major (102)");
}

void check_queue(const routine& r, const sycl::queue* queue) {
  if (queue == nullptr) throw_invalid(r, "queue", "is null");
}

void check_nonnegative(const routine& r, const char* argument, i64 value) {
  if (value < 0) throw_invalid(r, argument, "is negative");
}

char side_char(const routine& r, const char* argument, std::int32_t side) {
  switch (side) {
    case QORV_LEFT: return 'L';
    case QORV_RIGHT: return 'R';
    // throw_invalid is [[noreturn]], so this function needs no return after the switch; the other
    // decoders rely on the same.
    default: throw_invalid(r, argument, "is not a QORV_SIDE value");
  }
}

char uplo_char(const routine& r, const char* argument, std::int32_t uplo) {
  switch (uplo) {
    case QORV_UPPER: return 'U';
    case QORV_LOWER: return 'L';
    default: throw_invalid(r, argument, "is not a QORV_UPLO value");
  }
}

char diag_char(const routine& r, const char* argument, std::int32_t diag) {
  switch (diag) {
    case QORV_NONUNIT: return 'N';
    case QORV_UNIT: return 'U';
    default: throw_invalid(r, argument, "is not a QORV_DIAG value");
  }
}

char trans_char(const routine& r, const char* argument, std::int32_t trans, bool complex) {
  switch (trans) {
    case QORV_NOTRANS: return 'N';
    case QORV_TRANS: return 'T';
    case QORV_CONJTRANS: return complex ? 'C' : 'T';
    default: throw_invalid(r, argument, "is not a QORV_TRANSPOSE value");
  }
}

char herm_trans_char(const routine& r, const char* argument, std::int32_t trans, bool complex) {
  const char t = trans_char(r, argument, trans, complex);
  // trans_char has already rejected unknown values, so only 'N' or not 'N' matters: QORV_TRANS on
  // a complex type comes back as 'T' and becomes 'C' here.
  return t == 'N' ? 'N' : (complex ? 'C' : 'T');
}

void check_leading_dimension(const routine& r, const footprint& f) {
  // The floor of 1 means that a matrix without rows still needs ld of at least 1.
  if (f.ld < std::max<i64>(1, f.rows)) throw_invalid(r, f.ld_name, "is below max(1, rows of its matrix)");
}

bool empty_operand(const footprint& f) { return f.rows <= 0 || f.cols <= 0 || f.count <= 0; }

void check_pointer(const routine& r, const footprint& f, const void* pointer) {
  if (pointer == nullptr && !empty_operand(f)) throw_invalid(r, f.name, "is null");
}

// Needs count and cols of at least 1, so callers test empty_operand first; on false, first and end
// are unusable.
bool span_of(const footprint& f, i64 offset, i64& first, i64& end) {
  // Sizes that no buffer can hold must not wrap into ones that fit.
  i64 batch_span = 0, matrix_span = 0;
  // A negative stride lowers first and leaves end to the matrix at offset. With rows 3, cols 4, ld
  // 5, count 2, stride -20 and offset 30, first is 10 and end is 30 + 15 + 3 = 48.
  return !(__builtin_mul_overflow(f.count - 1, f.stride, &batch_span) ||
           __builtin_mul_overflow(f.cols - 1, f.ld, &matrix_span) ||
           __builtin_add_overflow(offset, std::min<i64>(0, batch_span), &first) ||
           __builtin_add_overflow(offset, std::max<i64>(0, batch_span), &end) ||
           __builtin_add_overflow(end, matrix_span, &end) || __builtin_add_overflow(end, f.rows, &end));
}

void check_extent(const routine& r, const footprint& f, i64 offset, i64 size) {
  // An empty operand touches no element, so even an offset beyond the buffer passes.
  if (empty_operand(f)) return;
  i64 first = 0, end = 0;
  // first can be negative although the offset is not, when a negative stride steps back before the
  // buffer's start.
  if (!span_of(f, offset, first, end) || first < 0 || end > size)
    throw_invalid(r, f.name, "reaches past the end of its buffer");
}

}  // namespace tavrin::qorv::gpu::detail
