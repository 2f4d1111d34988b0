// Service functions: verbose mode from the environment and the test setter, aligned allocation and its
// failure switch, the lock, numbered messages, exits turned into recorded returns, and bounded copies.
#include <dirent.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <qorv_core.h>
#include <qorv_core_test.h>

namespace {

// The processors this process may run on.
int allowed_processors() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  return sched_getaffinity(0, sizeof mask, &mask) == 0 ? CPU_COUNT(&mask) : 0;
}

TEST(CoreService, VerboseModeFromEnvironmentAndSetter) {
  const struct {
    const char* value;
    int mode;
  } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 0}, {"", 0}, {"1x", 0}, {nullptr, 0}};
  for (const auto& c : cases) {
    if (c.value != nullptr) {
      setenv("QORV_CORE_VERBOSE", c.value, 1);
    } else {
      unsetenv("QORV_CORE_VERBOSE");
    }
    EXPECT_EQ(qorv_core_test_reload_verbose_mode(), c.mode) << (c.value ? c.value : "unset");
    EXPECT_EQ(*qorv_serv_verbose_mode(), c.mode);
  }
  int* mode = qorv_serv_verbose_mode();
  qorv_core_test_set_verbose_mode(2);
  EXPECT_EQ(*mode, 2);
  EXPECT_EQ(mode, qorv_serv_verbose_mode());
  qorv_core_test_set_verbose_mode(0);
}

TEST(CoreService, EnvironmentReads) {
  char buffer[8];
  setenv("QORV_CORE_TEST_VARIABLE", "abcdefghijk", 1);
  EXPECT_EQ(qorv_serv_getenv("QORV_CORE_TEST_VARIABLE", buffer, sizeof buffer), 8);
  EXPECT_STREQ(buffer, "abcdefg");
  setenv("QORV_CORE_TEST_VARIABLE", "", 1);
  EXPECT_EQ(qorv_serv_getenv("QORV_CORE_TEST_VARIABLE", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "");
  unsetenv("QORV_CORE_TEST_VARIABLE");
  EXPECT_EQ(qorv_serv_getenv("QORV_CORE_TEST_VARIABLE", buffer, sizeof buffer), 0);
  EXPECT_LT(qorv_serv_getenv("QORV_CORE_TEST_VARIABLE", buffer, 0), 0);
}

TEST(CoreService, AlignedAllocationAndFailureSwitch) {
  for (const int alignment : {1, 3, 8, 64, 100, 4096}) {
    void* block = qorv_serv_malloc(1000, alignment);
    ASSERT_NE(block, nullptr) << alignment;
    size_t expected = sizeof(void*);
    while (expected < static_cast<size_t>(alignment)) expected *= 2;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % expected, 0u) << alignment;
    std::memset(block, 1, 1000);
    qorv_serv_free(block);
  }
  qorv_core_test_fail_next_mallocs(2);
  EXPECT_EQ(qorv_serv_malloc(64, 64), nullptr);
  EXPECT_EQ(qorv_serv_malloc(64, 64), nullptr);
  void* block = qorv_serv_malloc(64, 64);
  EXPECT_NE(block, nullptr);
  qorv_serv_free(block);
  qorv_serv_free(nullptr);
  EXPECT_EQ(qorv_serv_malloc(SIZE_MAX - 4096, 64), nullptr);
}

TEST(CoreService, LockExcludes) {
  static int lock_word = 0;
  int64_t counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        qorv_serv_lock(&lock_word);
        counter = counter + 1;
        qorv_serv_unlock(&lock_word);
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 80000);
  EXPECT_EQ(lock_word, 0);
}

TEST(CoreService, NumberedMessages) {
  ::testing::internal::CaptureStderr();
  qorv_serv_print(1, 1, 1, "/opt/lib/libx.so");
  qorv_serv_print(0, 3, 1, "'clBuildProgram'");
  qorv_serv_print(1, 2, 2, "libfoo.so", "no such file");
  qorv_serv_print(0, 99, 1, "extra");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "qorv core error 1: the library /opt/lib/libx.so could not be initialised\n"
            "qorv core warning 3: the function 'clBuildProgram' could not be found\n"
            "qorv core error 2: the library libfoo.so could not be loaded: no such file\n"
            "qorv core warning 99: message: extra\n");
}

// The exits end nothing: each prints its numbered message and returns, and the calls are recorded for tests.
TEST(CoreService, ExitsPrintTheirMessageAndReturn) {
  qorv_core_test_clear_recorded_exits();
  ::testing::internal::CaptureStderr();
  qorv_serv_exit(2);
  qorv_serv_iface_exit(3);
  qorv_serv_iface_exit(4);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "qorv core error 6: the library's work ends with code 2\n"
            "qorv core error 5: the use of the library's interface ends with code 3\n"
            "qorv core error 5: the use of the library's interface ends with code 4\n");
  int code = -1;
  EXPECT_EQ(qorv_core_test_recorded_exits(0, &code), 1);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(qorv_core_test_recorded_exits(1, &code), 2);
  EXPECT_EQ(code, 4);
  qorv_core_test_clear_recorded_exits();
  EXPECT_EQ(qorv_core_test_recorded_exits(1, nullptr), 0);
  EXPECT_EQ(qorv_core_test_recorded_exits(0, nullptr), 0);
}

// The host library reads its settings through its scope module's getenv: what the environment holds, our own
// answer for a setting left unset, and nothing for a null name, which the C library's getenv would read through.
TEST(CoreService, ScopeModuleAnswersTheLibrarysSettings) {
  const auto read = reinterpret_cast<char* (*)(const char*)>(qorv_core_test_host_symbol("getenv"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read(nullptr), nullptr);
  ASSERT_NE(std::getenv("QORV_CORE_THREADS"), nullptr);
  EXPECT_STREQ(read("QORV_CORE_THREADS"), std::getenv("QORV_CORE_THREADS"));
  if (std::getenv("OPENBLAS_NUM_THREADS") == nullptr) {
    EXPECT_STREQ(read("OPENBLAS_NUM_THREADS"), "1");
  }
}

// CTest runs this suite with QORV_CORE_THREADS=3, the budget of cores of the process. The single copy of the
// host library never threads; a large call takes up to the budget in the threaded copy, a small one or one from
// a thread capped at 1 stays on its thread.
TEST(CoreService, CoresPerCallFromTheBudget) {
  const auto single = reinterpret_cast<int (*)()>(qorv_core_test_host_symbol("openblas_get_num_threads"));
  ASSERT_NE(single, nullptr);
  // A large product (past the threshold of a thread pool) through the core equals the single copy's.
  const QORV_INT n = 512;
  std::vector<double> a(n * n), b(n * n), c(n * n, 0.0), expected(n * n, 0.0);
  for (QORV_INT i = 0; i < n * n; ++i) {
    a[i] = double(i % 13) - 6.0;
    b[i] = double(i % 7) * 0.5;
  }
  const double one = 1.0, zero = 0.0;
  qorv_blas_dgemm("N", "N", &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero, c.data(), &n, 1, 1);
  using dgemm_t = void (*)(const char*, const char*, const QORV_INT*, const QORV_INT*, const QORV_INT*,
                           const double*, const double*, const QORV_INT*, const double*, const QORV_INT*,
                           const double*, double*, const QORV_INT*, size_t, size_t);
  const auto plain = reinterpret_cast<dgemm_t>(qorv_core_test_host_symbol("dgemm_"));
  ASSERT_NE(plain, nullptr);
  plain("N", "N", &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero, expected.data(), &n, 1, 1);
  EXPECT_EQ(c, expected);
  EXPECT_EQ(single(), 1);
  const char* setting = std::getenv("QORV_CORE_THREADS");
  const int budget = setting != nullptr ? std::atoi(setting) : allowed_processors();
  const bool team = qorv_core_test_team_symbol("dgemm_") != nullptr;
  const double large = 1e10;
  EXPECT_EQ(qorv_core_test_cores_for(1e5), 1);
  EXPECT_EQ(qorv_core_test_cores_for(large), team ? budget : 1);
  const struct {
    int cap;
    int cores;
  } caps[] = {{1, 1}, {2, team ? std::min(2, budget) : 1}, {0, team ? budget : 1}};
  for (const auto& c : caps) {
    const int before = qorv_serv_thread_cap(c.cap);
    EXPECT_EQ(qorv_core_test_cores_for(large), c.cores) << "cap " << c.cap;
    qorv_serv_thread_cap(before);
  }
}

// Another thread pool of the process that shares the cores (a device runtime's workers) keeps the cores of its busy
// threads: a team gets only the rest, and a call made on one of the pool's threads counts its own core once.
namespace shared_pool {
int busy = 0;
bool on_pool = false;
int busy_threads() { return busy; }
int on_pool_thread() { return on_pool ? 1 : 0; }
}  // namespace shared_pool

TEST(CoreService, TeamsLeaveASharedPoolItsBusyCores) {
  if (qorv_core_test_team_symbol("dgemm_") == nullptr) GTEST_SKIP() << "no threaded copy in this build";
  const char* setting = std::getenv("QORV_CORE_THREADS");
  const int budget = setting != nullptr ? std::atoi(setting) : allowed_processors();
  if (budget < 4) GTEST_SKIP() << "needs a budget of four cores";
  qorv_serv_share_cores(&shared_pool::busy_threads, &shared_pool::on_pool_thread);
  const struct {
    int busy;
    bool on_pool;
    int cores;
  } cases[] = {{0, false, budget}, {2, false, budget - 2}, {2, true, budget - 1},
               {budget - 1, false, 1}, {budget, false, 1},  {budget + 3, true, 1}};
  for (const auto& c : cases) {
    shared_pool::busy = c.busy;
    shared_pool::on_pool = c.on_pool;
    EXPECT_EQ(qorv_core_test_cores_for(1e10), c.cores) << "busy " << c.busy << (c.on_pool ? ", on the pool" : "");
  }
  qorv_serv_share_cores(nullptr, nullptr);
  EXPECT_EQ(qorv_core_test_cores_for(1e10), budget);
}

// getrf beside the shared pool's work (a hybrid LU's panel while the device's workers update the rest) forms no
// team at all, since the device's next tiles take the cores it finds free; on the pool's own thread (a CPU device's
// host task), with no other thread of it busy, it still takes the machine. Its factors are the same either way.
TEST(CoreService, GetrfBesideASharedPoolAtWorkKeepsToItsThread) {
  if (qorv_core_test_team_symbol("dgetrf_") == nullptr) GTEST_SKIP() << "no threaded copy in this build";
  const char* setting = std::getenv("QORV_CORE_THREADS");
  const int budget = setting != nullptr ? std::atoi(setting) : allowed_processors();
  if (budget < 4) GTEST_SKIP() << "needs a budget of four cores";
  // Order 256 on a team of four at most: work for a team, none in the one-thread LU's own products.
  const int previous = qorv_core_test_whole_machine(1), previous_most = qorv_core_test_own_lu_most_threads(4);
  const QORV_INT n = 256;
  std::vector<double> a0(n * n);
  for (QORV_INT i = 0; i < n * n; ++i) a0[i] = double((i * 37) % 101) / 50.0 - 1.0 + (i % (n + 1) == 0 ? 4.0 : 0.0);
  std::vector<double> want = a0;
  std::vector<QORV_INT> want_ipiv(n);
  QORV_INT info = -1;
  qorv_lapack_dgetrf(&n, &n, want.data(), &n, want_ipiv.data(), &info);
  ASSERT_EQ(info, 0);
  qorv_serv_share_cores(&shared_pool::busy_threads, &shared_pool::on_pool_thread);
  const struct {
    int busy;
    bool on_pool;
    bool team;
  } cases[] = {{1, false, false}, {3, true, false}, {1, true, true}, {0, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("busy " + std::to_string(c.busy) + (c.on_pool ? ", on the pool" : ""));
    shared_pool::busy = c.busy;
    shared_pool::on_pool = c.on_pool;
    std::vector<double> a = a0;
    std::vector<QORV_INT> ipiv(n);
    const uint64_t teams = qorv_core_test_team_calls();
    qorv_lapack_dgetrf(&n, &n, a.data(), &n, ipiv.data(), &info);
    EXPECT_EQ(info, 0);
    EXPECT_EQ(qorv_core_test_team_calls() > teams, c.team);
    EXPECT_EQ(ipiv, want_ipiv);
    double diff = 0;
    for (QORV_INT i = 0; i < n * n; ++i) diff = std::max(diff, std::abs(a[i] - want[i]));
    EXPECT_LT(diff, 1e-10);
  }
  qorv_serv_share_cores(nullptr, nullptr);
  shared_pool::busy = 0;
  shared_pool::on_pool = false;
  qorv_core_test_own_lu_most_threads(previous_most);
  qorv_core_test_whole_machine(previous);
}

// A host routine made outside the shared pool claims its processor for its length: a forwarded routine and getrf
// (the core's own) each claim once, give back what they claimed, and claim nothing once the sharing ends.
namespace claims {
int begun = 0, ended = 0, open = 0;
int begin() {
  ++begun, ++open;
  return 7;
}
void end(int token) {
  ++ended, --open;
  EXPECT_EQ(token, 7);
}
}  // namespace claims

TEST(CoreService, HostRoutinesClaimTheirProcessorForTheirLength) {
  const QORV_INT n = 96;
  std::vector<double> a(n * n), b(n * n, 1.0), c(n * n);
  for (QORV_INT i = 0; i < n * n; ++i) a[i] = double((i * 37) % 11) + (i % (n + 1) == 0 ? n : 0);
  std::vector<QORV_INT> ipiv(n);
  const double one = 1.0, zero = 0.0;
  QORV_INT info = -1;
  qorv_serv_share_processors(&claims::begin, &claims::end);
  qorv_blas_dgemm("N", "N", &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero, c.data(), &n, 1, 1);
  EXPECT_GE(claims::begun, 1);
  EXPECT_EQ(claims::open, 0);
  const int after_gemm = claims::begun;
  qorv_lapack_dgetrf(&n, &n, a.data(), &n, ipiv.data(), &info);
  EXPECT_EQ(info, 0);
  EXPECT_GT(claims::begun, after_gemm);
  EXPECT_EQ(claims::open, 0);
  qorv_serv_share_processors(nullptr, nullptr);
  const int before = claims::begun;
  qorv_blas_dgemm("N", "N", &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero, c.data(), &n, 1, 1);
  EXPECT_EQ(claims::begun, before);
  EXPECT_EQ(claims::ended, claims::begun);
}

// Pins the calling thread to the first processor of its mask; exits the (death-test) child with 3 when it cannot.
void keep_to_the_first_processor() {
  cpu_set_t all, one;
  CPU_ZERO(&all);
  CPU_ZERO(&one);
  if (sched_getaffinity(0, sizeof all, &all) != 0) std::exit(3);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) != 0) std::exit(3);
}

// Without QORV_CORE_THREADS the budget is the processors the process may run on, not the machine's: pinned to one
// processor (taskset, a container's cpuset), a large call stays on its thread.
TEST(CoreService, BudgetFollowsTheAffinityMask) {
  if (qorv_core_test_team_symbol("dgemm_") == nullptr) GTEST_SKIP() << "no threaded copy in this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto pinned = [] {
    unsetenv("QORV_CORE_THREADS");
    keep_to_the_first_processor();
    std::exit(qorv_core_test_cores_for(1e10) == 1 ? 0 : 5);
  };
  EXPECT_EXIT(pinned(), ::testing::ExitedWithCode(0), "");
}

// A thread placed on one processor (a device's worker) that makes the process's first call leaves the budget the
// process's: a large call on another thread afterwards still gets a team.
TEST(CoreService, BudgetIsTheProcessesWhateverThreadCallsFirst) {
  if (qorv_core_test_team_symbol("dgemm_") == nullptr) GTEST_SKIP() << "no threaded copy in this build";
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one processor";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto first_on_a_placed_thread = [] {
    unsetenv("QORV_CORE_THREADS");
    std::thread placed([] {
      keep_to_the_first_processor();
      qorv_core_test_cores_for(1e10);
    });
    placed.join();
    std::exit(qorv_core_test_cores_for(1e10) > 1 ? 0 : 5);
  };
  EXPECT_EXIT(first_on_a_placed_thread(), ::testing::ExitedWithCode(0), "");
}

// Whether every thread of the process may run on `processors` alone (exactly: on all of them, too).
bool every_thread_within(const cpu_set_t& processors, bool exactly) {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return false;
  bool within = true;
  while (const dirent* e = readdir(tasks)) {
    if (e->d_name[0] == '.') continue;
    cpu_set_t mask, outside;
    CPU_ZERO(&mask);
    if (sched_getaffinity(static_cast<pid_t>(std::atoi(e->d_name)), sizeof mask, &mask) != 0) continue;
    CPU_XOR(&outside, &mask, &processors);
    CPU_AND(&outside, &outside, &mask);
    within = within && CPU_COUNT(&outside) == 0 && (!exactly || CPU_EQUAL(&mask, &processors));
  }
  closedir(tasks);
  return within;
}

// The helper threads keep to the processors of the process's budget, whoever started or placed them: a smaller
// team after a team of the whole of them (which placed the threaded copy's helpers one to a processor) gives them
// back those processors, not every processor of the machine; and the copy's helpers, or those of the core's
// batches, that a thread placed on one processor (a device's worker, a program's pinned thread) started are not
// confined to its processor. The process first keeps to three processors (and the first case needs one of the
// machine's beside them).
TEST(CoreService, HelperThreadsKeepToTheProcessesProcessors) {
  if (qorv_core_test_team_symbol("dgemm_") == nullptr) GTEST_SKIP() << "no threaded copy in this build";
  const int processors = allowed_processors();
  if (processors < 3) GTEST_SKIP() << "needs three processors";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto on_three = [](cpu_set_t& three) {
    unsetenv("QORV_CORE_THREADS");
    cpu_set_t all;
    CPU_ZERO(&all);
    CPU_ZERO(&three);
    if (sched_getaffinity(0, sizeof all, &all) != 0) std::exit(3);
    for (int p = 0, kept = 0; p < CPU_SETSIZE && kept < 3; ++p)
      if (CPU_ISSET(p, &all)) CPU_SET(p, &three), ++kept;
    if (sched_setaffinity(0, sizeof three, &three) != 0) std::exit(3);
    qorv_core_test_whole_machine(1);
  };
  const auto smaller_team_after_a_whole_one = [&] {
    cpu_set_t three;
    on_three(three);
    if (qorv_core_test_cores_for(1e10) != 3) std::exit(4);
    qorv_serv_thread_cap(2);
    qorv_core_test_cores_for(1e10);
    std::exit(every_thread_within(three, false) ? 0 : 5);
  };
  // A team's lease, or a batch of 64 LU factorizations of order 64 (enough work for three threads).
  const auto team = [] { qorv_core_test_cores_for(1e10); };
  const auto batch = [] {
    const QORV_INT n = 64, count = 64, stride = n * n;
    std::vector<double> a(stride * count);
    for (QORV_INT i = 0; i < stride * count; ++i) a[i] = double((i * 37) % 11) + ((i % stride) % (n + 1) == 0 ? n : 0);
    std::vector<QORV_INT> ipiv(n * count), info(count);
    qorv_lapack_dgetrf_batch_strided(&n, &n, a.data(), &n, &stride, ipiv.data(), &n, &count, info.data(), 0);
  };
  const auto started_on_one_processor = [&](void (*first_call)()) {
    cpu_set_t three;
    on_three(three);
    std::thread placed([first_call] {
      keep_to_the_first_processor();
      first_call();
    });
    placed.join();
    std::exit(every_thread_within(three, true) ? 0 : 5);
  };
  if (processors > 3) {
    EXPECT_EXIT(smaller_team_after_a_whole_one(), ::testing::ExitedWithCode(0), "");
  }
  EXPECT_EXIT(started_on_one_processor(team), ::testing::ExitedWithCode(0), "") << "the threaded copy's helpers";
  EXPECT_EXIT(started_on_one_processor(batch), ::testing::ExitedWithCode(0), "") << "the batches' helpers";
}

// A process confined to some processors counts only the load on them: work on the other processors of the machine
// leaves its teams whole, work on its own processors shrinks them (to one thread when every one is held), and a CPU
// quota caps them like a smaller mask. The machine has sixteen processors, the process the upper eight; the other
// processes' runnable threads count on ours in the share of their recent busy time there.
TEST(CoreService, TeamLimitCountsTheLoadOnTheProcessesProcessors) {
  constexpr int machine = 16;
  const int upper[machine] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
  const int all[machine] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // Busy ticks of a sample: five on each processor of `busy_on`.
  const auto busy = [](std::initializer_list<int> busy_on) {
    std::vector<double> ticks(machine, 0.0);
    for (int p : busy_on) ticks[p] = 5;
    return ticks;
  };
  const std::vector<double> none;
  const struct {
    const char* what;
    const int* allowed;
    std::vector<double> busy;
    double own_busy;
    int runnable, own;
    double quota;
    int limit;
  } cases[] = {
      {"quiet", upper, busy({}), 0, 1, 1, 0, 8},
      {"load on the other processors", upper, busy({0, 1, 2, 3, 4, 5, 6}), 0, 8, 1, 0, 8},
      {"load elsewhere while our team ran", upper, busy({0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15}), 40, 16,
       9, 0, 8},
      {"load on our processors", upper, busy({8, 9, 10, 11, 12, 13, 14, 15}), 1, 9, 1, 0, 1},
      {"load on half of ours and half elsewhere", upper, busy({0, 1, 2, 3, 8, 9, 10, 11}), 0, 9, 1, 0, 5},
      {"every processor of the machine held", upper, busy({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), 0,
       17, 1, 0, 1},
      {"no record of the load: our share of the machine", upper, none, 0, 9, 1, 0, 5},
      {"a record too short to place the load", upper, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, 0, 9, 1, 0, 5},
      {"quota below the mask", upper, busy({}), 0, 1, 1, 2.0, 2},
      {"fractional quota", upper, busy({}), 0, 1, 1, 2.5, 3},
      {"half a processor of quota, load elsewhere", upper, busy({0, 1, 2}), 0, 4, 1, 0.5, 1},
      {"quota under a partly held mask", upper, busy({8, 9, 10, 11, 12}), 0, 6, 1, 6.0, 4},
      {"the whole machine, every processor held", all, none, 0, 17, 1, 0, 1},
      {"the whole machine, four held", all, none, 0, 6, 2, 0, 13},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qorv_core_test_team_limit(machine, c.allowed, c.busy.empty() ? nullptr : c.busy.data(), c.own_busy,
                                        c.runnable, c.own, c.quota),
              c.limit)
        << c.what;
}

// The quota as cgroup v2 (cpu.max) and v1 (cfs quota and period) write it.
TEST(CoreService, CpuQuotaFromTheCgroupFiles) {
  const struct {
    const char* first;
    const char* second;
    double quota;
  } cases[] = {{"max 100000", nullptr, 0},     {"200000 100000", nullptr, 2.0}, {"150000 100000", nullptr, 1.5},
               {"50000 100000", nullptr, 0.5}, {"", nullptr, 0},                {"-1", "100000", 0},
               {"400000", "100000", 4.0},      {"25000", "50000", 0.5},         {"", "", 0},
               {"100000", "", 0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(qorv_core_test_cpu_quota(c.first, c.second), c.quota)
        << c.first << " / " << (c.second ? c.second : "(v2)");
}

TEST(CoreService, ClockAndRuntime) {
  const double start = qorv_serv_dsecnd();
  std::this_thread::yield();
  EXPECT_GE(qorv_serv_dsecnd(), start);
  EXPECT_EQ(qorv_serv_libc_is_static(), 0);
}

// Bounded copies never write past the destination size and leave a terminated string.
TEST(CoreService, BoundedCopies) {
  const struct {
    const char* what;
    const char* initial;
    size_t size;
    const char* source;
    size_t count;
    bool append;
    const char* result;
    int status;
  } cases[] = {
      {"copy fits", "", 8, "abc", 8, false, "abc", 0},
      {"copy bounded by count", "", 8, "abcdef", 2, false, "ab", 0},
      {"copy truncated", "", 4, "abcdef", 10, false, "abc", ERANGE},
      {"copy exactly full", "", 4, "abc", 3, false, "abc", 0},
      {"append fits", "ab", 8, "cd", 8, true, "abcd", 0},
      {"append bounded by count", "ab", 8, "cdef", 1, true, "abc", 0},
      {"append truncated", "ab", 4, "cdef", 4, true, "abc", ERANGE},
      {"append slash with a larger count", "/dir", 6, "/", 4096, true, "/dir/", 0},
      {"append to a full string", "abc", 4, "d", 1, true, "abc", ERANGE},
  };
  for (const auto& c : cases) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    std::strcpy(buffer, c.initial);
    const int status = c.append ? qorv_serv_strncat_s(buffer, c.size, c.source, c.count)
                                : qorv_serv_strncpy_s(buffer, c.size, c.source, c.count);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_STREQ(buffer, c.result) << c.what;
    for (size_t i = c.size; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << c.what << " wrote at " << i;
  }
  // A destination without a terminator inside its size becomes the empty string.
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  EXPECT_NE(qorv_serv_strncat_s(unterminated, 4, "x", 1), 0);
  EXPECT_EQ(unterminated[0], '\0');
  EXPECT_NE(qorv_serv_strncpy_s(nullptr, 4, "x", 1), 0);
  EXPECT_NE(qorv_serv_strncpy_s(unterminated, 0, "x", 1), 0);

  EXPECT_EQ(qorv_serv_strnlen_s("abcdef", 4), 4u);
  EXPECT_EQ(qorv_serv_strnlen_s("ab", 4), 2u);
  EXPECT_EQ(qorv_serv_strnlen_s(nullptr, 4), 0u);

  char bytes[8];
  std::memset(bytes, 'x', sizeof bytes);
  EXPECT_EQ(qorv_serv_memcpy_s(bytes, 6, "hello", 6), 0);
  EXPECT_STREQ(bytes, "hello");
  EXPECT_NE(qorv_serv_memcpy_s(bytes, 4, "hello", 6), 0);
  EXPECT_EQ(std::string(bytes, 4), std::string(4, '\0'));
  EXPECT_EQ(bytes[4], 'o');
  // Overlapping ranges move as a whole.
  char overlap[] = "abcdef";
  EXPECT_EQ(qorv_serv_memcpy_s(overlap + 1, 5, overlap, 4), 0);
  EXPECT_STREQ(overlap, "aabcdf");
}

}  // namespace
