/*
 * Runs queued functions one after another on a thread that owns a private GLib main context.
 * invoke and after wrap each task in a heap std::function, which run_task calls at most once and
 * delete_task frees. stop posts its last task the same way and joins the thread, and the
 * destructor goes through stop before it releases the loop and the context.
 */
#include "platform/linux/context_thread.hpp"

#include "platform/thread_name.hpp"

namespace platform {
namespace {

gboolean run_task(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

ContextThread::ContextThread(std::string name, std::function<void()> setup)
    : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
  thread_ = std::thread([this, name = std::move(name), setup = std::move(setup)] {
    name_this_thread(name);
    g_main_context_push_thread_default(context_);
    setup();
    g_main_loop_run(loop_);
    g_main_context_pop_thread_default(context_);
  });
}

void ContextThread::stop(std::function<void()> teardown) {
  // Already joined, as when the destructor follows an explicit stop.
  if (!thread_.joinable()) return;
  g_main_context_invoke_full(context_, G_PRIORITY_DEFAULT, run_task,
                             new std::function<void()>([this, teardown = std::move(teardown)] {
                               teardown();
                               // Quitting from a task means the loop is running by then; a quit
                               // sent before g_main_loop_run would be lost.
                               g_main_loop_quit(loop_);
                             }),
                             delete_task);
  thread_.join();
}

ContextThread::~ContextThread() {
  stop([] {});
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

void ContextThread::invoke(std::function<void()> task) {
  g_main_context_invoke_full(context_, G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)),
                             delete_task);
}

void ContextThread::after(unsigned delay_ms, std::function<void()> task) {
  GSource* source = g_timeout_source_new(delay_ms);
  g_source_set_callback(source, run_task, new std::function<void()>(std::move(task)), delete_task);
  g_source_attach(source, context_);
  // The context holds its own reference to the attached source.
  g_source_unref(source);
}

}  // namespace platform
