#pragma once
// One shared instance per type, created once under a once-flag and handed out as a
// shared pointer. RegisterExitHook (a static initialiser) releases it at process exit.
#include <cstdlib>
#include <memory>
#include <mutex>

template <typename T>
class CSingleT {
 public:
  // Callers hold the returned pointer only for the duration of their call.
  static std::shared_ptr<T> GetInstance() {
    std::call_once(Flag(), [] { Instance() = std::make_shared<Maker>(); });
    return Instance();
  }
  // Registers the release of the shared instance at process exit; always true.
  static bool RegisterExitHook() {
    // The static pointer is made first, so its own destructor is registered before
    // the hook and therefore runs after it (on an already empty pointer).
    Instance();
    std::atexit([] { Instance().reset(); });
    return true;
  }

 protected:
  CSingleT() = default;

 private:
  // Gives make_shared (one allocation with the count) access to T's protected constructor.
  struct Maker : T {};
  static std::shared_ptr<T>& Instance() {
    static std::shared_ptr<T> instance;
    return instance;
  }
  static std::once_flag& Flag() {
    static std::once_flag flag;
    return flag;
  }
};
