// The work-group engine as kernel-side objects see it: counters of the running work-group and the entry point of
// barriers and collectives. The fibers behind it live in src/kernel_exec.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace sycl::detail {

// What a barrier or collective is. Every distinct operation (algorithm, operand type, combining function) has
// its own object, so the calls of a scope's work-items match exactly when they name the same object; the name
// is for error messages.
struct collective_kind {
  const char* name;
};

// The work-items a barrier or collective spans: the whole work-group or one sub-group.
struct collective_scope {
  static constexpr std::uint32_t whole_group = ~std::uint32_t(0);
  std::uint32_t first;  // local linear id of its first work-item
  std::uint32_t count;  // number of its work-items
  std::uint32_t index;  // sub-group id, or whole_group
};

// The work-group that the calling worker thread runs. Groups of one chunk run one after another on one thread;
// their work-items are started in local-linear-id order and each runs until it finishes or must wait for others.
//
// A fiber claims all work-items of the group not yet started and runs them in a plain loop. When one of them
// has to wait, the claim ends there: `*claim_stop` is set, so the fiber's loop stops after that work-item, and
// the rest go back to `next_item` for another fiber.
class wg_exec {
 public:
  std::size_t group_size = 0;  // work-items per group
  std::size_t next_item = 0;   // local linear id of the first work-item that no fiber has claimed
  std::size_t done_items = 0;  // finished work-items of the current group, as fibers report them
  std::size_t group = 0;       // linear id of the current group
  std::size_t group_end = 0;   // one past the last group of the chunk
  bool* claim_stop = nullptr;  // the stop flag of the running fiber's claim, while it has one

  // Where the work-items of a collective meet, by local linear id: the address of each one's operand and result
  // and one integer argument (the lane it reads from). The last to arrive fills every result.
  const void** operand = nullptr;
  void** result = nullptr;
  std::size_t* lane_arg = nullptr;

  // Moves to the chunk's next group once the current one has finished; false when the chunk is done.
  bool next_group() {
    if (group + 1 >= group_end) return false;
    ++group;
    next_item = 0;
    done_items = 0;
    return true;
  }

  // Work-item `self` (local linear id) reaches a barrier or collective over `s`. The last of the scope's
  // work-items to arrive calls complete() and goes on; the others wait until then. Reaching a different barrier
  // or collective than the others of the scope, or a wait that can never end, aborts the launch with an error.
  template <typename F>
  void collective(const collective_scope& s, const collective_kind& kind, std::size_t self, F&& complete) {
    if (s.count == 1) {
      complete();
      return;
    }
    arrive(s, kind, self, [](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); }, &complete);
  }

  // Runs the chunk's groups: items(ctx) is the loop that starts work-items; it returns when its fiber has
  // nothing more to run. Throws the launch's error, if any.
  void run(void (*items)(void*), void* ctx);

 protected:
  wg_exec() = default;
  ~wg_exec() = default;

 private:
  void arrive(const collective_scope& s, const collective_kind& kind, std::size_t self, void (*complete)(void*),
              void* ctx);
};

}  // namespace sycl::detail
