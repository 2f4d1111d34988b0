// The LU family's front for the rest of internal/: what the batched laset and laswp kernels outside the
// family take from it (the launch helpers of batch.hpp, with the row interchanges they build on).
#pragma once

#include "batch.hpp"
