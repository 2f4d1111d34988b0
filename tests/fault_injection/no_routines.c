/* A host BLAS file that loads but has none of the routines: the host core opens it in place of its own. */
int qorv_fault_injection_no_routines;
