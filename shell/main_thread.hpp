#pragma once
// The one way onto the main (GTK) thread, and the runtime for background tasks.
#include <cstddef>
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

// Starts a long-lived `task` (a poller, a tracker) on a thread of its own and returns
// at once; nothing waits for it.
void spawn(std::function<void()> task);

// Queues `task` for the one in-order worker: tasks run one at a time, in the order they
// were queued. For the page calls that must keep their order (the blocking commands).
void run_in_order(std::function<void()> task);

// Queues `task` for the shared pool of `worker_pool_size` workers; excess tasks wait
// their turn. For short calls whose order does not matter.
inline constexpr size_t worker_pool_size = 4;
void run_in_pool(std::function<void()> task);

}  // namespace shell
