#pragma once
// Tasks of the worker pool: shared objects held by the poster, the queue and the running list.
#include <functional>
#include <utility>

class IThreadPool;

class IThreadTask {
 public:
  // Called once, when the task is posted.
  virtual void AttachPool(IThreadPool* pool) = 0;
  // Asks a running task to finish early; called by the pool's Stop.
  virtual void RequestStop() = 0;
  // The task's work, on a worker thread, with no pool lock held. Should not throw: an
  // exception is caught by the worker, written to the debug channel, and the worker
  // goes on with the next task.
  virtual void Run() = 0;

 protected:
  ~IThreadTask() = default;  // destroyed through the shared pointer that made it
};

// Runs a stored callable; always runs to its end once started.
class EasyTask0 : public IThreadTask {
 public:
  explicit EasyTask0(std::function<void()> job) : job_(std::move(job)) {}
  void AttachPool(IThreadPool* pool) override { owner_ = pool; }
  void RequestStop() override {}
  void Run() override { job_(); }  // an empty job throws std::bad_function_call

 private:
  IThreadPool* owner_ = nullptr;
  std::function<void()> job_;
};
