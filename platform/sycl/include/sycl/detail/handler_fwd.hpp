// What kernel-side objects need to know of the command-group handler before it is defined.
#pragma once

#include <cstddef>
#include <functional>

namespace sycl {
class handler;

namespace detail {
// Reserves `bytes` of work-group local memory with alignment `align` for the nd_range kernel of the command
// group; returns the slot index, counted from 0 in order of registration.
std::size_t handler_register_local(handler& cgh, std::size_t bytes, std::size_t align);
// Makes `task` the command group's action as a pool task (command_kind::pool_task): a host task that never blocks.
void handler_pool_task(handler& cgh, std::function<void()> task);
}  // namespace detail
}  // namespace sycl
