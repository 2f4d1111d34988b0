// Calls that end or signal the process, replace its program or write its environment, by every name and
// route (refused line by line), beside what only reads the environment or shares a name (allowed).
#include <cassert>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <pthread.h>
#include <threads.h>
#include <unistd.h>
#define GIVE_UP(code) std::exit(code)
namespace tavrin::qorv::lapack::internal {
inline void by_macro(int code) { GIVE_UP(code); }
inline void aborts() { std::abort(); }
inline void quick(int code) { std::quick_exit(code); }
inline void at_once(int code) { _Exit(code); }
inline void posix(int code) { ::_exit(code); }
inline void terminates() { std::terminate(); }
inline void checked(int n) { assert(n > 0); }
inline void trapped() { __builtin_trap(); }
inline void thread_posix() { pthread_exit(nullptr); }
inline void thread_c11() { thrd_exit(0); }
inline void signals(pid_t pid, pthread_t t) { std::raise(SIGTERM); kill(pid, SIGKILL); pthread_kill(t, SIGUSR1); }
inline void replaces(char* const* argv) { execv(argv[0], argv); }
inline void writes(char* entry) { setenv("A", "1", 1); putenv(entry); unsetenv("A"); clearenv(); }
using ender = void (*)(int);
inline ender pointer() { return &std::exit; }
// Allowed: the environment read, a member of the library's own named exit, the names in text.
struct session {
  void exit() {}
};
inline const char* read() { return std::getenv("QORV_VERBOSE"); }
inline void leave(session& s) { s.exit(); }
inline const char* text() { return "abort() exit(1) assert"; }
}  // namespace tavrin::qorv::lapack::internal
