// Background work off the main thread: long-lived tasks on threads of their own, page
// calls on a fixed set of workers fed by queues, so no burst of calls can start threads
// (or child processes) without bound, and no call is ever dropped.
#include <exception>
#include <thread>

#include "platform/log.hpp"
#include "shell/main_thread.hpp"
#include "shell/work_queue.hpp"

namespace shell {

void run_logged(const std::function<void()>& task) {
  try {
    task();
  } catch (const std::exception& error) {
    platform::log_error("background task failed: ", error.what());
  } catch (...) {
    platform::log_error("background task failed: an exception of unknown type");
  }
}

namespace {

// Never destroyed: a worker may still be running a task while the process ends.
WorkQueue& in_order_queue() {
  static auto* queue = new WorkQueue(1);
  return *queue;
}

WorkQueue& pool_queue() {
  static auto* queue = new WorkQueue(worker_pool_size);
  return *queue;
}

}  // namespace

WorkQueue::WorkQueue(size_t workers) : workers_(workers) {}

void WorkQueue::push(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (started_ < workers_ && tasks_.size() > idle_) {
      ++started_;
      std::thread([this] { work(); }).detach();
    }
  }
  ready_.notify_one();
}

void WorkQueue::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    ready_.wait(lock, [this] { return !tasks_.empty(); });
    --idle_;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    run_logged(task);
    task = nullptr;  // its captures are released outside the lock too
    lock.lock();
  }
}

void spawn(std::function<void()> task) {
  std::thread([task = std::move(task)] { run_logged(task); }).detach();
}

void run_in_order(std::function<void()> task) { in_order_queue().push(std::move(task)); }

void run_in_pool(std::function<void()> task) { pool_queue().push(std::move(task)); }

}  // namespace shell
