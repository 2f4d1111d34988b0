/* The threaded copy's yields, answered in its scope module (see settings.c for how its references bind here).
 *
 * The copy's threads wait for each other by spinning on a flag with sched_yield between the checks: inside a call
 * (a thread waiting for the part of a product another thread packs, the caller waiting for its helpers), and
 * between calls (an idle helper waiting for the next job, for the wait set in settings.c before it sleeps). When
 * another library of the process has idle threads that also wait by yielding, each of those yields gives the
 * processor to one of them and takes it back a context switch later: beside the host library called directly, whose
 * helpers yield on every core for a tenth of a second after each of its calls, the CPU device's QR of order 1024
 * spent its waits switching context and ran markedly slower than alone.
 *
 * While a team of the whole machine runs a call (call_threads.cpp), each of its threads has a processor of its own,
 * so a waiter never holds the processor of the thread it waits for: there the yield is a short pause instead, and
 * the waiter keeps its processor. Otherwise (no call, or a team that shares the machine with other work) the yield
 * is the system's, so that idle helpers leave their processors to whatever else runs. */
#define _GNU_SOURCE
#include <sched.h>
#include <unistd.h>
#include <sys/syscall.h>

static int whole_team_running = 0;

/* Set while a team of the whole machine, one thread on each processor, runs a call; cleared when it ends. */
__attribute__((visibility("default"))) void qorv_core_team_owns_processors(int on) {
  __atomic_store_n(&whole_team_running, on, __ATOMIC_RELEASE);
}

__attribute__((visibility("default"))) int sched_yield(void) {
#if defined(__x86_64__) || defined(__i386__)
  if (__atomic_load_n(&whole_team_running, __ATOMIC_ACQUIRE)) {
    /* About the time of a yield that finds no other thread to run (a few hundred nanoseconds). */
    for (int i = 0; i < 16; ++i) __builtin_ia32_pause();
    return 0;
  }
#endif
  return (int)syscall(SYS_sched_yield);
}
