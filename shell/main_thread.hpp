#pragma once
// The one way onto the main (GTK) thread, and the runtime for background tasks.
#include <functional>
#include <future>
#include <type_traits>

namespace shell {

// Makes the calling thread the main thread and attaches the queue to GLib's default
// main context. The shell calls it once before its event loop starts; posts made
// earlier wait in the queue.
void attach_main_thread();

bool on_main_thread();

// Queues `fn` for the main thread; queued calls run in the order they were posted.
// Called on the main thread it still queues (it never runs `fn` inline).
void post_to_main(std::function<void()> fn);

// Runs `fn` on the main thread and waits for its result: inline when already there.
template <class F>
auto run_on_main(F&& fn) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  if (on_main_thread()) return fn();
  std::packaged_task<R()> task(std::forward<F>(fn));
  auto result = task.get_future();
  post_to_main([&task] { task(); });
  return result.get();
}

// Starts `task` on a background worker and returns at once; nothing waits for it.
void spawn(std::function<void()> task);

}  // namespace shell
