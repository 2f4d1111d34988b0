// What the fault-injection programs share: a child process per failed allocation, forked from a
// parent that has started no runtime, whose report (lines on its standard error) the parent reads
// with a timeout; the lanes that run several children at a time; and the names of the frames a child
// reports (the failed allocation's, the main thread's when it died or hung), with the owner of a
// failure: the library, or the stand-ins of the runtimes it runs on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fault_injection {

using I = std::int64_t;

// What one child reported, and how it ended.
struct result {
  I n = 0;
  I allocs = -1;
  bool failed = false;
  std::string outcome, ending;  // ending: "" (exit 0), "signal ...", "exit <code>", "timeout", "fork failed"
                                // or "pipe failed"
  std::vector<std::string> bad;
  std::vector<void*> site, end_frames;
  I kept = 0;
  bool silent = false;  // an OpenMP entry ended without computing or writing info
  std::vector<std::pair<I, std::vector<void*>>> kept_blocks;  // with QORV_FI_KEPT
  std::vector<std::string> said;  // the lines that are no report's: the runtimes' and the C library's own words
  std::string text;               // everything the child wrote
};

// Child side: the report goes to fd (the allocator's lines too); a fatal signal, or SIGUSR1 from a
// parent that found the child hung, writes the main thread's frames first.
void report_on(int fd);
// One line of the report: "allocs <count> failed <0|1>", "outcome <text>", "bad <reason>",
// "silent <reason>", "kept <bytes>".
void say(const std::string& line);

// Parent side: the report in a child's text, the result of the child given allocation nth; a report line that
// cannot be read (a number that is none) is a fault of the child, in bad.
result parse_report(const std::string& text, I nth);
// Parent side: forks, runs child(fd) in the child (which then exits 0), and reads its report until it
// ends or timeout_s have passed (then it is killed, its frames asked for first). nth is the failed
// allocation the child was given, kept in the result.
result run_child(const std::function<void(int fd)>& child, I nth, int timeout_s);
// A hang or kept bytes that the same failure does not bring about again are the machine's (a child held past its
// time, a worker's cache filled once), not the call's. When a timeout, or more than base + slack bytes kept, is the
// first run's only fault, rerun() runs the same failure again, and the failure is forgiven (true) when the rerun is
// wholly clean (a rerun that reads its kept blocks' frames does not count those of the host core's per-thread
// workspaces, which a thread keeps for its next calls). Otherwise every fault stands in first.bad: the bytes it kept
// beyond base as keeps(bytes) says them (the fewer of the two runs' when both kept too much), and the rerun's, after
// "again: ". The rerun, when there was one, goes to *again.
bool forgiven_on_rerun(result& first, I base, I slack, const std::function<result()>& rerun,
                       const std::function<std::string(I bytes)>& keeps, result* again = nullptr);
// Runs job(k) for k < count on `lanes` threads of the parent.
void in_lanes(std::size_t count, int lanes, const std::function<void(std::size_t)>& job);

// A frame as "function (object)"; the object's file name, and the demangled function.
std::string describe(void* frame);
std::string object_of(void* frame);
std::string function_of(void* frame);
// Who owns a failed allocation: "library", "stand-in" or "test"; where, its frame described.
std::string owner(const std::vector<void*>& frames, std::string* where);

// An environment variable that is set and not empty, or null.
const char* env(const char* name);
// The threads of this process: the children are forked, so nothing may run beside the parent.
int threads_of_process();

}  // namespace fault_injection
