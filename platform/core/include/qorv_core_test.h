/* Test hooks of the host math core library. For test programs only; the library never needs them. */
#ifndef QORV_CORE_TEST_H
#define QORV_CORE_TEST_H

#include "qorv_core_types.h"

QORV_CORE_EXTERN_C_BEGIN

/* Sets the verbose mode behind qorv_serv_verbose_mode(). */
QORV_CORE_API void qorv_core_test_set_verbose_mode(int mode);
/* Reads QORV_CORE_VERBOSE again, as on first use, and returns the resulting mode. */
QORV_CORE_API int qorv_core_test_reload_verbose_mode(void);

/* Makes the next `count` calls of qorv_serv_malloc return null (0 ends the failures). */
QORV_CORE_API void qorv_core_test_fail_next_mallocs(int count);
/* Makes the next `count` calls of qorv_lapack_sstein / _dstein report every vector they computed as not
 * converged (info = m, ifail = 1 .. m), as stein reports the vectors it gave up on (0 ends the failures). */
QORV_CORE_API void qorv_core_test_fail_next_steins(int count);

/* Forgets the calls of qorv_serv_exit and qorv_serv_iface_exit recorded so far. */
QORV_CORE_API void qorv_core_test_clear_recorded_exits(void);
/* Number of calls of qorv_serv_iface_exit (iface non-zero) or qorv_serv_exit (iface zero) since the process
 * started or the records were last cleared; the code of the last of them goes to *last_code when last_code is
 * not null and there was a call. */
QORV_CORE_API int qorv_core_test_recorded_exits(int iface, int* last_code);

/* Address of a symbol (for example "dgetrf_") of the privately loaded host BLAS and LAPACK, or null. */
QORV_CORE_API void* qorv_core_test_host_symbol(const char* name);
/* The same symbol of the threaded copy of the host library, or null (also when there is no such copy). */
QORV_CORE_API void* qorv_core_test_team_symbol(const char* name);
/* The cores a host call of `work` multiply-adds would run on if the calling thread started it now and no other
 * process kept the machine busy. */
QORV_CORE_API int qorv_core_test_cores_for(double work);
/* While `on` is non-zero, host calls take cores as if no other process kept the machine busy, so that a test
 * reaches the threaded roads on a loaded machine. Returns the previous setting. */
QORV_CORE_API int qorv_core_test_whole_machine(int on);
/* The threads a team may have when the process may run on the processors p with allowed[p] non-zero, out of the
 * `count` processors of the machine, where `runnable` threads are runnable now, `own` of them this process's, and
 * processor p was busy for busy[p] clock ticks lately (busy null when not known), own_busy of them the process's own
 * time, under a CPU quota of `quota` processors (0 for none). */
QORV_CORE_API int qorv_core_test_team_limit(int count, const int* allowed, const double* busy, double own_busy,
                                            int runnable, int own, double quota);
/* A cgroup's CPU quota in processors from the text of cpu.max (second null) or of cpu.cfs_quota_us and
 * cpu.cfs_period_us; 0 for none. */
QORV_CORE_API double qorv_core_test_cpu_quota(const char* first, const char* second);
/* The processors of the first `max` helper threads of the core's batches (a cpu_set_t each, into masks); returns
 * how many helpers were started. */
QORV_CORE_API int qorv_core_test_batch_helper_processors(void* masks, int max);
/* Host calls of the calling thread so far that ran in the threaded copy of the host library. */
QORV_CORE_API uint64_t qorv_core_test_team_calls(void);
/* getrf calls of the calling thread so far that went to the host library's one-thread getrf although no other
 * getrf call was in flight as they started (because other calls had run beside the calls before them). */
QORV_CORE_API uint64_t qorv_core_test_shared_lu_calls_in_gaps(void);
/* Calls so far, over the process, of the host steps of the two-stage eigen-solvers (the panel
 * factorizations, the sweep blocks and the merge levels), workspace queries not counted. */
QORV_CORE_API uint64_t qorv_core_test_eigen_step_calls(void);
/* Sets the fewest free cores with which getrs and potrs of one right-hand side solve large systems over several
 * cores (1 takes that road on any machine, on the calling thread alone if need be); returns the previous value. */
QORV_CORE_API int qorv_core_test_pipelined_min_cores(int cores);
/* getrs and potrs calls of the calling thread so far that took that road. */
QORV_CORE_API uint64_t qorv_core_test_pipelined_solves(void);
/* getrf calls of the calling thread so far that a team of the core's own factored as a tall matrix. */
QORV_CORE_API uint64_t qorv_core_test_tall_lus(void);
/* getrf calls of the calling thread so far that a team of the core's own factored in panels with a look-ahead. */
QORV_CORE_API uint64_t qorv_core_test_square_lus(void);
/* The size of the team a tall matrix's call would get if it started now on the calling thread; 0 when it would
 * take another road. A call in panels gets the same team, capped as below, on any lease of two cores or more. */
QORV_CORE_API int qorv_core_test_own_lu_team(void);
/* Sets the most threads of that team (at least 2); returns the previous value. */
QORV_CORE_API int qorv_core_test_own_lu_most_threads(int threads);

QORV_CORE_EXTERN_C_END

#endif
