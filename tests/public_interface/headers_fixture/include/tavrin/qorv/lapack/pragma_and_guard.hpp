// Accepted: a header guarded both by pragma and by #ifndef.
#pragma once
#ifndef ALPHA_PRAGMA_AND_GUARD_HPP
#define ALPHA_PRAGMA_AND_GUARD_HPP
void alpha_both(float* a, long n);
#endif
