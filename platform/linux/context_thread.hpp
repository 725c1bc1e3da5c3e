#pragma once
// A thread that runs a private GLib main context until the object ends. Watchers whose
// library callbacks can block or run long (a sound server, a system-bus service) live on
// one, so nothing of theirs ever runs on, or waits on, the UI thread's context.
#include <glib.h>

#include <functional>
#include <string>
#include <thread>

namespace platform {

class ContextThread {
 public:
  // Starts the thread and runs `setup` first on it, with the context as its thread default.
  ContextThread(std::string name, std::function<void()> setup);
  // Runs `teardown` on the thread (for what must be released there), then ends it.
  void stop(std::function<void()> teardown);
  ~ContextThread();
  ContextThread(const ContextThread&) = delete;
  ContextThread& operator=(const ContextThread&) = delete;

  GMainContext* context() const { return context_; }
  // Runs `task` on the thread (at once when called there).
  void invoke(std::function<void()> task);
  // Calls `task` once after `delay_ms` on the thread.
  void after(unsigned delay_ms, std::function<void()> task);

 private:
  GMainContext* context_;
  GMainLoop* loop_;
  std::thread thread_;
};

}  // namespace platform
