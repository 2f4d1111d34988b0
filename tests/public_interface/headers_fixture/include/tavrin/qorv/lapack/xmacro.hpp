// A declaration macro over the element types.
#ifndef ALPHA_XMACRO_HPP
#define ALPHA_XMACRO_HPP
#define ALPHA_DECLARE(T) void alpha(T* a, long n);
ALPHA_DECLARE(float)
#endif
