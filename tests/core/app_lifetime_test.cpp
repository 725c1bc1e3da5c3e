// Work queued for the main thread through an application handle, after the application's
// state has ended: it must find nothing rather than run on freed memory. Routines post such
// work (hide_notch emits "notch_hovered" and asks for the overlay) and it may wait in the
// queue until the next time a main loop runs.
#include <gtest/gtest.h>

#include <glib.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <optional>

#include "shell/gtk/app_state.hpp"
#include "shell/gtk/tray_state.hpp"
#include "shell/main_thread.hpp"

namespace shell {
namespace {

TEST(AppLifetime, WorkQueuedWithAHandleDoesNothingOnceTheStateHasEnded) {
  // The state in storage of the test's own, so that what it holds once ended is known: bytes
  // that no live map or window has, as freed memory may hold by the time the queue runs.
  alignas(AppState) std::byte storage[sizeof(AppState)];
  auto* state = new (storage) AppState;
  App app = state->app;  // a copy, as routines and their queued work keep one
  ASSERT_TRUE(app.emit("music", Json{{"track_name", "Song"}}).has_value());
  ASSERT_TRUE(app.emit_and_keep("music", Json{{"track_name", "Song"}}).has_value());
  struct Seen {
    bool ran = false;
    bool found_window = true;
    std::optional<Error> created_error;
    std::optional<Error> closed_error;
  } seen;
  post_to_main([app, &seen]() mutable {
    seen.found_window = app.get_window("main").has_value();
    auto created = app.create_window(WindowOptions{.label = "late"});
    if (!created) seen.created_error = created.error();
    auto closed = Window(app, "main").close();
    if (!closed) seen.closed_error = closed.error();
    seen.ran = true;
  });

  state->~AppState();
  std::memset(storage, 0xA5, sizeof storage);

  attach_main_thread();
  while (!seen.ran) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(app.live_state(), nullptr);
  EXPECT_FALSE(seen.found_window);
  ASSERT_TRUE(seen.created_error.has_value());
  EXPECT_EQ(seen.created_error->text, App::ended_error());
  ASSERT_TRUE(seen.closed_error.has_value());
  EXPECT_EQ(seen.closed_error->text, App::ended_error());
}

TEST(AppLifetime, AHandleReachesTheStateWhileItLives) {
  AppState state;
  App app = state.app;
  EXPECT_EQ(app.live_state(), &state);
  attach_main_thread();
  EXPECT_FALSE(app.get_window("main").has_value());  // alive, and no window of that label
  auto closed = Window(app, "main").close();
  ASSERT_FALSE(closed.has_value());
  EXPECT_NE(closed.error().text.find("does not exist"), std::string::npos) << closed.error().text;
}

}  // namespace
}  // namespace shell
