// Bounded fetches through libsoup 3: a session of its own for each fetch, on a private main
// context, so any thread may fetch; a new session has no cookie jar and sends no Referer.
#include "platform/web_fetch.hpp"

#include <libsoup/soup.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/glib/owned.hpp"

namespace platform {
namespace {

bool is_web_address(const std::string& address) {
  return address.starts_with("https://") || address.starts_with("http://");
}

// The fetch's own main context, the thread's default while it lasts.
class PrivateContext {
 public:
  // Pushed and popped on the same thread, as GLib requires; contexts pushed later must be popped
  // before this one.
  PrivateContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
  ~PrivateContext() {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  PrivateContext(const PrivateContext&) = delete;
  PrivateContext& operator=(const PrivateContext&) = delete;

 private:
  GMainContext* context_;
};

}  // namespace

// Blocks the calling thread until the body is complete or the fetch has failed. A body over
// max_bytes is an error, never a shortened string.
Result<std::string> fetch_bounded(const std::string& address, std::size_t max_bytes,
                                  std::chrono::milliseconds time_limit) {
  if (!is_web_address(address)) return fail("only http and https addresses are fetched");
  const auto deadline = std::chrono::steady_clock::now() + time_limit;
  // Declared before the session, message and stream, so it is destroyed after them.
  PrivateContext context;
  // libsoup counts in whole seconds and takes 0 as no timeout, so the limit is rounded up and is
  // at least 1: 1500 ms gives 2, and 0 ms gives 1. The exact limit is kept by the timer below.
  const auto seconds = static_cast<guint>(std::max<long long>(
      1, std::chrono::duration_cast<std::chrono::seconds>(time_limit + std::chrono::milliseconds(999)).count()));
  glib::Object<SoupSession> session(soup_session_new_with_options("timeout", seconds, "idle-timeout", seconds,
                                                                  "max-conns", 2, "user-agent", "VellumBar", nullptr));
  glib::Object<SoupMessage> message(soup_message_new("GET", address.c_str()));
  if (!message) return fail("it is not a valid address");
  // A timer cancels the whole fetch at the limit, however slowly the server sends.
  glib::Object<GCancellable> cancellable(g_cancellable_new());
  GCancellable* to_cancel = cancellable.get();
  // A reference for the timer thread, which gives it back when it ends.
  g_object_ref(to_cancel);
  // Leaving the function by any return asks this thread to stop and joins it, so a quick fetch
  // does not wait for the deadline.
  std::jthread limit([to_cancel, deadline](std::stop_token stop) {
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any wake;
    // The condition is always false, so the wait ends only at the deadline or on a stop request;
    // the second test tells these apart and cancels only at the deadline.
    if (!wake.wait_until(lock, stop, deadline, [] { return false; }) && !stop.stop_requested()) {
      g_cancellable_cancel(to_cancel);
    }
    g_object_unref(to_cancel);
  });
  // Only the timer cancels, so a cancelled fetch is reported as a timeout, whatever error libsoup
  // gave.
  auto timed_out_or = [&](const glib::ErrorPtr& error, const char* otherwise) {
    if (g_cancellable_is_cancelled(cancellable.get())) {
      return Error{ErrorKind::Timeout, "it took longer than " + std::to_string(time_limit.count()) + " ms"};
    }
    return Error{ErrorKind::Failed, glib::message_or(error, otherwise)};
  };
  glib::ErrorPtr error;
  glib::Object<GInputStream> body(soup_session_send(session.get(), message.get(), cancellable.get(), glib::out(error)));
  if (!body) return fail(timed_out_or(error, "the request failed"));
  const guint status = soup_message_get_status(message.get());
  if (status < 200 || status >= 300) return fail("the server answered " + std::to_string(status));
  const goffset declared = soup_message_headers_get_content_length(soup_message_get_response_headers(message.get()));
  // Refuses early when the server states the size. The length is 0 when it is not stated, so the
  // loop counts the bytes as well.
  if (declared > 0 && static_cast<std::size_t>(declared) > max_bytes) {
    return fail("it is larger than " + std::to_string(max_bytes) + " bytes");
  }
  std::string bytes;
  char buffer[64 * 1024];
  while (true) {
    const gssize got = g_input_stream_read(body.get(), buffer, sizeof buffer, cancellable.get(), glib::out(error));
    if (got < 0) return fail(timed_out_or(error, "reading it failed"));
    if (got == 0) break;
    // Tested before appending, so the string never passes the limit. With a limit of 100000 and
    // 65536 bytes held, 34464 more are taken and 34465 are refused.
    if (bytes.size() + static_cast<std::size_t>(got) > max_bytes) {
      return fail("it is larger than " + std::to_string(max_bytes) + " bytes");
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace platform
