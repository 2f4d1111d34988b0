// Calls of the C library that no list names, a signal sent, the process forked or a program run among them
// (refused line by line), beside calls the list allows.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>
#include <unistd.h>
namespace tavrin::qorv::lapack::internal {
inline void alarmed() { alarm(1); }
inline void handled() { std::signal(SIGALRM, SIG_IGN); }
inline void cancelled(pthread_t t) { pthread_cancel(t); }
inline int shelled() { return std::system("true"); }
inline pid_t forked() { return fork(); }
inline void paused() { pause(); }
using starter = unsigned (*)(unsigned);
inline starter alarm_pointer() { return &alarm; }
// Allowed: what process.allow lists.
inline std::size_t measured(const char* s) { return std::strlen(s); }
inline std::string text(int n) { return std::to_string(n); }
inline const char* read() { return std::getenv("QORV_VERBOSE"); }
}  // namespace tavrin::qorv::lapack::internal
