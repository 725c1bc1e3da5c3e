// Bounded fetches against a web server of the test's own (libsoup's, on the loopback, on its
// own thread): the body within the size cap, the time limit however the server stalls, no
// cookie sent back, no Referer, and only http(s) addresses.
#include "platform/web_fetch.hpp"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// The machine's proxy settings must not come between the fetch and the test's loopback server
// (a developer's http_proxy, or libproxy asking the desktop). GIO's dummy resolver connects
// directly, and answers on the calling thread: no GLib pool thread, whose uninstrumented
// hand-overs ThreadSanitizer reports as races. Set before anything of GIO's is first used.
[[maybe_unused]] const bool direct_connections = g_setenv("GIO_USE_PROXY_RESOLVER", "dummy", TRUE);

class TestServer {
 public:
  TestServer() {
    std::promise<void> started;
    thread_ = std::thread([this, &started] {
      GMainContext* context = g_main_context_new();
      g_main_context_push_thread_default(context);
      loop_ = g_main_loop_new(context, FALSE);
      server_ = soup_server_new(nullptr, nullptr);
      soup_server_add_handler(server_, nullptr, &TestServer::handle, this, nullptr);
      GError* error = nullptr;
      soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error);
      GSList* uris = soup_server_get_uris(server_);
      port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
      g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
      started.set_value();
      g_main_loop_run(loop_);
      g_object_unref(server_);
      g_main_loop_unref(loop_);
      g_main_context_pop_thread_default(context);
      g_main_context_unref(context);
    });
    started.get_future().wait();
  }
  ~TestServer() {
    g_main_loop_quit(loop_);
    thread_.join();
  }

  std::string address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<std::string> headers_seen() {
    std::lock_guard lock(mutex_);
    return headers_;
  }

 private:
  static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
    auto* self = static_cast<TestServer*>(data);
    SoupMessageHeaders* request = soup_server_message_get_request_headers(message);
    soup_message_headers_foreach(request, [](const char* name, const char* value, gpointer seen) {
      auto* server = static_cast<TestServer*>(seen);
      std::lock_guard lock(server->mutex_);
      server->headers_.push_back(std::string(name) + ": " + value);
    }, self);
    SoupMessageHeaders* response = soup_server_message_get_response_headers(message);
    const std::string route(path);
    if (route == "/small") {
      soup_message_headers_append(response, "Set-Cookie", "tracked=1; Path=/");
      soup_server_message_set_response(message, "image/png", SOUP_MEMORY_COPY, "0123456789", 10);
      soup_server_message_set_status(message, 200, nullptr);
    } else if (route == "/large") {
      const std::string body(5 * 1024 * 1024, 'x');
      soup_server_message_set_response(message, "image/png", SOUP_MEMORY_COPY, body.data(), body.size());
      soup_server_message_set_status(message, 200, nullptr);
    } else if (route == "/large-unannounced") {
      // Chunked: no Content-Length to refuse it by, only what arrives.
      soup_message_headers_set_encoding(response, SOUP_ENCODING_CHUNKED);
      SoupMessageBody* body = soup_server_message_get_response_body(message);
      const std::string chunk(1024 * 1024, 'x');
      for (int n = 0; n < 5; ++n) soup_message_body_append(body, SOUP_MEMORY_COPY, chunk.data(), chunk.size());
      soup_message_body_complete(body);
      soup_server_message_set_status(message, 200, nullptr);
    } else if (route == "/stalls") {
      // Headers and part of the body, then nothing more, ever.
      soup_message_headers_set_encoding(response, SOUP_ENCODING_CHUNKED);
      soup_message_body_append(soup_server_message_get_response_body(message), SOUP_MEMORY_STATIC, "abc", 3);
      soup_server_message_set_status(message, 200, nullptr);
    } else if (route == "/to-a-file") {
      soup_server_message_set_redirect(message, 302, "file:///etc/hostname");
    } else {
      soup_server_message_set_status(message, 404, nullptr);
    }
  }

  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  SoupServer* server_ = nullptr;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> headers_;
};

constexpr std::size_t cap = 4 * 1024 * 1024;
constexpr std::chrono::milliseconds limit{1500};

TEST(WebFetch, BodyWithinBoundsWithoutCookiesOrReferer) {
  TestServer server;
  auto first = fetch_bounded(server.address("/small"), cap, limit);
  ASSERT_TRUE(first) << first.error().text;
  EXPECT_EQ(*first, "0123456789");
  // The server set a cookie; the second fetch does not send it back.
  ASSERT_TRUE(fetch_bounded(server.address("/small"), cap, limit));
  for (const auto& header : server.headers_seen()) {
    EXPECT_FALSE(header.starts_with("Cookie")) << header;
    EXPECT_FALSE(header.starts_with("Referer")) << header;
  }
}

TEST(WebFetch, RefusalsTable) {
  TestServer server;
  struct Case {
    std::string address;
    ErrorKind kind;
    std::string text;
  };
  const std::vector<Case> cases{
      {server.address("/large"), ErrorKind::Failed, "it is larger than 4194304 bytes"},
      {server.address("/large-unannounced"), ErrorKind::Failed, "it is larger than 4194304 bytes"},
      {server.address("/missing"), ErrorKind::Failed, "the server answered 404"},
      {server.address("/stalls"), ErrorKind::Timeout, "it took longer than 1500 ms"},
      {"file:///etc/hostname", ErrorKind::Failed, "only http and https addresses are fetched"},
      {"ftp://127.0.0.1/x", ErrorKind::Failed, "only http and https addresses are fetched"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const auto started = std::chrono::steady_clock::now();
    auto fetched = fetch_bounded(c.address, cap, limit);
    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error().kind, c.kind);
    EXPECT_EQ(fetched.error().text, c.text);
    EXPECT_LT(std::chrono::steady_clock::now() - started, limit + std::chrono::seconds(2));
  }
  // A redirect to a file is not followed.
  EXPECT_FALSE(fetch_bounded(server.address("/to-a-file"), cap, limit));
}

}  // namespace
}  // namespace platform
