// An overload set written by a macro: the parameter list arrives as a macro argument, so no `)` stands
// before the brace.
#define QORV_HOST_BLAS_OVERLOAD(p, stem, params, args, query) \
  inline void stem params { qorv_blas_##p##stem args; }
QORV_CORE_BLAS_TABLE(QORV_HOST_BLAS_OVERLOAD)
#undef QORV_HOST_BLAS_OVERLOAD
