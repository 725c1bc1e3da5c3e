#pragma once
// The program's long-running background tasks (the now-playing poller, the hover
// tracker): each on a thread of its own that the program stops and joins before it
// ends, so none still runs while the process-wide values it reads are torn down.
#include <chrono>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace vellumbar {

class StoppableTasks {
 public:
  StoppableTasks() = default;
  ~StoppableTasks() { stop_all(); }
  StoppableTasks(const StoppableTasks&) = delete;
  StoppableTasks& operator=(const StoppableTasks&) = delete;

  // Runs `task` on a new thread; it should return soon after its token asks it to stop.
  // After stop_all, nothing new is started.
  void start(std::function<void(std::stop_token)> task);

  // Asks every task to stop, then waits for each to end. Safe to call again.
  void stop_all();

  std::size_t running() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::jthread> threads_;
  bool stopped_ = false;
};

// The program's tasks, stopped by its start-up code before the program returns.
StoppableTasks& background_tasks();

// Waits `duration`, or less when a stop is asked for: true when the whole time passed.
bool wait_unless_stopped(std::stop_token stop, std::chrono::milliseconds duration);

}  // namespace vellumbar
