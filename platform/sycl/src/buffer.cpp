// Buffer storage, write-back, and host accessors.
#include <cstdlib>
#include <cstring>

#include "runtime_internal.hpp"

namespace sycl::detail {

mem_object::~mem_object() {
  if (owned) std::free(data);
}

buffer_state::buffer_state(std::size_t bytes, const void* init, void* final_data, bool use_host_ptr)
    : mem_(std::make_shared<mem_object>()), bytes_(bytes) {
  mem_object& m = *mem_;
  m.bytes = bytes;
  m.final_data = final_data;
  if (use_host_ptr && init) {
    m.data = static_cast<std::byte*>(const_cast<void*>(init));
    m.owned = false;
  } else if (bytes) {
    void* p = nullptr;
    if (posix_memalign(&p, 64, bytes) != 0) throw_error(errc::memory_allocation, "Failed to allocate buffer memory");
    m.data = static_cast<std::byte*>(p);
    if (init) std::memcpy(m.data, init, bytes);
  }
  data_ = m.data;
}

buffer_state::~buffer_state() {
  wait_mem_object(*mem_);
  if (mem_->write_back && mem_->final_data && mem_->final_data != mem_->data && bytes_)
    std::memcpy(mem_->final_data, mem_->data, bytes_);
}

void buffer_state::set_final_data(void* p) { mem_->final_data = p; }

void buffer_state::set_write_back(bool on) { mem_->write_back = on; }

host_access::host_access(std::shared_ptr<buffer_state> buf, access_mode mode)
    : buf_(std::move(buf)), cmd_(std::make_shared<command>()) {
  cmd_->k = command::kind::host_access;
  cmd_->mems.emplace_back(buf_->mem(), mode_writes(mode));
  submit_command(cmd_, nullptr);
  wait_started(*cmd_);
}

host_access::~host_access() {
  release_host_hold(*cmd_);
  complete_command(cmd_);
}

}  // namespace sycl::detail
