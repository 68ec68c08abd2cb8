#include "statreport/threadpool.h"

#include <windows.h>
#include <ole2.h>

#include <exception>

#include "statreport/poolseam.h"
#include "utility/base/debugchannel.h"

namespace {

std::atomic<PoolTakeHook> g_takeHook{nullptr};

// A task must not throw; one that does is reported and the worker goes on.
void RunGuarded(IThreadTask& task) {
  try {
    task.Run();
  } catch (const std::exception& e) {
    DebugLine(L"pool task threw: %S\r\n", e.what());
  } catch (...) {
    DebugLine(L"pool task threw\r\n");
  }
}

}  // namespace

PoolTakeHook SetPoolTakeHook(PoolTakeHook hook) { return g_takeHook.exchange(hook); }

ThreadPoolImpl::~ThreadPoolImpl() { Stop(); }

void ThreadPoolImpl::Start() {
  if (running_.exchange(true)) return;  // one set of workers
  for (int i = 0; i < workerCount_; ++i) workers_.emplace_back(&ThreadPoolImpl::WorkerLoop, this, i);
}

bool ThreadPoolImpl::PostTask(const std::shared_ptr<IThreadTask>& task) {
  bool notEmpty;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    task->AttachPool(this);
    pendingQueue_.push_back(task);
    notEmpty = !pendingQueue_.empty();
  }
  wakeUp_.notify_one();
  return notEmpty;
}

void ThreadPoolImpl::WorkerLoop(int) {
  CoInitialize(nullptr);
  OleInitialize(nullptr);
  for (;;) {
    std::shared_ptr<IThreadTask> task;
    {
      std::unique_lock<std::mutex> lock(queueMutex_);
      // Tested under the mutex: a post or a stop made just before the wait is seen.
      wakeUp_.wait(lock, [this] { return !running_.load() || !pendingQueue_.empty(); });
      if (!running_.load()) break;  // queued tasks are left to Stop
      task = std::move(pendingQueue_.front());
      pendingQueue_.pop_front();
      if (PoolTakeHook hook = g_takeHook.load()) hook();
      // Listed as running before the queue mutex goes: a Stop that clears the flag
      // after the take finds the task in the list and asks it to stop. (The only
      // place the two mutexes nest, always in this order.)
      std::lock_guard<std::mutex> listLock(runningMutex_);
      runningList_.push_back(task);
    }
    RunGuarded(*task);
    {
      std::lock_guard<std::mutex> lock(runningMutex_);
      for (auto it = runningList_.begin(); it != runningList_.end(); ++it) {
        if (*it == task) {
          runningList_.erase(it);
          break;
        }
      }
    }
  }
  OleUninitialize();
  CoUninitialize();
}

void ThreadPoolImpl::Stop() {
  if (!running_.load()) return;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    running_.exchange(false);
    wakeUp_.notify_all();
  }
  {
    std::lock_guard<std::mutex> lock(runningMutex_);
    for (auto& running : runningList_) {
      std::shared_ptr<IThreadTask> hold = running;
      hold->RequestStop();
    }
  }
  for (auto& worker : workers_) {
    if (worker.joinable()) worker.join();  // the running task ends first
  }
  std::list<std::shared_ptr<IThreadTask>> dropped;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    dropped.swap(pendingQueue_);
  }
  dropped.clear();  // released without running, outside the lock
  workers_.clear();
}
