#pragma once
// A queue of tasks drained by a fixed number of worker threads, started on first use
// and never ended (an instance is meant to live until the process ends). Tasks start in
// the order they were queued; with one worker they also finish in that order. A burst
// of tasks waits its turn: none is dropped, no thread is added.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace shell {

class WorkQueue {
 public:
  explicit WorkQueue(size_t workers);
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  void push(std::function<void()> task);

 private:
  void work();

  const size_t workers_;
  std::mutex mutex_;  // guards tasks_, started_, idle_
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  size_t started_ = 0;
  size_t idle_ = 0;
};

// Runs `task`, logging an exception it lets out instead of ending the process.
void run_logged(const std::function<void()>& task);

}  // namespace shell
