// Declarations spelled out under the include guard alone.
#ifndef ALPHA_PLAIN_HPP
#define ALPHA_PLAIN_HPP
// #define ALPHA_IN_A_COMMENT 1
void alpha(float* a, long n);
#endif
