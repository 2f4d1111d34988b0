// Events: handles to submitted commands.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "backend.hpp"
#include "device.hpp"

namespace sycl {

namespace info {
enum class event_command_status { submitted, running, complete };
namespace event {
struct command_execution_status {
  using return_type = info::event_command_status;
};
}  // namespace event
namespace event_profiling {
struct command_submit {
  using return_type = std::uint64_t;
};
struct command_start {
  using return_type = std::uint64_t;
};
struct command_end {
  using return_type = std::uint64_t;
};
}  // namespace event_profiling
}  // namespace info

namespace detail {
struct command;
}

class event {
 public:
  // A default-constructed event is complete and belongs to no queue.
  event() = default;

  // Blocks until the command has completed. Never rethrows the command's error.
  void wait();
  // Waits, then hands the pending asynchronous errors of the command's queue to that queue's handler.
  void wait_and_throw();
  static void wait(const std::vector<event>& events);
  static void wait_and_throw(const std::vector<event>& events);

  // The events this command waited for explicitly (depends_on).
  std::vector<event> get_wait_list();
  // The back end of the command's queue (host for a default-constructed event).
  backend get_backend() const;

  template <typename Param>
  typename Param::return_type get_info() const;
  // Nanosecond time stamps; the queue must have property::queue::enable_profiling.
  template <typename Param>
  typename Param::return_type get_profiling_info() const;

  friend bool operator==(const event& a, const event& b) { return a.cmd_ == b.cmd_; }
  friend bool operator!=(const event& a, const event& b) { return a.cmd_ != b.cmd_; }

 private:
  friend struct detail::impl_access;
  friend struct std::hash<event>;
  explicit event(std::shared_ptr<detail::command> cmd) : cmd_(std::move(cmd)) {}
  std::shared_ptr<detail::command> cmd_;
};

}  // namespace sycl

template <>
struct std::hash<sycl::event> {
  std::size_t operator()(const sycl::event& e) const noexcept {
    return std::hash<const void*>()(e.cmd_.get());
  }
};
