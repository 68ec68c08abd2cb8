#pragma once
// A worker pool with one worker: tasks run one at a time, in post order, away from
// the posting (window) thread. Each worker initialises COM and OLE for itself.
#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "statreport/threadtask.h"

class IThreadPool {
 public:
  virtual bool IsStopped() = 0;
  virtual ~IThreadPool() = default;
};

class ThreadPoolImpl : public IThreadPool {
 public:
  ThreadPoolImpl() = default;
  ThreadPoolImpl(const ThreadPoolImpl&) = delete;
  ThreadPoolImpl& operator=(const ThreadPoolImpl&) = delete;

  // True while the pool is not running (before Start, after Stop).
  bool IsStopped() override { return !running_.load(); }
  // Stops the pool; tasks still queued are released without running.
  ~ThreadPoolImpl() override;

  // Starts the workers; does nothing when already running. Owner thread only.
  void Start();
  // Appends task to the queue and wakes one worker; always true. Works on a stopped
  // pool too: the task then waits for a later Start (or is dropped by destruction).
  bool PostTask(const std::shared_ptr<IThreadTask>& task);
  // Lets the running task end (after asking it to stop early), joins the workers and
  // drops the queued tasks. Returns at once on a pool that is not running.
  // Never call it on a worker thread: a thread cannot join itself.
  void Stop();

 private:
  void WorkerLoop(int index);

  std::list<std::shared_ptr<IThreadTask>> runningList_;
  std::mutex runningMutex_;
  std::list<std::shared_ptr<IThreadTask>> pendingQueue_;
  std::mutex queueMutex_;  // also guards the running flag's changes and the wait
  std::vector<std::thread> workers_;
  std::atomic<bool> running_{false};
  std::condition_variable wakeUp_;
  int workerCount_ = 1;
};
