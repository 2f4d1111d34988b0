// Test-only hooks of the SYCL stand-in runtime. Not part of SYCL; only tests include this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <sycl/sycl.hpp>
#include <sycl/ext/dvec.hpp>

namespace sycl::ext::standin {

// Makes the next USM allocation of the given kind (device, host or shared) fail: it returns null as an
// allocation without memory does. The switch resets after one failure.
void fail_next_allocation(usm::alloc kind);

// Number of live USM allocations, for leak checks.
std::size_t live_usm_allocations();

// Bytes of the live USM allocations of a kind (device, host or shared), and the most they came to at once since
// reset_usm_peak (or the start), which sets each peak to the live bytes: for checks of the memory a call asks for.
std::size_t live_usm_bytes(usm::alloc kind);
std::size_t peak_usm_bytes(usm::alloc kind);
void reset_usm_peak();

// Number of the runtime's queues and commands alive (a queue's copies share one), for checks that a queue or a
// failed submission leaves nothing behind. A command lives while its event, its queue's list of unfinished work or
// a thread running it holds it; a worker lets go of a command it ran a moment after the command completes.
std::size_t live_queues() noexcept;
std::size_t live_commands() noexcept;

// Number of the threads that run host tasks, and the most of them the runtime keeps idle (a thread that finds no
// task for a while ends when that many are asleep already).
std::size_t host_task_threads() noexcept;
std::size_t host_task_threads_kept_idle() noexcept;

// Frees what the calling thread keeps for the kernels it runs itself (the work-groups of a launch it takes up
// while it waits: their state, fiber stacks and local memory, kept for its next launch until the thread ends);
// made again at its next launch. Not while the thread runs a kernel. For counts of the memory a call leaves.
void release_thread_kernel_state() noexcept;

// While on, a host task that is ready at its submission waits for the thread that submitted it: that thread runs
// it when it waits for it, and hands it to a thread of its own when it blocks on anything else first. A call's
// host work then runs on the calling thread, as it does when every core is busy; a submitter that never waits or
// blocks again leaves its host tasks waiting. No effect in shuffle mode.
void hold_host_tasks_for_submitter(bool on) noexcept;

// The host tasks whose work has run so far (not those that completed with an error instead): on the calling thread,
// and on every thread of the process. For tests of where a call's host work runs.
struct host_task_count {
  std::uint64_t here = 0;
  std::uint64_t everywhere = 0;
};
host_task_count host_tasks_run() noexcept;

// A command group as its submission shows it to an observer.
struct submission {
  const void* queue;  // the queue it went to (queue_identity)
  bool kernel;        // its action is a kernel (not a host task, a memory operation or nothing)
  std::vector<std::pair<const void*, bool>> memory;  // memory objects it accesses (memory_object), and whether it writes
};

// While set, called on the submitting thread for every command group, before it is scheduled. An empty
// function removes the observer.
void set_submission_observer(std::function<void(const submission&)> observer);

// The identity that submission::queue gives a queue (shared by its copies).
const void* queue_identity(const queue& q);

// The identity that submission::memory gives a buffer's memory object (shared by its copies,
// reinterpretations and sub-buffers).
template <typename T, int D, typename A>
const void* memory_object(const buffer<T, D, A>& b) {
  return detail::buffer_access<T, D>::state(b)->mem().get();
}

// While on (it is off when the process starts), every dvec kernel launched is recorded for dvec_launches; turning
// it on or off drops the records, and while it is off nothing is kept.
void record_dvec_launches(bool on);
// Every dvec kernel launched since recording began or the last clear, in submission order: name, declared
// properties, range.
std::vector<dvec::launch_record> dvec_launches();
void clear_dvec_launches();

}  // namespace sycl::ext::standin
