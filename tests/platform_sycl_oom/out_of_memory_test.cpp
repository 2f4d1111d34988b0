// Out of memory in the runtime: the n-th allocation that the calling thread makes during one call fails, for
// n = 1, 2, ... until the call makes fewer. Every ending must be clean. A submission that fails throws an
// allocation failure and leaves the runtime as if it had not been called: its command never runs, and later
// commands, host accessors and waits on the same queue and memory go on. A command that fails while it runs
// hands its error to the queue's handler and still completes. Waits, destructors and sycl::free never throw,
// hang or end the process. Each case sweeps in a child process of its own, so that a hang (seen by a watchdog)
// or a termination fails the case instead of stopping the suite.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sycl/ext/standin/testing.hpp>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "../common/failing_new.hpp"
#include "../common/held_resources.hpp"

extern char** environ;

namespace {

constexpr std::size_t count = 4096;
constexpr std::size_t large_bytes = std::size_t(2) << 20;  // a copy that goes to the worker pool
constexpr const char* child_variable = "SYCL_OOM_SWEEP_CHILD";

std::string describe(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const sycl::exception& ex) {
    return std::string("sycl::exception (") + ex.code().message() + "): " + ex.what();
  } catch (const std::exception& ex) {
    return std::string(typeid(ex).name()) + ": " + ex.what();
  } catch (...) {
    return "an exception of no standard type";
  }
}

bool is_allocation_failure(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (const sycl::exception& ex) {
    return ex.code() == sycl::errc::memory_allocation;
  } catch (...) {
    return false;
  }
}

// What the child's queues and checks share across the steps of a sweep: the state a failed step leaves behind
// must not disturb the steps after it.
struct world {
  std::mutex m;
  std::vector<std::string> wrong_errors;  // asynchronous errors that are no allocation failure
  int async_errors = 0;

  sycl::async_handler handler() {
    return [this](sycl::exception_list list) {
      std::lock_guard<std::mutex> g(m);
      for (const auto& e : list) {
        ++async_errors;
        if (!is_allocation_failure(e)) wrong_errors.push_back(describe(e));
      }
    };
  }

  sycl::queue q{handler()};
  sycl::queue in_order{handler(), sycl::property::queue::in_order()};
  sycl::queue cpu{sycl::cpu_selector_v, handler()};
  sycl::queue blockers{handler()};
  int* out = sycl::malloc_shared<int>(count, q);
  int* cpu_out = sycl::malloc_shared<int>(count, cpu);
  unsigned char* src = sycl::malloc_host<unsigned char>(large_bytes, q);
  unsigned char* dst = sycl::malloc_host<unsigned char>(large_bytes, q);
  std::size_t baseline = sycl::ext::standin::live_usm_allocations();
  std::size_t commands = sycl::ext::standin::live_commands();

  ~world() {
    for (void* p : {static_cast<void*>(out), static_cast<void*>(src), static_cast<void*>(dst)}) sycl::free(p, q);
    sycl::free(cpu_out, cpu);
  }

  // Hands the queues' errors to the handler; the number of them since the last call.
  int take_errors() {
    const int before = async_errors;
    q.wait_and_throw();
    in_order.wait_and_throw();
    cpu.wait_and_throw();
    return async_errors - before;
  }
};

// One try of a case: the step's call runs with the n-th allocation of this thread failing.
struct attempt {
  long n;
  bool fired = false;  // the n-th allocation was reached

  // Runs call() armed; whether it threw. A throw must be an allocation failure, and only `may_throw` calls
  // (submissions) may throw at all.
  template <typename F>
  bool run(F&& call, bool may_throw = true) {
    std::exception_ptr error;
    failing_new::arm(n);
    try {
      call();
    } catch (...) {
      error = std::current_exception();
    }
    fired = failing_new::disarm();
    if (!error) return false;
    if (!may_throw)
      ADD_FAILURE() << "n=" << n << ": a call that must not fail threw " << describe(error);
    else if (!is_allocation_failure(error))
      ADD_FAILURE() << "n=" << n << ": the call threw what is no allocation failure: " << describe(error);
    else if (!fired)
      ADD_FAILURE() << "n=" << n << ": the call threw an allocation failure that was not injected";
    return true;
  }
};

void expect_all(const int* p, std::size_t n, int (*value)(std::size_t), const char* what, long step) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] != value(i)) {
      ADD_FAILURE() << "n=" << step << ": " << what << ": element " << i << " is " << p[i] << ", not " << value(i);
      return;
    }
}

int zero(std::size_t) { return 0; }

// ---- the cases ----------------------------------------------------------------------------------------------

void kernel_case(world& w, attempt& a) {
  int* out = w.out;
  std::fill(out, out + count, 0);
  const bool threw = a.run([&] {
    w.q.parallel_for(sycl::range<1>(count), [out](sycl::id<1> i) { out[i] = int(i[0]) + 1; }).wait();
  });
  w.q.wait();
  const int errors = w.take_errors();
  if (threw)
    expect_all(out, count, zero, "a kernel whose submission failed ran", a.n);
  else if (errors == 0)
    expect_all(out, count, [](std::size_t i) { return int(i) + 1; }, "kernel result", a.n);
}

// An in-order queue with an event dependency: a failed submission must not become the queue's last command.
void in_order_case(world& w, attempt& a) {
  int* out = w.out;
  std::fill(out, out + count, 0);
  const sycl::event first = w.in_order.parallel_for(sycl::range<1>(count), [out](sycl::id<1> i) { out[i] = 1; });
  const bool threw = a.run([&] {
    w.in_order
        .submit([&](sycl::handler& cgh) {
          cgh.depends_on(first);
          cgh.parallel_for(sycl::range<1>(count), [out](sycl::id<1> i) { out[i] += 1; });
        })
        .wait();
  });
  w.in_order.parallel_for(sycl::range<1>(count), [out](sycl::id<1> i) { out[i] += 10; }).wait();
  const int errors = w.take_errors();
  if (threw)
    expect_all(out, count, [](std::size_t) { return 11; }, "after a failed in-order submission", a.n);
  else if (errors == 0)
    expect_all(out, count, [](std::size_t) { return 12; }, "in-order results", a.n);
}

// A command group over two buffers: a failed submission must register on neither.
void buffer_accessors_case(world& w, attempt& a) {
  std::vector<int> in(count, 3), out(count, 0);
  {
    sycl::buffer<int> bin(in.data(), sycl::range<1>(count)), bout(out.data(), sycl::range<1>(count));
    const bool threw = a.run([&] {
      w.q.submit([&](sycl::handler& cgh) {
        sycl::accessor r(bin, cgh, sycl::read_only);
        sycl::accessor wr(bout, cgh, sycl::write_only);
        cgh.parallel_for(sycl::range<1>(count), [=](sycl::id<1> i) { wr[i] = r[i] * 2; });
      });
    });
    {
      sycl::host_accessor h(bout, sycl::read_only);
      const int errors = w.take_errors();
      if (threw)
        expect_all(h.get_pointer(), count, zero, "a command group whose submission failed ran", a.n);
      else if (errors == 0)
        expect_all(h.get_pointer(), count, [](std::size_t) { return 6; }, "buffer result", a.n);
    }
    // Writers of both buffers after it go on.
    w.q.submit([&](sycl::handler& cgh) {
      sycl::accessor x(bin, cgh, sycl::read_write);
      sycl::accessor y(bout, cgh, sycl::read_write);
      cgh.single_task([=] { x[0] += 1, y[0] += 1; });
    });
  }
  EXPECT_EQ(in[0], 4) << "n=" << a.n;
}

void host_task_case(world& w, attempt& a) {
  std::atomic<int> ran{0};
  const bool threw = a.run([&] {
    w.q.submit([&](sycl::handler& cgh) { cgh.host_task([&ran] { ran.fetch_add(1); }); }).wait();
  });
  w.q.wait();
  const int errors = w.take_errors();
  if (threw || errors != 0)
    EXPECT_EQ(ran.load(), 0) << "n=" << a.n << ": a host task that failed to be submitted or started ran";
  else
    EXPECT_EQ(ran.load(), 1) << "n=" << a.n;
}

void memcpy_case(world& w, attempt& a, std::size_t bytes) {
  std::memset(w.src, 7, bytes);
  std::memset(w.dst, 0, bytes);
  const bool threw = a.run([&] { w.q.memcpy(w.dst, w.src, bytes).wait(); });
  w.q.wait();
  const int errors = w.take_errors();
  const unsigned char expected = threw ? 0 : 7;
  if (threw || errors == 0) {
    EXPECT_TRUE(w.dst[0] == expected && w.dst[bytes - 1] == expected) << "n=" << a.n << ": threw " << threw;
  }
}

void small_memcpy_case(world& w, attempt& a) { memcpy_case(w, a, 256); }
void large_memcpy_case(world& w, attempt& a) { memcpy_case(w, a, large_bytes); }

// A host accessor that waits for a kernel: a failed one leaves no hold behind.
void host_accessor_case(world& w, attempt& a) {
  std::vector<int> data(count, 0);
  {
    sycl::buffer<int> b(data.data(), sycl::range<1>(count));
    w.q.submit([&](sycl::handler& cgh) {
      sycl::accessor x(b, cgh, sycl::write_only);
      cgh.parallel_for(sycl::range<1>(count), [=](sycl::id<1> i) { x[i] = 5; });
    });
    int seen = -1;
    const bool threw = a.run([&] {
      sycl::host_accessor h(b, sycl::read_only);
      seen = h[count - 1];
    });
    const int errors = w.take_errors();
    if (!threw && errors == 0) {
      EXPECT_EQ(seen, 5) << "n=" << a.n;
    }
    {
      sycl::host_accessor h(b);
      h[0] = 9;
    }
    w.q.submit([&](sycl::handler& cgh) {
      sycl::accessor x(b, cgh, sycl::read_write);
      cgh.single_task([=] { x[0] += 1; });
    });
  }
  EXPECT_EQ(data[0], 10) << "n=" << a.n;
}

// A buffer's end waits for its commands and writes its contents back, from the caller's memory and from storage
// of its own.
void buffer_destruction_case(world& w, attempt& a) {
  std::vector<int> in_place(count, 0), copied(count, 0);
  const std::vector<int> init(count, 1);
  auto b = std::make_unique<sycl::buffer<int>>(in_place.data(), sycl::range<1>(count));
  auto c = std::make_unique<sycl::buffer<int>>(static_cast<const int*>(init.data()), sycl::range<1>(count));
  c->set_final_data(copied.data());
  for (auto* buf : {b.get(), c.get()})
    w.q.submit([&](sycl::handler& cgh) {
      sycl::accessor x(*buf, cgh, sycl::read_write);
      cgh.parallel_for(sycl::range<1>(count), [=](sycl::id<1> i) { x[i] += 4; });
    });
  a.run(
      [&] {
        b.reset();
        c.reset();
      },
      false);
  if (w.take_errors() == 0) {
    expect_all(in_place.data(), count, [](std::size_t) { return 4; }, "buffer over host memory", a.n);
    expect_all(copied.data(), count, [](std::size_t) { return 5; }, "written back from own storage", a.n);
  }
}

void usm_free_case(world& w, attempt& a) {
  void* small = sycl::malloc_device(32, w.q);
  void* large = sycl::malloc_device(std::size_t(256) << 10, w.q);
  ASSERT_TRUE(small && large);
  a.run(
      [&] {
        sycl::free(small, w.q);
        sycl::free(large, w.q);
      },
      false);
  EXPECT_EQ(sycl::ext::standin::live_usm_allocations(), w.baseline) << "n=" << a.n;
}

// Work-group local memory and a barrier, on the CPU device.
void local_memory_case(world& w, attempt& a) {
  constexpr std::size_t group = 64;
  int* out = w.cpu_out;
  std::fill(out, out + count, 0);
  const bool threw = a.run([&] {
    w.cpu
        .submit([&](sycl::handler& cgh) {
          sycl::local_accessor<int> tile(sycl::range<1>(group), cgh);
          cgh.parallel_for(sycl::nd_range<1>(count, group), [=](sycl::nd_item<1> it) {
            const std::size_t l = it.get_local_id(0);
            tile[l] = int(it.get_global_id(0));
            sycl::group_barrier(it.get_group());
            out[it.get_global_id(0)] = tile[group - 1 - l];
          });
        })
        .wait();
  });
  w.cpu.wait();
  const int errors = w.take_errors();
  if (threw)
    expect_all(out, count, zero, "an nd_range kernel whose submission failed ran", a.n);
  else if (errors == 0)
    expect_all(out, count, [](std::size_t i) { return int(i / group * group + (group - 1 - i % group)); },
               "nd_range result", a.n);
}

// A wait that finds commands still queued runs them itself.
void queue_wait_case(world& w, attempt& a) {
  std::vector<int> data(count, 0);
  std::atomic<int> ran{0};
  {
    sycl::buffer<int> b(data.data(), sycl::range<1>(count));
    for (int k = 0; k < 3; ++k)
      w.q.submit([&](sycl::handler& cgh) {
        sycl::accessor x(b, cgh, sycl::read_write);
        cgh.parallel_for(sycl::range<1>(count), [=](sycl::id<1> i) { x[i] += 1; });
      });
    w.q.submit([&](sycl::handler& cgh) {
      sycl::accessor x(b, cgh, sycl::read_only_host_task);
      cgh.host_task([&ran, x] { ran.store(x[0]); });
    });
    a.run([&] { w.q.wait(); }, false);
  }
  if (w.take_errors() == 0) {
    EXPECT_EQ(ran.load(), 3) << "n=" << a.n;
    EXPECT_EQ(data[count - 1], 3) << "n=" << a.n;
  }
}

struct sweep_case {
  const char* name;
  void (*step)(world&, attempt&);
  bool allocates;  // the call needs memory (a submission); the others should need none
  // The workers are held while the step runs (busy_workers): the step's wait reaches every command it waits for.
  bool hold_workers = true;
};

const sweep_case cases[] = {
    {"kernel", kernel_case, true},
    {"in_order_with_dependency", in_order_case, true},
    {"buffer_accessors", buffer_accessors_case, true},
    {"host_task", host_task_case, true},
    {"small_memcpy", small_memcpy_case, true},
    {"large_memcpy", large_memcpy_case, true},
    {"host_accessor", host_accessor_case, true},
    {"buffer_destruction", buffer_destruction_case, false},
    {"usm_free", usm_free_case, false},
    {"local_memory_on_cpu", local_memory_case, true},
    {"queue_wait", queue_wait_case, false, false},
};

void PrintTo(const sweep_case& c, std::ostream* os) { *os << c.name; }

bool shuffle_mode() {
  const char* v = std::getenv("SYCL_STANDIN_SHUFFLE");
  return v && *v && std::strcmp(v, "0") != 0;
}

// Holds every worker of the pool with a spinning kernel for the length of a step, so that the commands the step
// waits for run on the waiting thread itself (a wait runs what is still queued), where the allocations fail. In
// the shuffle mode every command goes to the workers: the step then runs as it comes.
class busy_workers {
 public:
  busy_workers(sycl::queue& q, bool hold) : q_(q) {
    if (!hold || shuffle_mode()) return;
    const unsigned n = sycl::detail::worker_count();
    for (unsigned i = 0; i < n; ++i)
      q_.single_task([this] {
        started_.fetch_add(1);
        while (!released_.load()) std::this_thread::yield();
      });
    while (started_.load() < n) std::this_thread::yield();
  }
  ~busy_workers() {
    released_.store(true);
    q_.wait();
  }
  busy_workers(const busy_workers&) = delete;
  busy_workers& operator=(const busy_workers&) = delete;

 private:
  sycl::queue& q_;
  std::atomic<unsigned> started_{0};
  std::atomic<bool> released_{false};
};

// After each step the runtime still works: the queues run new commands, and no USM allocation or command is left.
void check_health(world& w, long n) {
  int* out = w.out;
  w.q.parallel_for(sycl::range<1>(64), [out](sycl::id<1> i) { out[i] = int(i[0]) * 3; }).wait();
  expect_all(out, 64, [](std::size_t i) { return int(i) * 3; }, "a kernel after the step", n);
  w.in_order.single_task([out] { out[0] = 42; }).wait();
  EXPECT_EQ(out[0], 42) << "n=" << n;
  w.take_errors();
  EXPECT_EQ(sycl::ext::standin::live_usm_allocations(), w.baseline) << "n=" << n;
  // Nothing of a failed submission is held, by the queues or anything else, once the work is over (a worker lets go
  // of a command a moment after it completes).
  EXPECT_TRUE(qorv_test::eventually([&] { return sycl::ext::standin::live_commands() == w.commands; }))
      << "n=" << n << ": " << sycl::ext::standin::live_commands() << " commands alive, " << w.commands << " before";
  std::lock_guard<std::mutex> g(w.m);
  for (const auto& e : w.wrong_errors) ADD_FAILURE() << "n=" << n << ": asynchronous error " << e;
  w.wrong_errors.clear();
}

// Ends the child when a step does not return: a hang is a failure of its own, not a stuck suite.
class watchdog {
 public:
  static constexpr auto limit = std::chrono::seconds(30);
  watchdog() : thread_([this] { watch(); }) {}
  ~watchdog() {
    stop_.store(true);
    thread_.join();
  }
  void begin(long n) {
    step_.store(n);
    since_.store(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  void end() { since_.store(0); }

 private:
  void watch() {
    while (!stop_.load()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const auto since = since_.load();
      if (since == 0) continue;
      const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
      if (std::chrono::steady_clock::duration(now - since) > limit) {
        std::fprintf(stderr, "HANG: step n=%ld did not return\n", step_.load());
        std::fflush(stderr);
        _exit(3);
      }
    }
  }
  std::atomic<bool> stop_{false};
  std::atomic<long> step_{0};
  std::atomic<std::chrono::steady_clock::rep> since_{0};
  std::thread thread_;
};

void sweep(const sweep_case& c) {
  world w;
  watchdog dog;
  constexpr long most = 5000;
  long n = 1;
  for (; n <= most; ++n) {
    std::fprintf(stderr, "step n=%ld\n", n);
    attempt a{n};
    dog.begin(n);
    {
      busy_workers hold(w.blockers, c.hold_workers);
      c.step(w, a);
    }
    dog.end();
    check_health(w, n);
    if (::testing::Test::HasFailure()) return;
    if (!a.fired) break;  // the call made fewer than n allocations: each of them has failed once
  }
  EXPECT_LE(n, most) << "the sweep did not reach the end of the call";
  if (c.allocates) {
    EXPECT_GT(n, 1) << "the call made no allocation on the calling thread";
  }
  std::fprintf(stderr, "%s: %ld allocations failed one by one\n", c.name, n - 1);
}

// Runs this test again in a child process with the sweep switched on; its exit status and output.
int run_child(std::string& output) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  env_text.push_back(std::string(child_variable) + "=1");
  std::vector<char*> envp, argv;
  for (auto& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::string filter_arg = filter;
  argv = {self.data(), filter_arg.data(), nullptr};

  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return -1;
  }
  // The child's own watchdog ends a hung step; this bound only keeps a child that stops reporting from
  // holding the suite.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
  char buf[4096];
  for (;;) {
    pollfd p{pipe_fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, 1000);
    if (ready > 0) {
      const ssize_t got = read(pipe_fds[0], buf, sizeof buf);
      if (got <= 0) break;
      output.append(buf, std::size_t(got));
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      output += "\nHANG: the child was stopped\n";
      break;
    }
  }
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

std::string tail(const std::string& s, std::size_t lines) {
  std::size_t pos = s.size();
  for (std::size_t k = 0; k <= lines && pos > 0; ++k) {
    const std::size_t nl = s.rfind('\n', pos - 1);
    if (nl == std::string::npos) return s;
    pos = nl;
  }
  return s.substr(pos);
}

class OutOfMemory : public ::testing::TestWithParam<sweep_case> {};

TEST_P(OutOfMemory, EveryFailedAllocationEndsCleanly) {
  if (std::getenv(child_variable)) {
    sweep(GetParam());
    return;
  }
  std::string output;
  const int status = run_child(output);
  ASSERT_NE(status, -1) << "the child could not be started";
  std::string ending;
  if (WIFSIGNALED(status))
    ending = std::string("ended by signal ") + strsignal(WTERMSIG(status));
  else if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
    ending = "hung";
  else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    ending = "failed checks";
  EXPECT_TRUE(ending.empty()) << GetParam().name << ": " << ending << "; the child's last lines:" << tail(output, 30);
  // How many allocations the sweep failed, for the log.
  const std::size_t summary = output.find(std::string(GetParam().name) + ": ");
  if (summary != std::string::npos)
    std::printf("%s", output.substr(summary, output.find('\n', summary) + 1 - summary).c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, OutOfMemory, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<sweep_case>& i) { return std::string(i.param.name); });

}  // namespace
