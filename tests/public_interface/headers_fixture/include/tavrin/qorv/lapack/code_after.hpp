// A guard that ends before the header does: the code after it is not under it.
#ifndef ALPHA_CODE_AFTER_HPP
#define ALPHA_CODE_AFTER_HPP
#endif
void alpha_after(float* a, long n);
