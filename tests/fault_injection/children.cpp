// The children of the fault-injection programs (children.hpp): fork, report, timeout, frames.
#include "children.hpp"
#include "symbols.hpp"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <thread>
#include <type_traits>

#include "allocator.hpp"

namespace fault_injection {
namespace {

int report_fd = -1;

// The main thread's frames when the parent finds it hung (SIGUSR1) or it dies of a signal.
void frames_on_signal(int sig) {
  void* frames[48];
  const int depth = ::backtrace(frames, 48);
  char line[64 + 19 * 48];
  int n = std::snprintf(line, sizeof line, "ended %d", sig);
  for (int i = 0; i < depth && n < static_cast<int>(sizeof line) - 20; ++i)
    n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " %p", frames[i]);
  line[n++] = '\n';
  (void)!::write(report_fd, line, static_cast<std::size_t>(n));
  if (sig != SIGUSR1) {
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  }
}

// The object that holds a frame: its file name without the folder, and where it is loaded; false when none does.
bool object_at(void* frame, std::string& name, const char*& base) {
  Dl_info info{};
  if (::dladdr(frame, &info) == 0 || info.dli_fname == nullptr) return false;
  name = info.dli_fname;
  name = name.substr(name.rfind('/') + 1);
  base = static_cast<const char*>(info.dli_fbase);
  return true;
}

// A whole word as a number in `base`; false when the word is not one, or one out of N's range.
template <typename N>
bool number(const std::string& word, int base, N& out) {
  // The C library's readers skip blanks and take a sign, which an unsigned reading wraps around.
  const bool negative = std::is_signed_v<N> && !word.empty() && word[0] == '-';
  if (word.empty() || (!negative && !std::isxdigit(static_cast<unsigned char>(word[0])))) return false;
  errno = 0;
  char* end = nullptr;
  bool fits = false;
  if constexpr (std::is_signed_v<N>) {
    const long long v = std::strtoll(word.c_str(), &end, base);
    fits = v >= std::numeric_limits<N>::min() && v <= std::numeric_limits<N>::max();
    out = static_cast<N>(v);
  } else {
    const unsigned long long v = std::strtoull(word.c_str(), &end, base);
    fits = v <= std::numeric_limits<N>::max();
    out = static_cast<N>(v);
  }
  return errno == 0 && fits && end == word.c_str() + word.size();
}

// The rest of a line as return addresses (hexadecimal); false when a word is not one.
bool addresses(std::istringstream& in, std::vector<void*>& out) {
  out.clear();
  std::string word;
  while (in >> word) {
    std::uintptr_t a = 0;
    if (!number(word, 16, a)) return false;
    out.push_back(reinterpret_cast<void*>(a));
  }
  return true;
}

// Whether the stream holds no further word.
bool at_end(std::istringstream& in) {
  std::string more;
  return !(in >> more);
}

}  // namespace

result parse_report(const std::string& text, I n) {
  result res;
  res.n = n;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string key;
    in >> key;
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    std::istringstream values(rest);
    // A report line that cannot be read says nothing sure: a fault of the child's report, not a figure of 0.
    bool readable = true;
    if (key == "allocs") {
      std::string count, word, flag;
      values >> count >> word >> flag;
      I allocs = 0, f = 0;
      readable = number(count, 10, allocs) && word == "failed" && number(flag, 10, f) && at_end(values);
      if (readable) {
        res.allocs = allocs;
        res.failed = f != 0;
      }
    } else if (key == "outcome") {
      res.outcome = rest;
    } else if (key == "bad") {
      res.bad.push_back(rest);
    } else if (key == "kept-block") {
      std::string word;
      values >> word;
      I bytes = 0;
      std::vector<void*> frames;
      readable = number(word, 10, bytes) && addresses(values, frames);
      if (readable) res.kept_blocks.emplace_back(bytes, std::move(frames));
    } else if (key == "silent") {
      res.silent = true;
    } else if (key == "kept") {
      std::string word;
      values >> word;
      I kept = 0;
      readable = number(word, 10, kept) && at_end(values);
      if (readable) res.kept = kept;
    } else if (key == "site") {
      readable = addresses(values, res.site);
    } else if (key == "ended") {
      std::string word;
      values >> word;
      int sig = 0;
      readable = number(word, 10, sig) && addresses(values, res.end_frames);
    } else if (key == "freed-write") {
      res.bad.push_back("freed block written (bytes, first offset): " + rest);
    } else if (!line.empty()) {
      if (line.find("is not a live USM allocation") != std::string::npos)
        res.bad.push_back("freed a USM block twice (" + line + ")");
      res.said.push_back(line);
    }
    if (!readable) res.bad.push_back("an unreadable report line: " + line);
  }
  return res;
}

void report_on(int fd) {
  report_fd = fd;
  report_to(fd);
  for (int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGUSR1}) ::signal(sig, frames_on_signal);
}

void say(const std::string& line) {
  const std::string text = line + "\n";
  (void)!::write(report_fd, text.data(), text.size());
}

result run_child(const std::function<void(int fd)>& child, I nth, int timeout_s) {
  // A child that could not be made is a fault of the run, not a call that allocated less: without a pid the
  // wait below would reap whichever child of another lane ended first.
  const auto not_made = [nth](const char* what) {
    result res;
    res.n = nth;
    res.ending = what;
    res.bad.push_back(what);
    return res;
  };
  int fds[2];
  if (::pipe(fds) != 0) return not_made("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return not_made("fork failed");
  }
  if (pid == 0) {
    ::close(fds[0]);
    ::dup2(fds[1], 2);  // the runtimes' own complaints go with the report
    child(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  bool hung = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  for (;;) {
    pollfd pfd{fds[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      hung = true;
      ::kill(pid, SIGUSR1);
      // Give the frames time to arrive.
      for (int k = 0; k < 20; ++k) {
        pollfd late{fds[0], POLLIN, 0};
        if (::poll(&late, 1, 50) > 0) {
          char chunk[4096];
          const ssize_t got = ::read(fds[0], chunk, sizeof chunk);
          if (got <= 0) break;
          text.append(chunk, static_cast<std::size_t>(got));
        }
      }
      ::kill(pid, SIGKILL);
      break;
    }
    if (::poll(&pfd, 1, static_cast<int>(std::min<long>(left.count(), 1000))) > 0) {
      char chunk[4096];
      const ssize_t got = ::read(fds[0], chunk, sizeof chunk);
      if (got <= 0) break;
      text.append(chunk, static_cast<std::size_t>(got));
    }
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result res = parse_report(text, nth);
  res.text = std::move(text);
  if (hung) {
    res.ending = "timeout";
  } else if (WIFSIGNALED(status)) {
    res.ending = std::string("signal ") + strsignal(WTERMSIG(status));
  } else if (WEXITSTATUS(status) != 0) {
    res.ending = "exit " + std::to_string(WEXITSTATUS(status));
  }
  if (!res.ending.empty()) res.bad.push_back(res.ending);
  return res;
}

namespace {
// The bytes of a run's kept blocks (their frames read) that the host core's per-thread workspaces hold: a batch
// helper that first takes a member in the call keeps its room for its next batches, the thread's store
// (docs/MEMORY.md), not the call's, and which helpers take members depends on the machine's load.
I thread_room_bytes(const result& r) {
  I bytes = 0;
  for (const auto& [size, frames] : r.kept_blocks)
    if (std::any_of(frames.begin(), frames.end(),
                    [](void* f) { return function_of(f).find("qorv_core::thread_room<") != std::string::npos; }))
      bytes += size;
  return bytes;
}
}  // namespace

bool forgiven_on_rerun(result& first, I base, I slack, const std::function<result()>& rerun,
                       const std::function<std::string(I bytes)>& keeps, result* again) {
  const auto kept_too_much = [&](const result& r) {
    return r.ending.empty() && r.kept - thread_room_bytes(r) > base + slack;
  };
  const bool hung_only = first.ending == "timeout" && first.bad == std::vector<std::string>{"timeout"};
  const bool kept_only = first.bad.empty() && kept_too_much(first);
  if (!hung_only && !kept_only) {
    if (kept_too_much(first)) first.bad.push_back(keeps(first.kept - base));
    return false;
  }
  result second = rerun();
  const bool clean = second.bad.empty() && !kept_too_much(second);
  if (!clean) {
    if (kept_only) first.bad.push_back(keeps((kept_too_much(second) ? std::min(first.kept, second.kept) : first.kept) - base));
    for (const std::string& b : second.bad) first.bad.push_back("again: " + b);
    if (hung_only && kept_too_much(second)) first.bad.push_back("again: " + keeps(second.kept - base));
  }
  if (again != nullptr) *again = std::move(second);
  return clean;
}

void in_lanes(std::size_t count, int lanes, const std::function<void(std::size_t)>& job) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (int lane = 0; lane < lanes; ++lane)
    threads.emplace_back([&] {
      for (std::size_t k = next++; k < count; k = next++) job(k);
    });
  for (std::thread& t : threads) t.join();
}

std::string describe(void* frame) {
  std::string object;
  const char* base = nullptr;
  if (!object_at(frame, object, base)) return "?";
  std::string function = function_of(frame);
  if (function.empty()) {
    // A function no symbol table names: its offset, for addr2line.
    std::ostringstream offset;
    offset << "+0x" << std::hex << (static_cast<char*>(frame) - base);
    object += offset.str();
    function = "?";
  } else if (function.size() > 160) {
    function = function.substr(0, 160) + "...";
  }
  return function + " (" + object + ")";
}
std::string object_of(void* frame) {
  std::string object;
  const char* base = nullptr;
  return object_at(frame, object, base) ? object : "";
}
std::string function_of(void* frame) {
  const char* name = symbol_of(frame);
  if (name == nullptr) return "";
  int status = 0;
  char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  std::string f = status == 0 && d != nullptr ? d : name;
  std::free(d);
  return f;
}

// Who owns a failed allocation: the innermost frame of the project's code that is not the standard
// library's. The SYCL headers' templates (the handler's parallel_for, accessors) are compiled into
// the library's object but are the stand-in's code; so is whatever runs in the runtime's objects.
std::string owner(const std::vector<void*>& frames, std::string* where) {
  for (void* f : frames) {
    const std::string o = object_of(f);
    const auto is = [&](const char* prefix) { return o.rfind(prefix, 0) == 0; };
    // The qualified name without its template arguments, parameters and return type.
    std::string fn = function_of(f);
    fn = fn.substr(0, fn.find_first_of("<("));
    if (const auto space = fn.rfind(' '); space != std::string::npos) fn = fn.substr(space + 1);
    const auto in = [&](const char* prefix) { return fn.rfind(prefix, 0) == 0; };
    std::string who;
    if (is("libsycl") || is("libqorv_sycl_blas") || is("libomptarget") || is("libqorv_gpu_isa")) {
      who = "stand-in";
    } else if (is("libqorv_sycl_lapack") || is("libqorv_core")) {
      // The host core (platform/core) counts with the library: its part of the fixes is here.
      if (in("std::") || in("__gnu_cxx::") || in("operator new")) continue;
      who = in("sycl::") ? "stand-in" : "library";
    }
    if (!who.empty()) {
      if (where != nullptr) *where = describe(f);
      return who;
    }
  }
  if (where != nullptr) *where = frames.empty() ? "?" : describe(frames.front());
  return "test";
}

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] != '\0' ? v : nullptr;
}

int threads_of_process() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  int threads = -1;
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, "Threads:", 8) == 0) threads = std::atoi(line + 8);
  std::fclose(f);
  return threads;
}

}  // namespace fault_injection
