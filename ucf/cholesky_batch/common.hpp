// What the batched Cholesky forms share (the batched solves included): the failure list of a
// batch (ucf/common/batch_failures.hpp, shared with the other batch fronts) and the ucf view of one
// matrix of a pointer array.
#pragma once

#include <cstdint>

#include <qorv/ucf.hpp>

#include "../common/batch_failures.hpp"

namespace tavrin::qorv::lapack::ucf::cholesky_batch {

using detail::failures;

// The n x n matrix at p with leading dimension ld; a null p gives a view without storage.
template <typename T>
mem<T, api::usm, 2> matrix_at(T* p, std::int64_t n, std::int64_t ld) {
  return matrix_view(usm_vector(p, 0), 0, n, n, ld);
}

}  // namespace tavrin::qorv::lapack::ucf::cholesky_batch
