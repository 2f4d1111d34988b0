// Accepted: a define the preprocessor never reads.
#pragma once
#if 0
#define ALPHA_DISABLED 1
#endif
void alpha_disabled(float* a, long n);
