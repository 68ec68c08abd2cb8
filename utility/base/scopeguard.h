#pragma once
// Runs a callable when the scope ends, unless dismissed.
#include <functional>
#include <utility>

class ScopeGuard {
 public:
  explicit ScopeGuard(std::function<void()> onExit) : onExit_(std::move(onExit)) {}
  ~ScopeGuard() {
    if (!dismissed_ && onExit_) onExit_();
  }
  void Dismiss() { dismissed_ = true; }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  std::function<void()> onExit_;
  bool dismissed_ = false;
};
