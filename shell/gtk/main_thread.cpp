// The main-thread queue on GLib's default main context, which GTK runs.
#include "shell/main_thread.hpp"

#include "shell/guard.hpp"

#include <glib.h>

#include <deque>
#include <mutex>
#include <thread>

namespace shell {
namespace {

// One queue drained by one GLib source: posts run in the order they were made.
struct MainQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  GSource* source = nullptr;
  std::thread::id main_thread;
  bool ended = false;
};

MainQueue& queue() {
  static MainQueue* instance = new MainQueue;  // never destroyed: posts may outlive main()
  return *instance;
}

gboolean dispatch_queue(GSource* source, GSourceFunc, gpointer) {
  // Disarm before taking the batch, so a post racing with this drain re-arms the source.
  g_source_set_ready_time(source, -1);
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(queue().mutex);
    batch.swap(queue().tasks);
  }
  for (auto& task : batch) guarded("a main-thread task", task);
  return G_SOURCE_CONTINUE;
}

GSourceFuncs queue_source_funcs = {nullptr, nullptr, dispatch_queue, nullptr, nullptr, nullptr};

}  // namespace

void attach_main_thread() {
  auto& q = queue();
  std::lock_guard lock(q.mutex);
  q.main_thread = std::this_thread::get_id();
  q.ended = false;
  if (q.source) return;
  q.source = g_source_new(&queue_source_funcs, sizeof(GSource));
  g_source_set_name(q.source, "shell main-thread queue");
  g_source_set_priority(q.source, G_PRIORITY_DEFAULT);
  g_source_set_ready_time(q.source, q.tasks.empty() ? -1 : 0);
  g_source_attach(q.source, g_main_context_default());
}

void end_main_thread() {
  std::deque<std::function<void()>> dropped;
  {
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    q.ended = true;
    dropped.swap(q.tasks);
  }
  // Destroyed outside the lock: a dropped run_on_main task releases its waiter here.
}

bool on_main_thread() {
  auto& q = queue();
  std::lock_guard lock(q.mutex);
  return q.source != nullptr && q.main_thread == std::this_thread::get_id();
}

void post_to_main(std::function<void()> fn) {
  auto& q = queue();
  std::lock_guard lock(q.mutex);
  q.tasks.push_back(std::move(fn));
  // Thread-safe: wakes the main context when it sleeps.
  if (q.source) g_source_set_ready_time(q.source, 0);
}

}  // namespace shell

namespace shell {

bool post_to_main_unless_ended(std::function<void()> fn) {
  auto& q = queue();
  std::lock_guard lock(q.mutex);
  if (q.ended) return false;
  q.tasks.push_back(std::move(fn));
  if (q.source) g_source_set_ready_time(q.source, 0);
  return true;
}

}  // namespace shell
