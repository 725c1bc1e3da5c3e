#pragma once
// The one way onto the main (GTK) thread, and the runtime for background tasks.
#include <cstddef>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <memory>
#include <type_traits>

#include "platform/result.hpp"

namespace shell {

// Makes the calling thread the main thread and attaches the queue to GLib's default
// main context. The shell calls it once before its event loop starts; posts made
// earlier wait in the queue.
void attach_main_thread();

// The main loop has returned: what is still queued is dropped (never run), and
// run_on_main fails at once from now on. The shell calls it when its event loop ends;
// attach_main_thread starts a new run.
void end_main_thread();

bool on_main_thread();

// Queues `fn` for the main thread; queued calls run in the order they were posted.
// Called on the main thread it still queues (it never runs `fn` inline).
void post_to_main(std::function<void()> fn);

// Queues `fn` unless the main loop has ended; false (and `fn` dropped) when it has.
bool post_to_main_unless_ended(std::function<void()> fn);

inline constexpr std::string_view main_loop_ended_error = "the main loop has ended";

// Runs `fn` (which returns a Result) on the main thread and waits for its result: inline
// when already there. When the main loop has ended, or ends with `fn` still queued, it
// fails at once rather than wait for a loop that will never run it.
template <class F>
auto run_on_main(F&& fn) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  static_assert(std::is_constructible_v<R, std::unexpected<platform::Error>>,
                "run_on_main's function returns a Result, so the loop's end can be answered");
  auto ended = [] { return R(std::unexpected(platform::Error{platform::ErrorKind::Failed,
                                                             std::string(main_loop_ended_error)})); };
  if (on_main_thread()) return fn();
  // Shared with the queue: when the queue drops it unrun, the future reads a broken promise.
  auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(fn));
  auto result = task->get_future();
  if (!post_to_main_unless_ended([task] { (*task)(); })) return ended();
  task.reset();
  try {
    return result.get();
  } catch (const std::future_error&) {
    return ended();
  }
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
