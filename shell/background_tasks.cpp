// Background tasks: plain threads, each detached; nothing waits for them.
#include <exception>
#include <thread>

#include "platform/log.hpp"
#include "shell/main_thread.hpp"

namespace shell {

void spawn(std::function<void()> task) {
  std::thread([task = std::move(task)] {
    try {
      task();
    } catch (const std::exception& error) {
      platform::log_error("background task failed: ", error.what());
    }
  }).detach();
}

}  // namespace shell
