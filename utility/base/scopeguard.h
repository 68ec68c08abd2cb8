#pragma once
// Runs a callable when the scope ends, unless dismissed. The callable's own type is
// kept (no std::function), so `ScopeGuard guard([&] { ... });` costs no allocation.
#include <utility>

template <typename Action>
class ScopeGuard {
 public:
  explicit ScopeGuard(Action onExit) : onExit_(std::move(onExit)) {}
  ~ScopeGuard() {
    if (!dismissed_) onExit_();
  }
  void Dismiss() { dismissed_ = true; }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  Action onExit_;
  bool dismissed_ = false;
};

template <typename Action>
ScopeGuard(Action) -> ScopeGuard<Action>;
