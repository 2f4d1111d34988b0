// Former grouping of the public headers, kept so that existing includes keep working; each routine
// family now has its own header under <tavrin/qorv/lapack/>.
#pragma once

#include <tavrin/qorv/lapack/gebrd.hpp>
#include <tavrin/qorv/lapack/gesvd.hpp>
#include <tavrin/qorv/lapack/gesvda_batch.hpp>
