/* Accepted: a C header guarded with #if !defined. */
#if !defined(ALPHA_GUARD_IF_DEFINED_H)
#define ALPHA_GUARD_IF_DEFINED_H
int alpha_guard_if_defined(int n);
#endif
