// The process's budget of cores for host calls; see call_threads.hpp.
#include "call_threads.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <qorv_platform/process_processors.hpp>

#include "host_library.hpp"
#include "qorv_core_service.h"
#include "qorv_core_test.h"

namespace qorv_core {

namespace {

// The processors of the calling thread's affinity mask, or none when it cannot be read.
bool read_mask(cpu_set_t& mask) {
  CPU_ZERO(&mask);
  return sched_getaffinity(0, sizeof mask, &mask) == 0 && CPU_COUNT(&mask) > 0;
}

// The processors the process may run on (qorv_platform/process_processors.hpp): the budget is read at the process's
// first call, which may come from a thread placed on one processor.
using qorv_platform::process_processors;

// Processors of the machine (configured, the highest number of any plus one; online, those running), read once:
// sysconf reads a folder of /sys for each.
std::size_t configured_processors() {
  static const std::size_t count =
      static_cast<std::size_t>(std::min<long>(CPU_SETSIZE, std::max(1L, sysconf(_SC_NPROCESSORS_CONF))));
  return count;
}

int online_processors() {
  static const int count = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
  return count;
}

// The busy time of every processor so far (/proc/stat: user, nice, system, irq and softirq, in clock ticks), by
// processor number, and the process's own CPU time in the same unit; false when /proc/stat cannot be read or the
// record cannot be had. Throws nothing: it runs as the library loads, where an exception ends the process.
struct busy_record {
  std::vector<double> busy;
  double own = 0;
};

bool read_busy(busy_record& record) noexcept {
  std::FILE* f = std::fopen("/proc/stat", "r");
  if (f == nullptr) return false;
  try {
    record.busy.assign(configured_processors(), 0.0);
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    return false;
  }
  char line[512];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    // The processors' lines come first, after the machine's sum ("cpu  ...").
    if (std::strncmp(line, "cpu", 3) != 0) break;
    if (line[3] < '0' || line[3] > '9') continue;
    unsigned p;
    unsigned long long user, nice, system, idle, iowait, irq, softirq;
    if (std::sscanf(line + 3, "%u %llu %llu %llu %llu %llu %llu %llu", &p, &user, &nice, &system, &idle, &iowait,
                    &irq, &softirq) == 8 &&
        p < record.busy.size())
      record.busy[p] = double(user + nice + system + irq + softirq);
  }
  std::fclose(f);
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  static const double ticks_per_second = double(sysconf(_SC_CLK_TCK));
  record.own = (double(t.tv_sec) + 1e-9 * double(t.tv_nsec)) * ticks_per_second;
  return true;
}

// The busy record of the last sample, the start of the next one's interval.
busy_record& last_busy() {
  static busy_record record;
  return record;
}

// The first record is taken as the library loads, so that the process's first large call has a record of the
// load as well (one file read).
const bool first_busy_record = read_busy(last_busy());

// The first line of a small file, without its line end; empty when it cannot be read.
std::string first_line(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) return {};
  char buffer[256];
  const bool read = std::fgets(buffer, sizeof buffer, f) != nullptr;
  std::fclose(f);
  if (!read) return {};
  std::string line = buffer;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// Where the cgroup hierarchy of `controller` ("" for the unified one) is mounted, joined with the process's group
// in it: the folders from the group up to the mount, innermost first (any of them may hold the limit). Empty when
// the process is in no such hierarchy.
std::vector<std::string> cgroup_folders(const std::string& controller) {
  std::string group;
  if (std::FILE* f = std::fopen("/proc/self/cgroup", "r")) {
    char line[1024];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      // <id>:<controllers>:<path>; the unified hierarchy has id 0 and no controllers.
      char* first = std::strchr(line, ':');
      char* second = first != nullptr ? std::strchr(first + 1, ':') : nullptr;
      if (second == nullptr) continue;
      const std::string controllers(first + 1, second);
      bool match = controller.empty() ? controllers.empty() && std::strncmp(line, "0:", 2) == 0 : false;
      for (std::size_t at = 0; !controller.empty() && at <= controllers.size();) {
        const std::size_t comma = std::min(controllers.find(',', at), controllers.size());
        match = match || controllers.compare(at, comma - at, controller) == 0;
        at = comma + 1;
      }
      if (!match) continue;
      group = second + 1;
      while (!group.empty() && group.back() == '\n') group.pop_back();
      break;
    }
    std::fclose(f);
  }
  if (group.empty()) return {};
  // mountinfo: <id> <parent> <dev> <root> <mount point> <options> [optional...] - <type> <source> <super options>
  std::string mount, root;
  if (std::FILE* f = std::fopen("/proc/self/mountinfo", "r")) {
    char line[4096];
    while (mount.empty() && std::fgets(line, sizeof line, f) != nullptr) {
      char r[1024], point[1024], type[64], super[1024];
      const char* dash = std::strstr(line, " - ");
      if (dash == nullptr || std::sscanf(line, "%*s %*s %*s %1023s %1023s", r, point) != 2 ||
          std::sscanf(dash + 3, "%63s %*s %1023s", type, super) != 2)
        continue;
      bool match = controller.empty() && std::strcmp(type, "cgroup2") == 0;
      if (!controller.empty() && std::strcmp(type, "cgroup") == 0)
        for (char *rest = nullptr, *option = strtok_r(super, ",", &rest); option != nullptr && !match;
             option = strtok_r(nullptr, ",", &rest))
          match = controller == option;
      if (match) {
        mount = point;
        root = r;
      }
    }
    std::fclose(f);
  }
  if (mount.empty()) return {};
  // A container's mount shows the group from its own root down.
  if (root != "/" && group.compare(0, root.size(), root) == 0 &&
      (group.size() == root.size() || group[root.size()] == '/'))
    group.erase(0, root.size());
  while (group.size() > 1 && group.back() == '/') group.pop_back();
  if (group.empty() || group[0] != '/') group.insert(0, "/");
  std::vector<std::string> folders;
  for (;;) {
    folders.push_back(group == "/" ? mount : mount + group);
    if (group == "/") break;
    const std::size_t slash = group.find_last_of('/');
    group.erase(slash == 0 ? 1 : slash);
  }
  return folders;
}

// The tightest CPU quota of the process's cgroup and its parents, in processors; 0 for none.
double read_cpu_quota() {
  double quota = 0;
  const auto tighter = [&](double q) {
    if (q > 0 && (quota == 0 || q < quota)) quota = q;
  };
  for (const std::string& folder : cgroup_folders("")) tighter(cpu_quota(first_line(folder + "/cpu.max").c_str()));
  for (const std::string& folder : cgroup_folders("cpu"))
    tighter(cpu_quota(first_line(folder + "/cpu.cfs_quota_us").c_str(),
                      first_line(folder + "/cpu.cfs_period_us").c_str()));
  return quota;
}

// Read once: a group's quota changes seldom, and the budget of cores is fixed at first use anyway.
double process_cpu_quota() {
  static const double quota = read_cpu_quota();
  return quota;
}

// The processors a quota of `quota` processors lets a pool keep busy: a pool of one thread more than the quota
// runs at the quota's speed, since the group's threads are stopped together when it runs out.
int quota_cores(double quota) { return quota > 0 ? std::max(1, static_cast<int>(std::ceil(quota - 0.01))) : 0; }

}  // namespace

double cpu_quota(const char* first, const char* second) {
  if (first == nullptr) return 0;
  char* end = nullptr;
  if (second == nullptr) {
    // cgroup v2 cpu.max: "<quota> <period>", or "max <period>" for none.
    const double q = std::strtod(first, &end);
    if (end == first) return 0;
    const double period = std::strtod(end, &end);
    return q > 0 && period > 0 ? q / period : 0;
  }
  // cgroup v1: cpu.cfs_quota_us (-1 for none) and cpu.cfs_period_us.
  const double q = std::strtod(first, &end);
  if (end == first) return 0;
  const double period = std::strtod(second, &end);
  return end != second && q > 0 && period > 0 ? q / period : 0;
}

int team_limit(const processor_load& load) {
  const std::size_t processors = load.allowed.size();
  int allowed = 0;
  for (char a : load.allowed) allowed += a != 0;
  if (allowed == 0) return 1;
  // The other processes' threads that are runnable now, and the share of them on our processors: that of the time
  // they kept the processors busy lately, or without such a record, our share of the machine's processors. The time
  // of our own threads falls on our processors only.
  const int others = std::max(0, load.runnable - load.own);
  double share = std::min(1.0, double(allowed) / double(load.processors > 0 ? load.processors : processors));
  if (load.busy.size() == processors) {
    double ours = -load.own_busy, elsewhere = 0;
    for (std::size_t p = 0; p < processors; ++p) (load.allowed[p] ? ours : elsewhere) += load.busy[p];
    ours = std::max(0.0, ours);
    if (ours + elsewhere >= min_busy_record) share = ours / (ours + elsewhere);
  }
  const int held = static_cast<int>(std::lround(others * share));
  // This call's own thread is on one of the processors, held or not.
  int limit = std::min(allowed, allowed - std::min(held, allowed) + 1);
  if (load.quota > 0) limit = std::min(limit, quota_cores(load.quota));
  return std::max(1, limit);
}

int machine_cores() {
  cpu_set_t mask;
  int cores = process_processors(mask) ? CPU_COUNT(&mask)
                                      : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int quota = quota_cores(process_cpu_quota());
  return quota > 0 ? std::min(cores, quota) : cores;
}

int budget_cores() {
  const char* value = std::getenv("QORV_CORE_THREADS");
  const long cap = value != nullptr ? std::strtol(value, nullptr, 10) : 0;
  return cap > 0 && cap < 4096 ? static_cast<int>(cap) : machine_cores();
}

namespace {

struct budget {
  const int total = budget_cores();
  // Where helper threads run while no team of the whole of the caller's processors has placed them: the processors
  // the process may run on as the budget is read, when they can be read.
  cpu_set_t processors;
  const bool processors_known = process_processors(processors);
  std::atomic<int> busy{0};           // cores held by calls in flight
  std::atomic<bool> team_taken{false};
  // Changed only by the holder of team_taken: the threaded copy's pool size and the most threads it has had (its
  // caller and the helpers it started), and where its helpers were placed (place_team): how many have a processor
  // of their own, on which mask, which helper is on each processor (-1: none), and the processor left for the caller.
  int team_threads = 0;
  int started_threads = 1;
  int placed_helpers = 0;
  cpu_set_t placed_on{};
  short helper_on[CPU_SETSIZE] = {};
  int callers_processor = -1;
};

budget& the_budget() {
  static budget b;
  return b;
}

// The calling thread's own cap on the cores of its calls; 0 for none.
thread_local int thread_cap = 0;

// Calls of this thread that ran in the threaded copy (for tests).
thread_local std::uint64_t team_calls = 0;

// The processors of this thread before its lease held it (core_lease); null while it is not held.
thread_local const cpu_set_t* held_from = nullptr;

// The thread pool that shares the process's cores (qorv_serv_share_cores).
std::atomic<int (*)()> pool_busy{nullptr};
std::atomic<int (*)()> pool_thread{nullptr};

// Its claims of the processors of host calls made outside it (qorv_serv_share_processors).
std::atomic<int (*)()> claim_begin{nullptr};
std::atomic<void (*)(int)> claim_end{nullptr};

bool on_shared_pool() {
  const auto on_pool = pool_thread.load(std::memory_order_acquire);
  return on_pool != nullptr && on_pool() != 0;
}

// The shared pool's threads that are busy now, the caller aside.
int shared_pool_busy(bool pooled) {
  const auto busy = pool_busy.load(std::memory_order_acquire);
  return busy != nullptr ? std::max(0, busy() - (pooled ? 1 : 0)) : 0;
}

// Set by tests that need the threaded roads on a machine that other processes keep busy.
std::atomic<bool> ignore_other_processes{false};

int limit_for_thread(const budget& b) { return thread_cap > 0 ? std::min(thread_cap, b.total) : b.total; }

// Runnable threads of the whole machine (the first number of the fourth field of /proc/loadavg), or -1.
int machine_runnable() {
  std::FILE* f = std::fopen("/proc/loadavg", "r");
  if (f == nullptr) return -1;
  double l1, l5, l15;
  int runnable = -1;
  if (std::fscanf(f, "%lf %lf %lf %d/", &l1, &l5, &l15, &runnable) != 4) runnable = -1;
  std::fclose(f);
  return runnable;
}

// Runnable threads of this process (state R in /proc/self/task/<id>/stat), or -1.
int own_runnable() {
  DIR* d = opendir("/proc/self/task");
  if (d == nullptr) return -1;
  int count = 0;
  char path[64], buffer[512];
  while (const dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::snprintf(path, sizeof path, "/proc/self/task/%.20s/stat", e->d_name);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0) continue;
    buffer[n] = 0;
    // The state follows the parenthesised command name, which may itself hold parentheses.
    const char* close_paren = std::strrchr(buffer, ')');
    if (close_paren != nullptr && close_paren[1] == ' ' && close_paren[2] == 'R') ++count;
  }
  closedir(d);
  return count;
}

// What the processors of the process are doing now: the machine's runnable threads, and where the machine's
// processors have been busy since the last sample, which places the threads of other processes on ours or
// elsewhere. Placement by the time busy rather than by each task's last processor costs one file, not a walk of
// every task of the machine.
processor_load sample_load() {
  processor_load load;
  cpu_set_t mask;
  const std::size_t size = configured_processors();
  if (!process_processors(mask))
    for (std::size_t p = 0; p < size; ++p) CPU_SET(p, &mask);
  load.processors = online_processors();
  load.allowed.assign(size, 0);
  for (std::size_t p = 0; p < size; ++p) load.allowed[p] = CPU_ISSET(p, &mask) ? 1 : 0;
  load.quota = process_cpu_quota();
  const int all = machine_runnable(), own = own_runnable();
  if (all < 0 || own < 0) return load;  // no /proc to read: the processors count as free
  load.runnable = all;
  load.own = own;
  // Where the process may run on every processor, the threads' places do not matter.
  if (all <= own || CPU_COUNT(&mask) >= online_processors()) return load;
  busy_record now;
  busy_record& before = last_busy();
  if (!read_busy(now)) return load;
  if (before.busy.size() == now.busy.size()) {
    load.busy.resize(size);
    for (std::size_t p = 0; p < size; ++p) load.busy[p] = std::max(0.0, now.busy[p] - before.busy[p]);
    load.own_busy = std::max(0.0, now.own - before.own);
  }
  before = std::move(now);
  return load;
}

// The threads a team may have now, out of the processors that other processes leave free. A machine shared with
// other work (a parallel build, a test run) is not ours to fill: a thread pool on an oversubscribed processor waits
// for its descheduled threads and runs many times slower than one thread. Only the processors the process may run on
// count: work elsewhere on the machine costs nothing. Read only by the holder of the threaded copy.
//
// A sample reads a file for each thread of the process, and a process has many (a device's workers and two
// thread pools). So samples are at least 50 ms apart and at least sample_spacing times as far apart as the last
// one took, so that sampling stays a small share of the time of the calls that take it.
constexpr int sample_spacing = 500;

int machine_team_limit() {
  using clock = std::chrono::steady_clock;
  static clock::time_point next{};
  static int limit = 1;
  const clock::time_point now = clock::now();
  if (next == clock::time_point{} || now >= next) {
    limit = team_limit(sample_load());
    const clock::time_point end = clock::now();
    next = end + std::max<clock::duration>(std::chrono::milliseconds(50), (end - now) * sample_spacing);
  }
  return limit;
}

// A team that takes every processor the process may run on has one thread on each, for as long as teams do. The
// scheduler spreads runnable threads by their count, and a thread that only yields counts as much as one that
// works: beside another library's idle pool, whose helpers yield on every core for a tenth of a second after its
// calls, two of the team's threads could share a processor while another held only yielders. The host library's
// getrf, whose threads wait for each other by spinning, then ran many times as long at every call of the process,
// and the emulated GPU's QR, whose host steps run on teams, slower too. The caller keeps its processor, held there
// for the call; the helpers keep theirs between calls, and only the one on the caller's processor moves, to the
// processor the caller left. A smaller team, which shares the machine with other work, leaves its threads to the
// scheduler.

int (*team_affinity())(int, std::size_t, cpu_set_t*) {
  static const auto set_affinity =
      reinterpret_cast<int (*)(int, std::size_t, cpu_set_t*)>(team_symbol_or_null("openblas_setaffinity"));
  return set_affinity;
}

// Tells the copy's scope module that a team of the whole machine runs (hostblas/team_waits.c); absent in builds
// without it.
void (*team_owns_processors())(int) {
  static const auto set = reinterpret_cast<void (*)(int)>(team_symbol_or_null("qorv_core_team_owns_processors"));
  return set;
}

cpu_set_t only(int processor) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(processor, &set);
  return set;
}

// Whether a team of `cores` would take every processor the caller may run on, with the caller on one of them;
// `callers` then holds the caller's processors and `here` the one it is on.
bool whole_team(int cores, cpu_set_t& callers, int& here) {
  if (team_affinity() == nullptr || !read_mask(callers) || CPU_COUNT(&callers) != cores) return false;
  here = sched_getcpu();
  return here >= 0 && here < CPU_SETSIZE && CPU_ISSET(here, &callers);
}

// The threads of the copy's pool now, its caller among them. The copy's last thread number is its caller's own
// (openblas_setaffinity places the calling thread there), so only the numbers below it are helpers.
int team_pool_threads() {
  static const auto get_threads = reinterpret_cast<int (*)()>(team_symbol_or_null("openblas_get_num_threads"));
  return get_threads != nullptr ? get_threads() : 0;
}

// Gives the placed helpers the budget's processors again: before a team that is not whole, and before the pool
// shrinks, since the copy places only the helpers of its current size. Not every processor of the machine: a process
// that taskset confines would have its helpers run outside its processors.
void free_helpers(budget& b) {
  if (b.placed_helpers == 0) return;
  cpu_set_t mask = b.processors;
  if (!b.processors_known)
    for (int p = 0; p < CPU_SETSIZE; ++p) CPU_SET(p, &mask);
  const int helpers = std::min(b.placed_helpers, team_pool_threads() - 1);
  for (int i = 0; i < helpers; ++i) team_affinity()(i, sizeof mask, &mask);
  b.placed_helpers = 0;
}

// Places the helpers of a whole team (whole_team) and holds the caller on `here`; true when it is held.
bool place_team(budget& b, int cores, const cpu_set_t& callers, int here) {
  if (b.placed_helpers != cores - 1 || !CPU_EQUAL(&callers, &b.placed_on)) {
    int helper = 0;
    for (int p = 0; p < CPU_SETSIZE; ++p) {
      b.helper_on[p] = -1;
      if (!CPU_ISSET(p, &callers) || p == here) continue;
      cpu_set_t set = only(p);
      team_affinity()(helper, sizeof set, &set);
      b.helper_on[p] = static_cast<short>(helper++);
    }
    b.placed_helpers = helper;
    b.placed_on = callers;
    b.callers_processor = here;
  } else if (here != b.callers_processor) {
    const short moved = b.helper_on[here];
    cpu_set_t set = only(b.callers_processor);
    team_affinity()(moved, sizeof set, &set);
    b.helper_on[b.callers_processor] = moved;
    b.helper_on[here] = -1;
    b.callers_processor = here;
  }
  cpu_set_t set = only(here);
  return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

// Sets the threaded copy's pool to `threads` (its caller among them). Only by the holder of team_taken.
void set_team_threads(budget& b, int threads) {
  if (threads == b.team_threads) return;
  static const auto set_threads = reinterpret_cast<void (*)(int)>(team_symbol_or_null("openblas_set_num_threads"));
  if (set_threads != nullptr) set_threads(threads);
  b.team_threads = threads;
  // The helpers the copy starts have the processors of the thread that grows its pool, which may be a device's worker
  // placed on one: they get the budget's, or every team after would crowd onto that processor.
  const int started = team_pool_threads();
  if (started <= b.started_threads || team_affinity() == nullptr || !b.processors_known) return;
  for (int i = b.started_threads - 1; i < started - 1; ++i) team_affinity()(i, sizeof b.processors, &b.processors);
  b.started_threads = started;
}

}  // namespace

processor_claim::processor_claim() noexcept {
  const auto begin = claim_begin.load(std::memory_order_acquire);
  if (begin != nullptr) token_ = begin();
}

processor_claim::~processor_claim() {
  if (token_ < 0) return;
  const auto end = claim_end.load(std::memory_order_acquire);
  if (end != nullptr) end(token_);
}

core_lease::core_lease(double work, bool team_present, bool whole_machine) {
  budget& b = the_budget();
  // On a thread of the shared pool the call runs on the pool's core; the pool counts it.
  const bool pooled = on_shared_pool();
  if (pooled) counted_ = 0;
  if (team_present && work >= team_work && limit_for_thread(b) > 1 &&
      !b.team_taken.exchange(true, std::memory_order_acquire)) {
    // The cores that neither other calls nor the shared pool's busy threads hold: a team beside a device that is
    // working would share cores with its threads, and a team waits for its slowest thread.
    const int free = b.total - b.busy.load(std::memory_order_relaxed) - shared_pool_busy(pooled);
    int cores = std::min(free, limit_for_thread(b));
    if (cores > 1 && !whole_machine && !ignore_other_processes.load(std::memory_order_relaxed))
      cores = std::min(cores, machine_team_limit());
    if (cores > 1) {
      counted_ = pooled ? cores - 1 : cores;
      b.busy.fetch_add(counted_, std::memory_order_relaxed);
      int here = -1;
      const bool whole = whole_team(cores, callers_processors_, here);
      if (!whole || cores - 1 < b.placed_helpers) free_helpers(b);
      set_team_threads(b, cores);
      cores_ = cores;
      held_ = whole && place_team(b, cores, callers_processors_, here);
      if (held_) held_from = &callers_processors_;
      if (held_ && team_owns_processors() != nullptr) team_owns_processors()(1);
      ++team_calls;
      return;
    }
    b.team_taken.store(false, std::memory_order_release);
  }
  b.busy.fetch_add(counted_, std::memory_order_relaxed);
}

core_lease::~core_lease() {
  budget& b = the_budget();
  b.busy.fetch_sub(counted_, std::memory_order_relaxed);
  if (held_) {
    held_from = nullptr;
    if (team_owns_processors() != nullptr) team_owns_processors()(0);
    pthread_setaffinity_np(pthread_self(), sizeof callers_processors_, &callers_processors_);
  }
  if (cores_ > 1) b.team_taken.store(false, std::memory_order_release);
}

void core_lease::leave_processors_to_batch() const {
  if (held_ && team_owns_processors() != nullptr) team_owns_processors()(0);
}

const cpu_set_t* processors_before_hold() { return held_from; }

const cpu_set_t* budget_processors() {
  const budget& b = the_budget();
  return b.processors_known ? &b.processors : nullptr;
}

bool shared_pool_at_work() { return shared_pool_busy(on_shared_pool()) > 0; }

spread_lease::spread_lease(int most) {
  budget& b = the_budget();
  if (on_shared_pool()) {
    counted_ = 0;
  } else {
    const int free = b.total - b.busy.load(std::memory_order_relaxed) - shared_pool_busy(false);
    cores_ = std::max(1, std::min({free, limit_for_thread(b), most}));
    counted_ = cores_;
  }
  b.busy.fetch_add(counted_, std::memory_order_relaxed);
}

spread_lease::~spread_lease() { the_budget().busy.fetch_sub(counted_, std::memory_order_relaxed); }

int cores_for(double work) {
  const core_lease probe(work, team_symbol_or_null("dgemm_") != nullptr, true);
  return probe.cores();
}

}  // namespace qorv_core

extern "C" int qorv_serv_thread_cap(int cap) {
  const int previous = qorv_core::thread_cap;
  qorv_core::thread_cap = cap > 0 ? cap : 0;
  return previous;
}

extern "C" void qorv_serv_share_cores(int (*busy)(void), int (*on_pool)(void)) {
  qorv_core::pool_busy.store(busy, std::memory_order_release);
  qorv_core::pool_thread.store(on_pool, std::memory_order_release);
}

extern "C" void qorv_serv_share_processors(int (*begin)(void), void (*end)(int)) {
  qorv_core::claim_end.store(end, std::memory_order_release);
  qorv_core::claim_begin.store(begin, std::memory_order_release);
}

extern "C" int qorv_core_test_cores_for(double work) { return qorv_core::cores_for(work); }

extern "C" int qorv_core_test_whole_machine(int on) {
  return qorv_core::ignore_other_processes.exchange(on != 0, std::memory_order_relaxed) ? 1 : 0;
}

extern "C" int qorv_core_test_team_limit(int count, const int* allowed, const double* busy, double own_busy,
                                         int runnable, int own, double quota) {
  qorv_core::processor_load load;
  for (int p = 0; p < count; ++p) load.allowed.push_back(allowed[p] != 0 ? 1 : 0);
  if (busy != nullptr) load.busy.assign(busy, busy + count);
  load.own_busy = own_busy;
  load.processors = count;
  load.runnable = runnable;
  load.own = own;
  load.quota = quota;
  return qorv_core::team_limit(load);
}

extern "C" double qorv_core_test_cpu_quota(const char* first, const char* second) {
  return qorv_core::cpu_quota(first, second);
}

extern "C" uint64_t qorv_core_test_team_calls(void) { return qorv_core::team_calls; }
