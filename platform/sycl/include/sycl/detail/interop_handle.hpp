// interop_handle: what a host task learns of the queue it runs for.
#pragma once

#include <memory>

#include "device.hpp"

namespace sycl {

namespace detail {
struct queue_impl;
}

class interop_handle {
 public:
  interop_handle() = delete;

 private:
  friend class handler;
  explicit interop_handle(std::shared_ptr<detail::queue_impl> q) : queue_(std::move(q)) {}
  std::shared_ptr<detail::queue_impl> queue_;
};

}  // namespace sycl
