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
#include <tavrin/qorv/lapack/omp_interop.hpp>
#include <tavrin/qorv/lapack/potrf.hpp>
#include <tavrin/qorv/lapack/trtri.hpp>
#include <tavrin/qorv/lapack/potri.hpp>
#include <tavrin/qorv/lapack/potrs.hpp>
#include <tavrin/qorv/lapack/gesv.hpp>
#include <tavrin/qorv/lapack/geinv_batch.hpp>
#include <tavrin/qorv/lapack/geqrf.hpp>
#include <tavrin/qorv/lapack/sytrf.hpp>
#include <tavrin/qorv/lapack/gerqf.hpp>
#include <tavrin/qorv/lapack/ormrq.hpp>
#include <tavrin/qorv/lapack/orgbr.hpp>
#include <tavrin/qorv/lapack/orgtr.hpp>
#include <tavrin/qorv/lapack/ormtr.hpp>
#include <tavrin/qorv/lapack/syev.hpp>
#include <tavrin/qorv/lapack/syevd.hpp>
#include <tavrin/qorv/lapack/syevx.hpp>
#include <tavrin/qorv/lapack/sygvd.hpp>
#include <tavrin/qorv/lapack/sygvx.hpp>
#include <tavrin/qorv/lapack/sytrd.hpp>
#include <tavrin/qorv/lapack/steqr.hpp>
#include <tavrin/qorv/lapack/gebrd.hpp>
#include <tavrin/qorv/lapack/gesvd.hpp>
#include <tavrin/qorv/lapack/gesvda_batch.hpp>
#include <tavrin/qorv/lapack/orgqr.hpp>
#include <tavrin/qorv/lapack/ormqr.hpp>
#include <tavrin/qorv/lapack/gels.hpp>
#include <tavrin/qorv/types.hpp>
