// A header guarded by pragma, whose valueless define under an #ifndef is a macro, no guard.
#pragma once
#ifndef ALPHA_FLAG
#define ALPHA_FLAG
#endif
void alpha_flagged(float* a, long n);
