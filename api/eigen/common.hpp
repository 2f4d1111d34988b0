// What the eigen-solver, tridiagonal and QR-iteration front ends share: the LAPACK characters of the
// public options, the refusal of operands that cannot hold what the routine touches, the scratchpad
// pieces, and the report of a positive info value. Interface layer.
#pragma once

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/eigen.hpp>
#include <qorv/eigen_host.hpp>
#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/kernels.hpp>
#include <qorv/types.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack/syev.hpp>
#include <tavrin/qorv/lapack/syevd.hpp>
#include <tavrin/qorv/lapack/syevx.hpp>
#include <tavrin/qorv/lapack/steqr.hpp>
#include <tavrin/qorv/lapack/sytrd.hpp>
#include <tavrin/qorv/types.hpp>

#include <qorv/info_slot.hpp>
#include <qorv/pinned_block.hpp>
#include <qorv/frame.hpp>

namespace tavrin::qorv::lapack::internal::eigen {

// LAPACK characters; a value outside the option set becomes a blank, which the checks refuse.
inline char to_char(job v) { return v == job::novec ? 'N' : v == job::vec ? 'V' : ' '; }
inline char to_char(compz v) {
  return v == compz::novectors ? 'N' : v == compz::vectors ? 'V' : v == compz::initvectors ? 'I' : ' ';
}
inline char to_char(rangev v) {
  return v == rangev::all ? 'A' : v == rangev::values ? 'V' : v == rangev::indices ? 'I' : ' ';
}
inline char to_char(uplo v) { return v == uplo::upper ? 'U' : v == uplo::lower ? 'L' : ' '; }

// rows * cols for non-negative operands (the eigen-solvers take their matrices whole, cols columns of the leading
// dimension), saturating at utility::impossible_size when the product passes 64 bits.
inline std::int64_t extent(std::int64_t rows, std::int64_t cols) {
  return rows <= 0 || cols <= 0 ? 0 : utility::checked_product(rows, cols);
}

// The operand at `position` cannot hold `count` elements: a null USM pointer (for a count above 0),
// a buffer of fewer elements, or a count whose bytes pass 64 bits (checked whatever road follows: the
// CPU device's host task reads the caller's memory where it is). Refused before anything is submitted.
template <typename U>
void need(const char* function, const U* p, std::int64_t count, std::int64_t position, const char* name) {
  if (count < 0) utility::throw_invalid_argument(function, position, name);
  utility::check_pointer(function, position, name, p, count);
}
template <typename U>
void need(const char* function, const sycl::buffer<U, 1>& b, std::int64_t count, std::int64_t position,
          const char* name) {
  if (count < 0) utility::throw_invalid_argument(function, position, name);
  utility::check_extent(function, position, name, b, count);
}

// The first element (of T) of each scratchpad piece and the size the routine needs.
struct scratch_layout {
  std::int64_t rwork = 0, iwork = 0, ifail = 0, info = 0, size = 0;
};

// The scratchpad layout of a USM call on road `way` whose other roads lay it out as `at`: the host
// copy keeps every work array in the pinned block beside the copies, so it asks for the info slot
// alone (the query still answers `at`, which the buffer form's host task and a CPU device use).
template <typename T>
scratch_layout usm_layout(road way, const scratch_layout& at) {
  if (!runs_on_host_copy(way)) return at;
  piece_layout<T> l;
  scratch_layout slot;
  slot.info = l.template add<std::int64_t>(1);
  slot.size = l.size();
  return slot;
}

// The pieces of a USM scratchpad laid out as `at`, once it is known to hold them: a null scratchpad
// or one shorter than at.size is refused as the parameter at `position`, before anything is allocated.
template <typename T>
struct usm_pieces {
  real_t<T>* rwork;
  std::int64_t* iwork;
  std::int64_t* ifail;
  std::int64_t* info;
};
template <typename T>
usm_pieces<T> usm_scratchpad(const char* function, T* scratchpad, std::int64_t scratchpad_size, std::int64_t position,
                             const scratch_layout& at) {
  need(function, static_cast<const T*>(scratchpad), 1, position, "scratchpad");
  if (scratchpad_size < at.size) error_sycl(function, -position, 0);
  return {reinterpret_cast<real_t<T>*>(scratchpad + at.rwork), reinterpret_cast<std::int64_t*>(scratchpad + at.iwork),
          reinterpret_cast<std::int64_t*>(scratchpad + at.ifail), reinterpret_cast<std::int64_t*>(scratchpad + at.info)};
}

// A positive info value is a computation error of `function`. On a call that waits for its work the
// value is read back at once (the returned event is the read-back's); on a call that does not, a host
// task after `done` reads it and throws, so that the error reaches the queue's asynchronous handler.
template <typename I>
sycl::event report_info(sycl::queue& queue, const char* function, const I* slot, const sycl::event& done, bool waits) {
  if (waits) {
    I info = 0;
    sycl::event e = queue.memcpy(&info, slot, sizeof info, done);
    e.wait_and_throw();
    if (info > 0) error_sycl(function, info, 0);
    return e;
  }
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(done);
    h.host_task([=] {
      if (*slot > 0) error_sycl(function, *slot, 0);
    });
  });
}
// Buffers: the slot is element `slot.at` of the 64-bit view.
inline void report_info(sycl::queue& queue, const char* function, buffer_info_slot slot, bool waits) {
  if (waits) {
    std::int64_t info = 0;
    buf::get(queue, &info, slot.view, slot.at);
    if (info > 0) error_sycl(function, info, 0);
    return;
  }
  queue.submit([&](sycl::handler& h) {
    auto acc = slot.view.get_access<sycl::access_mode::read, sycl::target::host_task>(h);
    const std::int64_t at = slot.at;
    h.host_task([=] {
      if (acc[at] > 0) error_sycl(function, acc[at], 0);
    });
  });
}

// The scratchpad of T viewed as another element type (the runtime refuses a view whose byte size
// differs from the buffer's).
template <typename U, typename T>
sycl::buffer<U, 1> view_as(sycl::buffer<T, 1>& scratchpad, std::int64_t total) {
  return scratchpad.template reinterpret<U, 1>(
      sycl::range<1>(static_cast<std::size_t>(total) * sizeof(T) / sizeof(U)));
}

// Pinned host memory of a USM call's host-copy road: refused as host_bad_alloc when its size cannot
// be formed in 64 bits (the operands' own products have been checked before).
template <typename T>
std::int64_t host_size_or_refuse(const char* function, std::int64_t size) {
  if (size < 0 || size > (std::int64_t{1} << 62) / static_cast<std::int64_t>(sizeof(T)))
    throw host_bad_alloc("lapack", function);
  return size;
}

// A USM call's memory: the scratchpad pieces, the call's pinned host block and the work area at the
// scratchpad's start (the caller's, or the call's own block for a scratchpad off an 8-byte boundary,
// which `own` copies back).
template <typename T>
struct usm_memory : usm_pieces<T> {
  pinned_block<T>& host;
  T* work;
  aligned_scratchpad<T>& own;
};

// A buffer scratchpad of `scratchpad_size` elements laid out as `at`, once it is known to hold them
// (a short one is refused as the parameter at `position`): its views as T and as the real type
// (real work from element rwork_at), and the 64-bit slots.
template <typename T>
struct buffer_pieces {
  sycl::buffer<T, 1> work;
  sycl::buffer<real_t<T>, 1> rwork;
  std::int64_t rwork_at;
  buffer_info_slot iwork, ifail, info;
};
template <typename T>
buffer_pieces<T> buffer_scratchpad(const char* function, sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size,
                                   std::int64_t position, const scratch_layout& at) {
  using R = real_t<T>;
  // A negative size is refused as the USM form refuses it, unnamed, before the buffer's extent is checked.
  if (scratchpad_size < 0) error_sycl(function, -position, 0);
  need(function, scratchpad, scratchpad_size, position, "scratchpad");
  if (scratchpad_size < at.size) error_sycl(function, -position, 0);
  sycl::buffer<T, 1> work = view_as<T>(scratchpad, scratchpad_size);
  sycl::buffer<R, 1> rwork = view_as<R>(scratchpad, scratchpad_size);
  const buffer_info_slot iwork = info_slot_in(scratchpad, scratchpad_size, at.iwork);
  const buffer_info_slot ifail = info_slot_in(scratchpad, scratchpad_size, at.ifail);
  const buffer_info_slot info = info_slot_in(scratchpad, scratchpad_size, at.info);
  return {work, rwork, at.rwork * static_cast<std::int64_t>(sizeof(T) / sizeof(R)), iwork, ifail, info};
}

// A USM call once its operands are checked (reported_usm_call): its memory, the scratchpad pieces
// laid out as `at` (refused as usm_scratchpad refuses, the scratchpad at `position`) and then the
// pinned block of `host_len` elements (refused as host_size_or_refuse refuses), and inside the verbose
// frame `run(mem)`, the dispatcher's event; the pinned block is kept until the call's event has
// completed. usm_call reports the info value there as report_info does (`waits`); a routine without
// a positive info calls usm_memory_call.
template <typename T, typename Run, typename... Pairs>
sycl::event usm_memory_call(sycl::queue& queue, const std::vector<sycl::event>& deps, const char* function,
                            T* scratchpad, std::int64_t scratchpad_size, std::int64_t position,
                            const scratch_layout& at, std::int64_t host_len, Run run, const Pairs&... pairs) {
  usm_scratchpad(function, scratchpad, scratchpad_size, position, at);  // the caller's scratchpad, checked
  aligned_scratchpad<T> own(queue, scratchpad, at.size, function);
  const usm_pieces<T> pieces = usm_scratchpad(function, scratchpad, at.size, position, at);
  const sycl::event e = reported_usm_call<T>(
      queue, deps, function, host_size_or_refuse<T>(function, host_len),
      [&](pinned_block<T>& host) {
        usm_memory<T> mem{pieces, host, scratchpad, own};
        return run(mem);
      },
      no_report{}, pairs...);
  return own.finish(e);
}
template <typename T, typename Run, typename... Pairs>
sycl::event usm_call(sycl::queue& queue, const std::vector<sycl::event>& deps, const char* function, T* scratchpad,
                     std::int64_t scratchpad_size, std::int64_t position, const scratch_layout& at,
                     std::int64_t host_len, bool waits, Run run, const Pairs&... pairs) {
  return usm_memory_call(
      queue, deps, function, scratchpad, scratchpad_size, position, at, host_len,
      [&](usm_memory<T>& mem) {
        // A positive info still leaves the statuses (ifail, the info slot) in the caller's scratchpad.
        const sycl::event done = run(mem);
        const std::int64_t* slot = mem.info;
        return mem.own.reported(done, [&] { return report_info(queue, function, slot, done, waits); });
      },
      pairs...);
}

// A buffer call once its operands are checked (reported_buffer_call): the scratchpad pieces
// (buffer_scratchpad, at `position`), then inside the verbose frame `run(pieces)` with the info value
// reported as report_info does (`waits`).
template <typename T, typename... Buffers, typename Run, typename... Pairs>
void buffer_call(sycl::queue& queue, std::tuple<Buffers&...> operands, const char* function,
                 sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size, std::int64_t position,
                 const scratch_layout& at, bool waits, Run run, const Pairs&... pairs) {
  buffer_pieces<T> p = buffer_scratchpad(function, scratchpad, scratchpad_size, position, at);
  reported_buffer_call<T>(
      queue, operands, function,
      [&] {
        run(p);
        report_info(queue, function, p.info, waits);
      },
      no_report{}, pairs...);
}

}  // namespace tavrin::qorv::lapack::internal::eigen
