/*
 * Runs each task on its own thread and lets the owner stop them together. The lock guards the
 * thread list and the stopped flag, so a start either joins that list or does nothing.
 */
#include "src/stoppable_tasks.hpp"

#include <condition_variable>
#include <exception>

#include "platform/log.hpp"

namespace vellumbar {

void StoppableTasks::start(std::function<void(std::stop_token)> task) {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  threads_.emplace_back([task = std::move(task)](std::stop_token stop) {
    try {
      task(stop);
    } catch (const std::exception& error) {
      // An exception leaving a thread's function would terminate the whole process.
      platform::log_error("background task failed: ", error.what());
    }
  });
}

void StoppableTasks::stop_all() {
  std::vector<std::jthread> threads;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    threads.swap(threads_);
  }
  // Every task is asked before the first join, so their shutdown times overlap instead of adding
  // up.
  for (auto& thread : threads) thread.request_stop();
  for (auto& thread : threads) {
    if (thread.joinable()) thread.join();
  }
}

std::size_t StoppableTasks::running() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

StoppableTasks& background_tasks() {
  static StoppableTasks tasks;
  return tasks;
}

bool wait_unless_stopped(std::stop_token stop, std::chrono::milliseconds duration) {
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  // The predicate stays false, so a spurious wake-up resumes the wait.
  woken.wait_for(lock, stop, duration, [] { return false; });
  return !stop.stop_requested();
}

}  // namespace vellumbar
