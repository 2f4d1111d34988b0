// Every exported C entry of the library with its first, second and third allocation failed, each in a
// child process of its own, forked before any runtime starts: the 256 OpenMP entries on the rows of
// tests/omp_offload (entry_rows.hpp: valid arguments on small problems, a SYCL interop object of the
// OpenMP runtime stand-in around a queue of the default device), the raw-OpenCL entries on small PoCL
// buffers (tests/opencl_kernels' harness), the calling thread's status, and the OpenCL forwarders and the
// loaders with a plain call. Only the entry's own call is armed, not what prepares its operands. A C
// caller cannot catch an exception, and must not lose its process to the library: a child fails when it
// dies (a signal, std::terminate's abort), exits, hangs, or keeps more memory after the failure than the
// same call keeps undisturbed (measured in a child of its own: a first call fills caches that stay), read once
// the runtime's threads have let go of the call's commands.
// What the call answers (a code in info, a refusal with CL_OUT_OF_HOST_MEMORY) is the entry suites'
// business; here the process must survive it.
//
// QORV_FI_ENTRIES=<part of a name> runs those entries only; QORV_FI_ENTRY=<name> QORV_FI_N=<n> runs one
// child in the foreground and prints what it saw.
#include "../opencl_kernels/harness.hpp"

#include <qorv/cl_loader.h>
#include <qorv_blas_cl.h>
#include <qorv/omp_loader.h>
#include <sycl/ext/standin/testing.hpp>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "../common/held_resources.hpp"
#include "../omp_offload/entry_rows.hpp"
#include "allocator.hpp"
#include "children.hpp"

namespace {

using fault_injection::I;
using fault_injection::result;
using fault_injection::say;

// ---- The armed call ------------------------------------------------------------------------------------

// The child's failed allocation (0: none), armed around the entry's call alone. The OpenMP rows' C
// callers make their own copies of the grouped batches' arrays on the way in, which are not the entry's:
// there only the allocations made under the library count (a stack walk each, too slow for the
// OpenCL compiler that the raw-OpenCL entries run on their first call).
I armed_nth = 0;
const char* armed_site = nullptr;
I entry_allocs = -1;
bool entry_failed = false;
void arm() {
  fault_injection::track();
  fault_injection::arm(armed_nth, armed_site);
}
void disarm() {
  entry_allocs = fault_injection::disarm();
  if (armed_site != nullptr) entry_allocs = fault_injection::site_allocations();
  entry_failed = fault_injection::failed();
}
template <typename F>
void armed(F&& call) {
  arm();
  call();
  disarm();
}

// ---- The entries ---------------------------------------------------------------------------------------

struct entry {
  std::string name;
  std::function<void()> run;  // in the child: prepares, calls the entry through armed(), cleans up
  bool sited = false;         // counts only the allocations made under the library (armed_site)
};

// An OpenMP entry: its row of entry_rows.hpp, on a queue of the default device behind a SYCL interop object.
// The queue takes its asynchronous errors (a submission the runtime could not record, say), as the
// program's own OpenMP runtime would, and they are reported: they are no end of the process.
void omp_row(const qorv_test::omp::entry_rows::row& r, int p, int wide) {
  using namespace qorv_test::omp::entry_rows;
  device_interop io(sycl::device(sycl::default_selector_v).is_gpu(), [](sycl::exception_list errors) {
    for (const std::exception_ptr& e : errors) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        say(std::string("outcome asynchronous ") + typeid(x).name() + ": " + x.what());
      } catch (...) {
        say("outcome asynchronous exception");
      }
    }
  });
  armed_site = "libqorv_sycl_lapack";
  {
    call c{io.queue(), io.get(), wide};
    c.before = arm;
    c.after = disarm;
    r.run[p](c);
  }
  io.queue().wait();
}

// A raw-OpenCL entry on the PoCL queue: call(queue, &event) with buffers it holds; the event is waited for.
template <typename Call>
void on_opencl(Call&& call) {
  cl_command_queue q = cl_test::shared_context().queue();
  cl_event e = nullptr;
  armed([&] { call(q, &e); });
  if (e != nullptr) {
    clWaitForEvents(1, &e);
    clReleaseEvent(e);
  }
  clFinish(q);
}

// The raw-OpenCL entries of one element type, each with small operands that pass its checks.
template <typename T>
void opencl_entries(std::vector<entry>& out) {
  using cl_test::buffer;
  using cl_test::random_vector;
  using E = cl_test::entries<T>;
  using i64 = std::int64_t;
  const std::string p(1, E::letter);
  const auto add = [&](const char* kernel, std::function<void()> run) {
    out.push_back({"qorv_lapack_internal_" + p + kernel, std::move(run)});
  };
  const auto data = [](std::size_t n, unsigned seed) { return random_vector<T>(n, seed); };
  // A lower triangle with a dominant diagonal: the solves stay finite.
  const auto lower = [](i64 n, i64 ld, i64 count) {
    std::vector<T> a(static_cast<std::size_t>(ld * n * count), T(0));
    for (i64 k = 0; k < count; ++k)
      for (i64 j = 0; j < n; ++j)
        for (i64 i = j; i < n; ++i) a[static_cast<std::size_t>(k * ld * n + i + j * ld)] = T(i == j ? 4 : 1);
    return a;
  };
  const T alpha(2), beta(-1);
  add("lacpy_all", [=] {
    buffer<T> a(data(12, 1)), b(data(12, 2));
    on_opencl([&](cl_command_queue q, cl_event* e) { E::lacpy_all(q, 0, nullptr, e, 4, 3, a.mem(), a.off(), 4, b.mem(), b.off(), 4); });
  });
  add("trans", [=] {
    buffer<T> a(data(16, 1)), b(data(12, 2));
    on_opencl([&](cl_command_queue q, cl_event* e) { E::trans(q, 0, nullptr, e, 4, 3, a.mem(), a.off(), 4, b.mem(), b.off(), 4); });
  });
  add("lacpy_batch_strided", [=] {
    buffer<T> a(data(24, 1)), b(data(24, 2));
    on_opencl([&](cl_command_queue q, cl_event* e) {
      E::lacpy_batch_strided(q, 0, nullptr, e, 4, 3, a.mem(), a.off(), 4, 12, b.mem(), b.off(), 4, 12, 2);
    });
  });
  add("laset", [=] {
    buffer<T> a(data(12, 1));
    on_opencl([&](cl_command_queue q, cl_event* e) { E::laset(q, 0, nullptr, e, QORV_LOWER, 4, 3, alpha, beta, a.mem(), a.off(), 4); });
  });
  add("laxpy", [=] {
    buffer<T> a(data(12, 1)), b(data(12, 2));
    on_opencl([&](cl_command_queue q, cl_event* e) { E::laxpy(q, 0, nullptr, e, 4, 3, alpha, a.mem(), a.off(), 4, b.mem(), b.off(), 4); });
  });
  add("laxpy_trans", [=] {
    buffer<T> a(data(16, 1)), b(data(12, 2));
    on_opencl([&](cl_command_queue q, cl_event* e) {
      E::laxpy_trans(q, 0, nullptr, e, 4, 3, alpha, a.mem(), a.off(), 4, b.mem(), b.off(), 4);
    });
  });
  add("set_identity_batch_strided", [=] {
    buffer<T> a(data(24, 1));  // its offset counts elements: the guard's three
    on_opencl([&](cl_command_queue q, cl_event* e) { E::set_identity(q, 0, nullptr, e, 3, a.mem(), 3, 4, 12, 2); });
  });
  add("laswp_batch_strided", [=] {
    buffer<T> a(data(24, 1));
    buffer<i64> ipiv(std::vector<i64>{2, 2, 3, 3});
    on_opencl([&](cl_command_queue q, cl_event* e) {
      E::laswp(q, 0, nullptr, e, 3, a.mem(), a.off(), 4, 12, 1, 2, ipiv.mem(), ipiv.off(), 2, 1, 2);
    });
  });
  add("geqr2", [=] {
    buffer<T> a(data(12, 1)), tau(data(3, 2)), work(std::vector<T>(1));
    buffer<i64> info(std::vector<i64>{-7});
    on_opencl([&](cl_command_queue q, cl_event* e) {
      E::geqr2(q, 0, nullptr, e, 4, 3, a.mem(), a.off(), 4, tau.mem(), tau.off(), work.mem(), work.off(), info.mem(),
               info.off());
    });
  });
  add("larft", [=] {
    buffer<T> v(lower(4, 4, 1)), tau(data(2, 2)), t(data(4, 3));
    on_opencl([&](cl_command_queue q, cl_event* e) {
      E::larft(q, 0, nullptr, e, QORV_FORWARD, QORV_COLUMNWISE, 4, 2, v.mem(), v.off(), 4, tau.mem(), tau.off(),
               t.mem(), t.off(), 2);
    });
  });
  add("larfb", [=] {
    buffer<T> v(lower(4, 4, 1)), t(lower(2, 2, 1)), c(data(12, 3)), work(data(6, 4));
    on_opencl([&](cl_command_queue q, cl_event* e) {
      E::larfb(q, 0, nullptr, e, QORV_LEFT, QORV_NOTRANS, QORV_FORWARD, QORV_COLUMNWISE, 4, 3, 2, v.mem(), v.off(), 4,
               t.mem(), t.off(), 2, c.mem(), c.off(), 4, work.mem(), work.off(), 3);
    });
  });
  add("gemm", [=] {
    buffer<T> a(data(8, 1)), b(data(6, 2)), c(data(12, 3));
    on_opencl([&](cl_command_queue q, cl_event* e) {
      E::gemm(q, 0, nullptr, e, QORV_NOTRANS, QORV_NOTRANS, 4, 3, 2, alpha, a.mem(), a.off(), 4, b.mem(), b.off(), 2,
              beta, c.mem(), c.off(), 4);
    });
  });
  add("trmm", [=] {
    buffer<T> a(lower(4, 4, 1)), b(data(12, 2));
    on_opencl([&](cl_command_queue q, cl_event* e) {
      E::trmm(q, 0, nullptr, e, QORV_LEFT, QORV_LOWER, QORV_NOTRANS, QORV_NONUNIT, 4, 3, alpha, a.mem(), a.off(), 4,
              b.mem(), b.off(), 4);
    });
  });
  add("trsm", [=] {
    buffer<T> a(lower(4, 4, 1)), b(data(12, 2));
    on_opencl([&](cl_command_queue q, cl_event* e) {
      E::trsm(q, 0, nullptr, e, QORV_LEFT, QORV_LOWER, QORV_NOTRANS, QORV_NONUNIT, 4, 3, alpha, a.mem(), a.off(), 4,
              b.mem(), b.off(), 4);
    });
  });
  add("trsm_batch_strided", [=] {
    buffer<T> a(lower(4, 4, 2)), b(data(24, 2));
    on_opencl([&](cl_command_queue q, cl_event* e) {
      E::trsm_batch(q, 0, nullptr, e, QORV_LEFT, QORV_LOWER, QORV_NOTRANS, QORV_NONUNIT, 4, 3, alpha, a.mem(), a.off(),
                    4, 16, b.mem(), b.off(), 4, 12, 2, 0);
    });
  });
  add("set_fp", [=] {
    buffer<T> v(data(2, 1));
    on_opencl([&](cl_command_queue q, cl_event* e) { E::set_fp(q, 0, nullptr, e, alpha, v.mem(), v.off()); });
  });
}

// The integer kernels and the status.
void integer_entries(std::vector<entry>& out) {
  using cl_test::buffer;
  using i64 = std::int64_t;
  out.push_back({"qorv_lapack_internal_ilp64_to_lp64", [] {
                   buffer<i64> wide(std::vector<i64>{1, -2, 3, 4});
                   buffer<std::int32_t> narrow(std::vector<std::int32_t>(4));
                   on_opencl([&](cl_command_queue q, cl_event* e) {
                     qorv_lapack_internal_ilp64_to_lp64(q, 0, nullptr, e, 4, wide.mem(), wide.off(), narrow.mem(),
                                                        narrow.off());
                   });
                 }});
  out.push_back({"qorv_lapack_internal_lp64_to_ilp64", [] {
                   buffer<std::int32_t> narrow(std::vector<std::int32_t>{1, -2, 3, 4});
                   buffer<i64> wide(std::vector<i64>(4));
                   on_opencl([&](cl_command_queue q, cl_event* e) {
                     qorv_lapack_internal_lp64_to_ilp64(q, 0, nullptr, e, 4, narrow.mem(), narrow.off(), wide.mem(),
                                                        wide.off());
                   });
                 }});
  out.push_back({"qorv_lapack_internal_set_integer", [] {
                   buffer<i64> n(std::vector<i64>(1));
                   on_opencl([&](cl_command_queue q, cl_event* e) {
                     qorv_lapack_internal_set_integer(q, 0, nullptr, e, -77, n.mem(), n.off());
                   });
                 }});
  out.push_back({"qorv_lapack_internal_set_range", [] {
                   buffer<i64> range(std::vector<i64>(5));
                   on_opencl([&](cl_command_queue q, cl_event* e) {
                     qorv_lapack_internal_set_range(q, 0, nullptr, e, 5, range.mem(), range.off(), 10, -3);
                   });
                 }});
  out.push_back({"qorv_lapack_internal_status", [] {
                   char text[256];
                   armed([&] { qorv_lapack_internal_status(text, sizeof text); });
                 }});
}

// A call of f with every argument zero (null handles and pointers): what the OpenCL library answers
// does not matter, the forwarder's own load and call do.
template <typename R, typename... A>
void with_zeros(R (*f)(A...)) {
  armed([&] { f(A{}...); });
}

// The OpenCL forwarders and the loaders of both runtimes.
void plain_entries(std::vector<entry>& out) {
#define QORV_FI_FORWARDER(ret, name, params, args) out.push_back({"qorv_" #name, [] { with_zeros(&qorv_##name); }});
  QORV_CL_FUNCTIONS(QORV_FI_FORWARDER)
#undef QORV_FI_FORWARDER
  out.push_back({"qorv_cl_load_lib", [] { armed([] { qorv_cl_load_lib(); }); }});
  out.push_back({"qorv_cl_init", [] { armed([] { qorv_cl_init(); }); }});
  out.push_back({"qorv_omp_load_lib", [] { armed([] { qorv_omp_load_lib(); }); }});
  out.push_back({"qorv_tgt_ocl_use_usm", [] { armed([] { qorv_tgt_ocl_use_usm(); }); }});
  // The interop queries on an object of the stand-in that answers them.
  const auto query = [](const char* name, void (*read)(void* object)) {
    return entry{name, [read] {
                   void* object = omptarget_standin_make(omptarget_standin_sycl);
                   omptarget_standin_set_ptr(object, omptarget_standin_queue, object);
                   armed([&] { read(object); });
                   omptarget_standin_free(object);
                 }};
  };
  out.push_back(query("qorv_tgt_get_interop_property", [](void* object) {
    void* value = nullptr;
    qorv_tgt_get_interop_property(object, omptarget_standin_queue, &value);
  }));
  out.push_back(query("qorv_omp_get_interop_int", [](void* object) {
    int code = 0;
    qorv_omp_get_interop_int(object, omptarget_standin_fr_id, &code);
  }));
  out.push_back(query("qorv_omp_get_interop_ptr", [](void* object) {
    int code = 0;
    qorv_omp_get_interop_ptr(object, omptarget_standin_queue, &code);
  }));
  out.push_back(query("qorv_omp_get_interop_str", [](void* object) {
    int code = 0;
    qorv_omp_get_interop_str(object, omptarget_standin_fr_id, &code);
  }));
}

// The GPU BLAS service's own C entries, which the raw-OpenCL entries build their kernels and run their products
// through: a C caller of the service holds the same guarantee. Not the library's exports, so kept apart from the
// table the exported list is checked against.
void service_entries(std::vector<entry>& out) {
  using cl_test::buffer;
  out.push_back({"qorv_serv_gpu_get_OCL_kernel", [] {
                   cl_command_queue q = cl_test::shared_context().queue();
                   int status = 0;
                   qorv_gpu_kernel_struct_t* record = nullptr;
                   armed([&] {
                     record = qorv_serv_gpu_get_OCL_kernel(&status, q, 5, "__kernel void probe(__global int* x) { *x = 1; }",
                                                           "probe", "");
                   });
                   qorv_serv_gpu_release_kernel(&status, record);
                 }});
  out.push_back({"qorv_blas_gpu_dgemm", [] {
                   buffer<double> a(std::vector<double>(4, 1.0)), b(std::vector<double>(4, 2.0)), c(std::vector<double>(4));
                   qorv_cl_handle_t handle = nullptr;
                   QORV_CL_Create_Handle(&handle, cl_test::shared_context().queue());
                   const double one = 1.0, zero = 0.0;
                   on_opencl([&](cl_command_queue, cl_event* e) {
                     qorv_blas_gpu_dgemm(handle, QORV_NOTRANS, QORV_NOTRANS, 2, 2, 2, &one, a.mem(), a.off(), 2, b.mem(),
                                         b.off(), 2, &zero, c.mem(), c.off(), 2, 0, nullptr, e);
                   });
                   QORV_CL_Destroy_Handle(handle);
                 }});
}

std::vector<entry> all_entries() {
  std::vector<entry> out;
  for (const auto& r : qorv_test::omp::entry_rows::rows())
    for (int p = 0; p < 4; ++p)
      for (int wide : {0, 1}) out.push_back({r.entry(p, wide), [&r, p, wide] { omp_row(r, p, wide); }, true});
  opencl_entries<float>(out);
  opencl_entries<double>(out);
  opencl_entries<std::complex<float>>(out);
  opencl_entries<std::complex<double>>(out);
  integer_entries(out);
  plain_entries(out);
  return out;
}

// ---- One child -----------------------------------------------------------------------------------------

// A failed call may keep a little more than an undisturbed one: not a block of any operand or table.
constexpr I slack = 1024;
// The fixture's leaked block.
void* volatile leaked_block = nullptr;

// What the tracked allocations of the call still hold once the runtime has let go of its commands (no more alive
// than `commands`, counted before the call, or a while has passed). A waiter returns as soon as a command completes,
// and the thread that ran it lets go of it (and of the blocks the calling thread allocated for it) a moment later,
// longer when that thread is preempted on a busy machine: read before, they counted as kept.
I kept_by_call(std::size_t commands) {
  qorv_test::eventually([&] { return sycl::ext::standin::live_commands() <= commands; });
  // The state this thread keeps for the work-groups it ran itself is the runtime's (fault_injection_test.cpp).
  sycl::ext::standin::release_thread_kernel_state();
  return fault_injection::tracked_live_bytes();
}

// Runs the entry with its nth allocation failed (0: none) and reports on fd: "allocs <count> failed
// <0|1>" once the call is over, then "kept <bytes>": what the call's own allocations still hold after
// its operands are gone.
void child(const entry& e, I nth, int fd) {
  fault_injection::report_on(fd);
  ::dup2(::open("/dev/null", O_WRONLY), 1);  // the rows' own checks fail with the call: not this suite's concern
  armed_nth = nth;
  const std::size_t commands = sycl::ext::standin::live_commands();
  e.run();
  if (entry_allocs < 0) {
    say("bad the entry's call was not reached");
    return;
  }
  say("allocs " + std::to_string(entry_allocs) + " failed " + std::to_string(entry_failed ? 1 : 0));
  say("kept " + std::to_string(kept_by_call(commands)));
}

// What a dead child wrote besides its report: std::terminate's and the C library's last words.
std::string last_words(const result& r) {
  std::string words;
  for (const std::string& line : r.said) words += (words.empty() ? "" : " / ") + line;
  return words;
}

std::set<std::string> exported_functions() {
  // The library's kept list of exported symbols (tests/public_interface): the names without C++ mangling,
  // less the OpenCL and OpenMP function pointers, which are data.
  std::ifstream in(QORV_EXPORTED_SYMBOLS);
  std::set<std::string> names;
  for (std::string s; std::getline(in, s);)
    if (!s.empty() && s.rfind("_Z", 0) != 0 && s.rfind("qorv_fp_", 0) != 0) names.insert(s);
  return names;
}

TEST(FaultInjectionCEntries, TheTableHoldsEveryExportedCFunction) {
  std::set<std::string> table;
  for (const entry& e : all_entries()) {
    EXPECT_TRUE(table.insert(e.name).second) << e.name << " twice";
    EXPECT_NE(::dlsym(RTLD_DEFAULT, e.name.c_str()), nullptr) << e.name << " is not exported";
  }
  const std::set<std::string> exported = exported_functions();
  ASSERT_FALSE(exported.empty()) << QORV_EXPORTED_SYMBOLS;
  for (const std::string& name : exported) EXPECT_EQ(table.count(name), 1u) << name << " has no row";
  EXPECT_EQ(table.size(), exported.size());
}

// The rule both programs rerun a failure by: only a hang or kept bytes are rerun, and only a wholly clean rerun
// forgives them; a rerun that dies, exits or writes freed memory adds its faults to the first run's.
TEST(FaultInjectionCEntries, OnlyAWhollyCleanRerunForgives) {
  const auto ran = [](std::string ending, std::vector<std::string> bad, I kept) {
    result r;
    r.ending = ending;
    if (!ending.empty()) bad.push_back(ending);
    r.bad = bad;
    r.kept = kept;
    return r;
  };
  const result clean = ran("", {}, 0), hung = ran("timeout", {}, 0), kept = ran("", {}, 5000);
  const result died = ran("signal Segmentation fault", {}, 0), freed = ran("", {"freed block written"}, 0);
  struct rerun_case {
    const char* what;
    result first;
    std::optional<result> rerun;  // none: the first run's faults must not be rerun
    bool forgiven;
    std::vector<std::string> bad;
  };
  const std::vector<rerun_case> cases{
      {"a hang, then a clean run", hung, clean, true, {"timeout"}},
      {"a hang, then a death", hung, died, false, {"timeout", "again: signal Segmentation fault"}},
      {"a hang, then freed memory written", hung, freed, false, {"timeout", "again: freed block written"}},
      {"a hang, then kept bytes", hung, kept, false, {"timeout", "again: keeps 4900"}},
      {"a hang beside another fault", ran("timeout", {"wrong result"}, 0), std::nullopt, false,
       {"wrong result", "timeout"}},
      {"kept bytes, then a clean run", kept, clean, true, {}},
      {"kept bytes twice", kept, ran("", {}, 3000), false, {"keeps 2900"}},
      {"kept bytes, then an exit", kept, ran("exit 1", {}, 0), false, {"keeps 4900", "again: exit 1"}},
      {"kept bytes beside another fault", ran("", {"wrong result"}, 5000), std::nullopt, false,
       {"wrong result", "keeps 4900"}},
      {"no fault", clean, std::nullopt, false, {}},
  };
  for (const rerun_case& c : cases) {
    result first = c.first;
    bool reran = false;
    const bool forgiven = fault_injection::forgiven_on_rerun(
        first, 100, 1024,
        [&] {
          reran = true;
          return c.rerun.value_or(clean);
        },
        [](I bytes) { return "keeps " + std::to_string(bytes); });
    EXPECT_EQ(reran, c.rerun.has_value()) << c.what;
    EXPECT_EQ(forgiven, c.forgiven) << c.what;
    EXPECT_EQ(first.bad, c.bad) << c.what;
  }
}

// The report's one reader (both programs') takes every line a child writes. A line it cannot read (a torn write, a
// number that is none) is that child's fault, never an exception out of a parent's lane nor a figure of 0.
TEST(FaultInjectionCEntries, AnUnreadableReportLineIsTheChildsFault) {
  struct line_case {
    const char* text;
    bool readable;
  };
  const line_case cases[] = {
      {"allocs 12 failed 1", true},         {"kept 1768", true},
      {"kept -40", true},                   {"site 0x7f00aa 0x10", true},
      {"kept-block 6152 0x7f00aa", true},   {"ended 11 0x7f00aa", true},
      {"kept", false},                      {"kept 1768 bytes", false},
      {"kept 17x", false},                  {"kept 99999999999999999999", false},
      {"allocs twelve failed 1", false},    {"allocs 12 failed", false},
      {"site 0x7f00aa zz", false},          {"site -0x10", false},
      {"kept-block many 0x7f00aa", false},  {"ended 11 0xg", false},
  };
  for (const line_case& c : cases) {
    result r;
    EXPECT_NO_THROW(r = fault_injection::parse_report(std::string(c.text) + "\n", 1)) << c.text;
    EXPECT_EQ(r.bad.empty(), c.readable) << c.text;
  }
  const result r =
      fault_injection::parse_report("allocs 12 failed 1\nkept -40\nsite 0x10 0x20\nkept-block 64 0x30\n", 3);
  EXPECT_EQ(r.allocs, 12);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.kept, -40);
  EXPECT_EQ(r.site, (std::vector<void*>{reinterpret_cast<void*>(0x10), reinterpret_cast<void*>(0x20)}));
  ASSERT_EQ(r.kept_blocks.size(), 1u);
  EXPECT_EQ(r.kept_blocks[0].first, 64);
}

// The bytes a call keeps are read once the runtime has let go of its commands, and a block it leaks still counts.
// A fixture call runs host tasks one after another on a warm queue; a thread of the test holds their events for a
// while after the call, as a worker preempted just after running a command holds it (and the blocks the calling
// thread allocated for it), and the call may leak a block of the size a failed host task was once seen to keep.
TEST(FaultInjectionCEntries, KeptBytesLeaveOutCommandsLetGoLate) {
  const auto kept = [](bool held_late, std::size_t leaked) {
    return fault_injection::run_child(
        [&](int fd) {
          fault_injection::report_on(fd);
          sycl::queue q;
          const auto task = [&] { return q.submit([](sycl::handler& h) { h.host_task([] {}); }); };
          task().wait();  // the runtime's threads are started before the count
          std::vector<sycl::event> events;
          events.reserve(8);
          std::mutex m;
          std::condition_variable cv;
          bool handed = false;
          std::thread holder([&] {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return handed; });
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            events.clear();
          });
          const std::size_t commands = sycl::ext::standin::live_commands();
          armed([&] {
            for (int k = 0; k < 8; ++k) {
              events.push_back(task());
              events.back().wait();
            }
            if (leaked != 0) leaked_block = std::malloc(leaked);
          });
          if (!held_late) events.clear();
          {
            std::lock_guard<std::mutex> g(m);
            handed = true;
          }
          cv.notify_one();
          say("kept " + std::to_string(kept_by_call(commands)));
          holder.join();
        },
        0, 30);
  };
  const fault_injection::result base = kept(false, 0);
  ASSERT_TRUE(base.bad.empty()) << base.text;
  struct kept_case {
    const char* what;
    bool held_late;
    std::size_t leaked;
    bool kept_too_much;
  };
  const kept_case cases[] = {
      {"commands a thread lets go of late", true, 0, false},
      {"a block leaked", false, 1128, true},
      {"a block leaked beside commands let go of late", true, 1128, true},
  };
  for (const kept_case& c : cases) {
    const fault_injection::result r = kept(c.held_late, c.leaked);
    ASSERT_TRUE(r.bad.empty()) << c.what << ": " << r.text;
    EXPECT_EQ(r.kept > base.kept + slack, c.kept_too_much) << c.what << ": kept " << r.kept << ", " << base.kept
                                                           << " undisturbed";
  }
}

TEST(FaultInjectionCEntries, EveryEntrySurvivesItsFirstFailedAllocations) {
  ASSERT_EQ(fault_injection::threads_of_process(), 1) << "the children are forked: nothing may run beside the test";
  std::vector<entry> entries = all_entries();
  service_entries(entries);
  const char* t = fault_injection::env("QORV_FI_TIMEOUT");
  const int timeout_s = t != nullptr ? std::atoi(t) : 10;
  const auto run = [&](const entry& e, I nth, int seconds) {
    return fault_injection::run_child([&](int fd) { child(e, nth, fd); }, nth, seconds);
  };

  if (const char* only = fault_injection::env("QORV_FI_ENTRY")) {
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const entry& e) { return e.name == only; });
    ASSERT_NE(it, entries.end()) << "no entry " << only;
    const char* n = fault_injection::env("QORV_FI_N");
    const result res = run(*it, n != nullptr ? std::atoll(n) : 1, timeout_s);
    std::cout << it->name << " N=" << res.n << ": " << (res.ending.empty() ? "returned" : res.ending) << "; "
              << res.allocs << " allocations" << (res.failed ? ", one failed" : ", none failed") << "; kept "
              << res.kept << " bytes\n"
              << res.text;
    for (void* f : res.site) std::cout << "  failed allocation at " << fault_injection::describe(f) << "\n";
    for (void* f : res.end_frames) std::cout << "  main thread at " << fault_injection::describe(f) << "\n";
    for (const std::string& b : res.bad) ADD_FAILURE() << b;
    return;
  }

  const auto started = std::chrono::steady_clock::now();
  std::vector<const entry*> chosen;
  const char* some = fault_injection::env("QORV_FI_ENTRIES");
  for (const entry& e : entries)
    if (some == nullptr || e.name.find(some) != std::string::npos) chosen.push_back(&e);

  // The undisturbed call first: how many allocations it makes, what it keeps.
  std::vector<result> plain(chosen.size());
  fault_injection::in_lanes(chosen.size(), 4, [&](std::size_t k) { plain[k] = run(*chosen[k], 0, 3 * timeout_s); });
  struct job {
    std::size_t entry;
    I nth;
    result res;
  };
  std::vector<job> jobs;
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    if (!plain[k].bad.empty() || plain[k].allocs < 0) {
      ADD_FAILURE() << chosen[k]->name << ": the undisturbed call did not run: "
                    << (plain[k].bad.empty() ? "no report" : plain[k].bad.front()) << " " << last_words(plain[k]);
      continue;
    }
    // Every OpenMP entry allocates under the library; none counted means the site matches nothing, and
    // its failures would never fire.
    if (chosen[k]->sited && plain[k].allocs == 0) {
      ADD_FAILURE() << chosen[k]->name << ": no allocation under the library counted: the site matches nothing";
      continue;
    }
    for (I nth = 1; nth <= std::min<I>(3, plain[k].allocs); ++nth) jobs.push_back({k, nth, {}});
  }
  fault_injection::in_lanes(jobs.size(), 4,
                            [&](std::size_t j) { jobs[j].res = run(*chosen[jobs[j].entry], jobs[j].nth, timeout_s); });

  std::map<std::string, int> not_clean;
  int failed_allocations = 0, asynchronous = 0;
  for (job& j : jobs) {
    const entry& e = *chosen[j.entry];
    result& res = j.res;
    if (res.failed) ++failed_allocations;
    if (res.outcome.rfind("asynchronous", 0) == 0) ++asynchronous;
    // A hang or a kept block the same failure does not bring about again is the machine's, not the call's.
    if (fault_injection::forgiven_on_rerun(
            res, plain[j.entry].kept, slack, [&] { return run(e, j.nth, 2 * timeout_s); },
            [](I bytes) { return "keeps " + std::to_string(bytes) + " bytes more than an undisturbed call"; }))
      continue;
    const std::vector<std::string>& bad = res.bad;
    if (bad.empty()) continue;
    std::string where;
    const std::string who = fault_injection::owner(res.site, &where);
    ++not_clean[who];
    std::ostringstream line;
    line << "[" << who << "] " << e.name << " N=" << j.nth << ": ";
    for (std::size_t b = 0; b < bad.size(); ++b) line << (b ? "; " : "") << bad[b];
    if (const std::string words = last_words(res); !words.empty()) line << "\n    it said: " << words;
    line << "\n    failed allocation in " << where;
    if (!res.end_frames.empty()) {
      line << "\n    main thread's stack at the end:";
      for (std::size_t k = 0; k < std::min<std::size_t>(res.end_frames.size(), 12); ++k)
        line << "\n      " << fault_injection::describe(res.end_frames[k]);
    }
    line << "\n    reproduce: QORV_FI_ENTRY=" << e.name << " QORV_FI_N=" << j.nth << " "
         << ::testing::internal::GetArgvs()[0];
    ADD_FAILURE() << line.str();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << chosen.size() << " entries, " << chosen.size() + jobs.size() << " children, " << failed_allocations
            << " failed allocations, " << seconds << " s\n";
  if (asynchronous > 0) std::cout << "calls that left an asynchronous error on their queue: " << asynchronous << "\n";
  for (const auto& [who, count] : not_clean) std::cout << "not clean, " << who << ": " << count << "\n";
}

}  // namespace
