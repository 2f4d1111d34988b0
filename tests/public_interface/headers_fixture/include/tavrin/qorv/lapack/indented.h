/* A C header whose second macro is indented. */
#ifndef ALPHA_INDENTED_H
#define ALPHA_INDENTED_H
#if defined(__cplusplus)
  #  define ALPHA_EXTERN extern "C"
#endif
#endif
