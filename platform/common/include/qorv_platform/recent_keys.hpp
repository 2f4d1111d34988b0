// What a stand-in's cache keeps of keys a program can make without end (its OpenCL contexts): the latest Bound
// distinct keys used, so that the cache holds the entries of those alone and gives up the rest.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

namespace qorv_platform {

template <typename Key, std::size_t Bound>
class recent_keys {
 public:
  // Notes a use of k. When k is new and Bound keys are held already, the least recently used one leaves and is
  // returned, for the cache to release its entries. Allocates nothing.
  std::optional<Key> use(const Key& k) noexcept {
    std::size_t at = std::size_t(std::find(keys_.begin(), keys_.begin() + held_, k) - keys_.begin());
    std::optional<Key> dropped;
    if (at == held_) {
      if (held_ == Bound)
        dropped = keys_[--at];
      else
        ++held_;
      keys_[at] = k;
    }
    std::rotate(keys_.begin(), keys_.begin() + at, keys_.begin() + at + 1);
    return dropped;
  }

  // Forgets k (its entries were released otherwise). Allocates nothing.
  void forget(const Key& k) noexcept {
    const auto end = keys_.begin() + held_;
    const auto at = std::find(keys_.begin(), end, k);
    if (at == end) return;
    std::rotate(at, at + 1, end);
    --held_;
  }

 private:
  std::array<Key, Bound> keys_{};  // most recently used first
  std::size_t held_ = 0;
};

}  // namespace qorv_platform
