// The C++ interface of the library, namespace tavrin::qorv::lapack: dense linear algebra of the
// LAPACK kind on SYCL queues, for float, double, std::complex<float> and std::complex<double>.
// Failures are reported by throwing the exceptions of <tavrin/qorv/exceptions.hpp>.
#pragma once

#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack/internal_blas.hpp>
#include <tavrin/qorv/lapack/getrf.hpp>
#include <tavrin/qorv/lapack/getrfnp.hpp>
#include <tavrin/qorv/lapack/getrs.hpp>
#include <tavrin/qorv/lapack/getrsnp.hpp>
#include <tavrin/qorv/lapack/getri.hpp>
#include <tavrin/qorv/lapack/trtrs.hpp>
#include <tavrin/qorv/lapack/potrf.hpp>
#include <tavrin/qorv/lapack/trtri.hpp>
#include <tavrin/qorv/lapack/potri.hpp>
#include <tavrin/qorv/lapack/potrs.hpp>
#include <tavrin/qorv/lapack/gesv.hpp>
#include <tavrin/qorv/lapack/geinv_batch.hpp>
#include <tavrin/qorv/lapack/geqrf.hpp>
#include <tavrin/qorv/lapack/indefinite.hpp>
#include <tavrin/qorv/lapack/rq.hpp>
#include <tavrin/qorv/lapack/reduction_q.hpp>
#include <tavrin/qorv/lapack/eigen.hpp>
#include <tavrin/qorv/lapack/generalized_eigen.hpp>
#include <tavrin/qorv/lapack/tridiagonal.hpp>
#include <tavrin/qorv/lapack/svd.hpp>
#include <tavrin/qorv/lapack/orthogonal.hpp>
#include <tavrin/qorv/lapack/gels.hpp>
#include <tavrin/qorv/types.hpp>
