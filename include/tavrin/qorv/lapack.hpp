// The C++ interface of the library, namespace tavrin::qorv::lapack: dense linear algebra of the
// LAPACK kind on SYCL queues, for float, double, std::complex<float> and std::complex<double>.
// Failures are reported by throwing the exceptions of <tavrin/qorv/exceptions.hpp>.
#pragma once

#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack/internal_blas.hpp>
#include <tavrin/qorv/lapack/lu.hpp>
#include <tavrin/qorv/lapack/lu_batch.hpp>
#include <tavrin/qorv/lapack/inverse.hpp>
#include <tavrin/qorv/lapack/cholesky.hpp>
#include <tavrin/qorv/lapack/cholesky_batch.hpp>
#include <tavrin/qorv/lapack/triangular_inverse.hpp>
#include <tavrin/qorv/lapack/cholesky_inverse.hpp>
#include <tavrin/qorv/lapack/cholesky_solve.hpp>
#include <tavrin/qorv/lapack/qr.hpp>
#include <tavrin/qorv/lapack/orthogonal.hpp>
#include <tavrin/qorv/types.hpp>
