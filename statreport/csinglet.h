#pragma once
// One shared instance, created once under a once-flag and handed out as a shared pointer.
#include <cstdlib>
#include <memory>
#include <mutex>

template <typename T>
class CSingleT {
 public:
  static std::shared_ptr<T> GetInstance() {
    std::call_once(Flag(), [] { Instance().reset(new T()); });
    return Instance();
  }
  // Registers the release of the shared instance at process exit.
  static bool RegisterExitHook() {
    std::atexit([] { Instance().reset(); });
    return true;
  }

 protected:
  CSingleT() = default;

 private:
  static std::shared_ptr<T>& Instance() {
    static std::shared_ptr<T> instance;
    return instance;
  }
  static std::once_flag& Flag() {
    static std::once_flag flag;
    return flag;
  }
};
