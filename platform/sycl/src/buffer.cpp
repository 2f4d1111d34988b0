// Buffer storage, write-back, and host accessors.
#include <cstdlib>
#include <cstring>

#include "runtime_internal.hpp"

namespace sycl::detail {

mem_object::~mem_object() {
  if (owned) release_storage(data, bytes);
}

namespace {
std::byte* own_storage(std::size_t bytes) {
  void* p = allocate_storage(bytes);
  if (!p) throw_error(errc::memory_allocation, "Failed to allocate buffer memory");
  return static_cast<std::byte*>(p);
}
}  // namespace

buffer_state::buffer_state(std::size_t bytes, const void* init, void* final_data, bool use_host_ptr)
    : mem_(std::make_shared<mem_object>()), bytes_(bytes) {
  mem_object& m = *mem_;
  m.bytes = bytes;
  m.final_data = final_data;
  if (init && (use_host_ptr || init == final_data)) {
    m.data = static_cast<std::byte*>(const_cast<void*>(init));
    m.owned = false;
    in_place_ = !use_host_ptr;
  } else if (bytes) {
    m.data = own_storage(bytes);
    if (init) std::memcpy(m.data, init, bytes);
  }
}

buffer_state::~buffer_state() {
  wait_mem_object(*mem_);
  if (mem_->write_back && mem_->final_data && mem_->final_data != mem_->data && bytes_)
    std::memcpy(mem_->final_data, mem_->data, bytes_);
}

std::byte* buffer_state::bind() {
  std::lock_guard<std::mutex> g(m_);
  bound_ = true;
  return mem_->data;
}

void buffer_state::settle() {
  mem_object& m = *mem_;
  if (!in_place_ || bound_ || bytes_ == 0 || (m.write_back && m.final_data == m.data)) return;
  std::byte* own = own_storage(bytes_);
  std::memcpy(own, m.data, bytes_);
  m.data = own;
  m.owned = true;
  in_place_ = false;
}

void buffer_state::set_final_data(void* p) {
  std::lock_guard<std::mutex> g(m_);
  mem_->final_data = p;
  settle();
}

void buffer_state::set_write_back(bool on) {
  std::lock_guard<std::mutex> g(m_);
  mem_->write_back = on;
  settle();
}

host_access::host_access(std::shared_ptr<buffer_state> buf, access_mode mode, std::size_t first, std::size_t end)
    : buf_(std::move(buf)), cmd_(std::make_shared<command>()) {
  cmd_->k = command::kind::host_access;
  cmd_->mems.push_back({buf_->mem(), mode_writes(mode), byte_region{first, end}});
  submit_command(cmd_, nullptr);
  // Left by an unwinding (the caller's thread cancelled in its wait), the accessor is never made and so never
  // destroyed: its command, registered, must still complete, or every later access to the buffer would wait for it.
  try {
    wait_started(*cmd_);
  } catch (...) {
    abandon_host_access(cmd_);
    throw;
  }
}

host_access::~host_access() {
  release_host_hold(*cmd_);
  complete_command(cmd_);
}

}  // namespace sycl::detail
