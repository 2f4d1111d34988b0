// Exported launcher zlaxpy_trans, the scaled conjugate-transpose addition, on buffers, double complex.
#include "../entries.hpp"
QORV_LAUNCH_ENTRY_BUF(z, std::complex<double>, laxpy_trans)
