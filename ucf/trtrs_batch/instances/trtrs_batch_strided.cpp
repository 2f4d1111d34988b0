// The ucf triangular solve for the four element types: the single front and the strided batch (the
// strided form's entry) on both memory models, the grouped loop, and the batch queries.
#include "../trtrs_batch.hpp"

QORV_INSTANTIATE(QORV_UCF_TRTRS_INSTANCE)
