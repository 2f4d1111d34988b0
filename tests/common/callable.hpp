// qorv_test::callable<R(A...)>: a shared, copyable holder of any function object, for the tables of
// calls the suites loop over. It does what the suites need of std::function (hold, copy, call, and
// tell an empty one) and no more: each lambda it takes costs the compile two small functions (call
// and release) instead of std::function's dozen of manager, handler and invoke instances, which at
// the suites' -O0 were a quarter of some suites' code. Copies share the held object.
#pragma once

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace qorv_test {

template <typename Signature>
class callable;

template <typename R, typename... A>
class callable<R(A...)> {
  struct block {
    std::atomic<long> refs;
    R (*invoke)(const block*, A...);
    void (*release)(const block*);
  };
  template <typename F>
  struct holder : block {
    mutable F f;  // called as std::function calls it: a mutable lambda may change its state
  };
  template <typename F>
  static R invoke_held(const block* b, A... args) {
    return static_cast<const holder<F>*>(b)->f(std::forward<A>(args)...);
  }
  template <typename F>
  static void release_held(const block* b) {
    delete static_cast<const holder<F>*>(b);
  }

 public:
  template <typename F, typename D = std::decay_t<F>,
            typename = std::enable_if_t<!std::is_same<D, callable>::value && std::is_invocable_r<R, D&, A...>::value>>
  callable(F&& f) : held_(new holder<D>{{1, &invoke_held<D>, &release_held<D>}, std::forward<F>(f)}) {}
  callable() = default;  // empty, as a null one: test it before calling
  callable(std::nullptr_t) {}
  callable(const callable& other) : held_(other.held_) {
    if (held_) ++held_->refs;
  }
  callable& operator=(callable other) {
    std::swap(held_, other.held_);
    return *this;
  }
  ~callable() {
    if (held_ && --held_->refs == 0) held_->release(held_);
  }

  explicit operator bool() const { return held_ != nullptr; }
  R operator()(A... args) const { return held_->invoke(held_, std::forward<A>(args)...); }

 private:
  block* held_ = nullptr;
};

}  // namespace qorv_test
