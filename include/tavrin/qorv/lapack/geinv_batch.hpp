// geinv_batch (grouped, USM): every square matrix of a grouped batch replaced by its inverse, in
// place, through the grouped getrf_batch and getri_batch with the pivots kept in the scratchpad;
// and its scratchpad-size query. Part of <tavrin/qorv/lapack.hpp>.
//
// Conventions as in <tavrin/qorv/lapack/potrf.hpp>: plain overloads for the four element types,
// queries restricted to them, positions counting the queue as 1, argument errors thrown as
// lapack::invalid_argument with info() = -position before anything is submitted, waited for or
// logged.
//
// ---------------------------------------------------------------------------------------------
// geinv_batch: group g holds group_sizes[g] matrices of order n[g] with leading dimension lda[g];
// the matrices are numbered group after group and a_ptrs[k] points to matrix k.
//   queue            1  in      the device that computes.
//   n                2  in      group_count orders; each >= 0 (host memory); not null.
//   a_ptrs           3  in/out  one matrix pointer per matrix (USM); not null; each matrix is
//                               overwritten by its inverse.
//   lda              4  in      group_count leading dimensions; lda[g] >= max(1, n[g]), with the
//                               bytes of a matrix within 64 bits; not null.
//   group_count      5  in      group_count >= 0.
//   group_sizes      6  in      group_count sizes; each >= 0; not null.
//   scratchpad       7  work    not null while scratchpad_size != 0.
//   scratchpad_size  8  in      at least geinv_batch_scratchpad_size<T> of the same groups.
//   deps             9  in      events to wait for before starting (always waited for on the
//                               host before a_ptrs is passed on).
// Scratchpad: the pivot arrays (64 entries per started 64 of n[g], each array at a multiple of 512
//   bytes), a table of pointers to them, then the work area the nested getrf_batch and getri_batch
//   share. The pivots never leave it; it must not be reused before the event completes.
// A batch without matrices returns at once with an event that completes when deps have. n, lda and
//   group_sizes are read during the call only.
// Singular matrices are not reported: their entries hold what the inversion makes of the singular
//   factor. Errors: n 2, a_ptrs 3, lda 4, group_count 5, group_sizes 6, then per group n, lda,
//   group_sizes in group order, then scratchpad 7, scratchpad_size 8; sizes whose products leave
//   the 64-bit range as group_sizes 6, then a matrix whose bytes leave it as lda 4 (before the
//   scratchpad). The nested routines' errors pass unchanged.
//
// geinv_batch_scratchpad_size<T>(queue, n, lda, group_count, group_sizes): elements of T of the
//   layout above ("geinv_batch_scratchpad_size": n 2, lda 3, group_count 4, group_sizes 5).
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// geinv_batch, grouped: every square matrix replaced by its inverse, in place; on USM pointers.
sycl::event geinv_batch(sycl::queue& queue, const std::int64_t* n, float** a_ptrs, const std::int64_t* lda,
                        std::int64_t group_count, const std::int64_t* group_sizes, float* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event geinv_batch(sycl::queue& queue, const std::int64_t* n, double** a_ptrs, const std::int64_t* lda,
                        std::int64_t group_count, const std::int64_t* group_sizes, double* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event geinv_batch(sycl::queue& queue, const std::int64_t* n, std::complex<float>** a_ptrs,
                        const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes,
                        std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event geinv_batch(sycl::queue& queue, const std::int64_t* n, std::complex<double>** a_ptrs,
                        const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes,
                        std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t geinv_batch_scratchpad_size(sycl::queue& queue, const std::int64_t* n, const std::int64_t* lda,
                                         std::int64_t group_count, const std::int64_t* group_sizes);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
