// The host math core's C interface as this library's sources see it: complex operands are structs
// of the same layout as the C++ types, so they are declared as the C++ types. Every source includes
// the core through this header, so that none sees the struct declarations first.
#pragma once

#include <complex>

#define QORV_Complex8 std::complex<float>
#define QORV_Complex16 std::complex<double>
#include <qorv_core.h>
