// The worker pool: one worker, strict post order, Stop semantics, no lost wake-up.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

#include "statreport/poolseam.h"
#include "statreport/threadpool.h"

namespace {

using namespace std::chrono_literals;

// A one-shot latch the main thread can wait on with a limit (a hang fails, not blocks).
class Latch {
 public:
  void Set() {
    std::lock_guard<std::mutex> lock(m_);
    set_ = true;
    cv_.notify_all();
  }
  bool Wait(std::chrono::milliseconds limit = 10s) {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, limit, [this] { return set_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool set_ = false;
};

std::shared_ptr<IThreadTask> Job(std::function<void()> f) { return std::make_shared<EasyTask0>(std::move(f)); }

// A task that runs until it is asked to stop (or a limit passes), noting both.
class StoppableTask : public IThreadTask {
 public:
  void AttachPool(IThreadPool* pool) override { attached = pool; }
  void RequestStop() override {
    stopRequested = true;
    wake.Set();
  }
  void Run() override {
    started.Set();
    wake.Wait(5s);
    finished = true;
  }
  IThreadPool* attached = nullptr;
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> finished{false};
  Latch started, wake;
};

TEST(ThreadPool, IsStoppedFollowsStartAndStop) {
  ThreadPoolImpl pool;
  EXPECT_TRUE(pool.IsStopped());
  pool.Start();
  EXPECT_FALSE(pool.IsStopped());
  pool.Stop();
  EXPECT_TRUE(pool.IsStopped());
  pool.Stop();  // twice: nothing
  EXPECT_TRUE(pool.IsStopped());
}

TEST(ThreadPool, StopOfNeverStartedPoolKeepsQueueForLaterStart) {
  ThreadPoolImpl pool;
  std::atomic<int> ran{0};
  Latch done;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pool.PostTask(Job([&] { ++ran; })));
  EXPECT_TRUE(pool.PostTask(Job([&] { done.Set(); })));
  pool.Stop();  // returns at once, leaves the queue
  Sleep(50);
  EXPECT_EQ(ran.load(), 0);
  pool.Start();
  ASSERT_TRUE(done.Wait());
  EXPECT_EQ(ran.load(), 3);
  pool.Stop();
}

TEST(ThreadPool, DestroyingNeverStartedPoolReleasesTasksUnrun) {
  bool ran = false;
  std::weak_ptr<IThreadTask> watch;
  {
    ThreadPoolImpl pool;
    auto task = Job([&] { ran = true; });
    watch = task;
    pool.PostTask(task);
  }
  EXPECT_FALSE(ran);
  EXPECT_TRUE(watch.expired());
}

TEST(ThreadPool, FastPosterKeepsPostOrderOnOneWorkerThread) {
  const int kTasks = 20000;
  ThreadPoolImpl pool;
  pool.Start();
  pool.Start();  // a second Start makes no second worker
  std::vector<int> order;
  std::set<DWORD> threads;
  std::atomic<int> inFlight{0}, maxInFlight{0};
  Latch done;
  order.reserve(kTasks);
  for (int i = 0; i < kTasks; ++i) {
    pool.PostTask(Job([&, i] {
      int now = ++inFlight;
      if (now > maxInFlight) maxInFlight = now;
      order.push_back(i);  // only the one worker touches it
      threads.insert(GetCurrentThreadId());
      if (i % 1000 == 0) Sleep(1);  // lets the queue grow past the worker
      --inFlight;
      if (i == kTasks - 1) done.Set();
    }));
  }
  ASSERT_TRUE(done.Wait(60s));
  pool.Stop();
  ASSERT_EQ(order.size(), static_cast<size_t>(kTasks));
  for (int i = 0; i < kTasks; ++i) ASSERT_EQ(order[i], i) << "out of order at " << i;
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_EQ(threads.count(GetCurrentThreadId()), 0u);
  EXPECT_EQ(maxInFlight.load(), 1);
}

TEST(ThreadPool, StopWaitsForRunningTaskAndDropsQueued) {
  ThreadPoolImpl pool;
  pool.Start();
  auto running = std::make_shared<StoppableTask>();
  pool.PostTask(running);
  EXPECT_EQ(running->attached, &pool);
  std::atomic<int> queuedRan{0};
  std::vector<std::weak_ptr<IThreadTask>> queued;
  for (int i = 0; i < 5; ++i) {
    auto task = Job([&] { ++queuedRan; });
    queued.push_back(task);
    pool.PostTask(task);
  }
  ASSERT_TRUE(running->started.Wait());
  pool.Stop();
  EXPECT_TRUE(running->stopRequested);  // asked to finish early...
  EXPECT_TRUE(running->finished);       // ...and waited for
  EXPECT_EQ(queuedRan.load(), 0);
  for (auto& w : queued) EXPECT_TRUE(w.expired());
  EXPECT_TRUE(pool.IsStopped());
}

// Holds the worker right after it has taken a task off the queue; the test calls
// Stop meanwhile.
std::atomic<bool> g_workerHeld{false};
void HoldWorker() {
  g_workerHeld = true;
  Sleep(300);
}

TEST(ThreadPool, StopReachesATaskTheWorkerHasJustTakenOffTheQueue) {
  PoolTakeHook previous = SetPoolTakeHook(HoldWorker);
  ThreadPoolImpl pool;
  pool.Start();
  auto task = std::make_shared<StoppableTask>();
  pool.PostTask(task);
  for (int i = 0; i < 5000 && !g_workerHeld; ++i) Sleep(1);
  ASSERT_TRUE(g_workerHeld);
  pool.Stop();
  SetPoolTakeHook(previous);
  EXPECT_TRUE(task->finished);  // taken, so run to its end
  EXPECT_TRUE(task->stopRequested) << "the task ran without the stop request";
}

TEST(ThreadPool, ATaskThatThrowsIsReportedAndTheWorkerGoesOn) {
  ThreadPoolImpl pool;
  pool.Start();
  Latch done;
  pool.PostTask(Job([] { throw std::runtime_error("task failure"); }));
  pool.PostTask(Job([] { throw 42; }));
  pool.PostTask(Job([&] { done.Set(); }));
  EXPECT_TRUE(done.Wait());
  pool.Stop();
}

TEST(ThreadPool, StopWaitsForEasyTaskToRunToItsEnd) {
  ThreadPoolImpl pool;
  pool.Start();
  Latch started;
  std::atomic<bool> finished{false};
  pool.PostTask(Job([&] {
    started.Set();
    Sleep(300);  // an EasyTask0 ignores the stop request
    finished = true;
  }));
  ASSERT_TRUE(started.Wait());
  pool.Stop();
  EXPECT_TRUE(finished);
}

TEST(ThreadPool, RestartAfterStopRunsNewTasks) {
  ThreadPoolImpl pool;
  for (int round = 0; round < 3; ++round) {
    pool.Start();
    Latch done;
    pool.PostTask(Job([&] { done.Set(); }));
    ASSERT_TRUE(done.Wait()) << "round " << round;
    pool.Stop();
  }
}

// Posts land while the worker is between its emptiness test and its wait: right after
// Start, and right after the previous task ended. None may be missed.
TEST(ThreadPool, PostRightAfterStartIsNeverMissed) {
  for (int i = 0; i < 100; ++i) {
    ThreadPoolImpl pool;
    pool.Start();
    Latch done;
    pool.PostTask(Job([&] { done.Set(); }));
    ASSERT_TRUE(done.Wait()) << "missed wake-up after start, iteration " << i;
  }
}

TEST(ThreadPool, PostRightAfterPreviousTaskIsNeverMissed) {
  ThreadPoolImpl pool;
  pool.Start();
  for (int i = 0; i < 2000; ++i) {
    Latch done;
    pool.PostTask(Job([&] { done.Set(); }));
    ASSERT_TRUE(done.Wait()) << "missed wake-up, iteration " << i;
  }
  pool.Stop();
}

TEST(ThreadPool, WorkerHasComAndOleInitialised) {
  ThreadPoolImpl pool;
  pool.Start();
  Latch done;
  HRESULT com = E_FAIL;
  pool.PostTask(Job([&] {
    com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // S_FALSE: already initialised
    if (SUCCEEDED(com)) CoUninitialize();
    done.Set();
  }));
  ASSERT_TRUE(done.Wait());
  pool.Stop();
  EXPECT_EQ(com, S_FALSE);
}

}  // namespace
