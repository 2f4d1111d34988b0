// Exported launcher zlaxpy_trans, the scaled conjugate-transpose addition, on USM, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_USM(z, std::complex<double>, laxpy_trans)
