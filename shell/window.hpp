#pragma once
// Windows of the program, each hosting one web view showing a route of the page.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/json.hpp"

namespace shell {

class App;

struct LogicalSize {
  double width = 0;
  double height = 0;
};

struct PhysicalPosition {
  int32_t x = 0;
  int32_t y = 0;
};

struct PhysicalSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// A rectangle of a window, in logical pixels from its top-left corner.
struct LogicalRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

struct Monitor {
  std::string name;  // its connector ("eDP-1"), where the desktop says
  PhysicalPosition position;  // device pixels
  PhysicalSize size;          // device pixels
  double scale_factor = 1;
};

// Everything a window is created with. Defaults are the shell's defaults for a new window.
struct WindowOptions {
  std::string label;
  std::string route = "/";  // path of the page to show, or "index.html" for the entry page
  std::string title;
  LogicalSize size{800, 600};
  bool transparent = false;
  bool decorations = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool visible = true;
  bool focused = true;
  bool skip_taskbar = false;
  bool accept_first_mouse = false;
  bool always_on_top = false;
  bool shadow = true;
  bool fullscreen = false;
  bool maximized = false;
  bool center = false;
};

enum class WindowEvent {
  CloseRequested,
  // The page's web process ended (it crashed, or was killed for its memory): nothing draws
  // the window now. The shell loads the page again, unless it has ended too often lately.
  PageEnded,
  // A page finished loading in the window, the first or a new one.
  PageLoaded,
};

// A handle of a window, cheap to copy and usable from any thread: every operation
// runs on the main thread. Operations on a window that has closed fail with a text.
class Window {
 public:
  Window(App& app, std::string label) : app_(&app), label_(std::move(label)) {}

  const std::string& label() const { return label_; }
  App& app() const { return *app_; }

  Result<void> set_size(LogicalSize size) const;
  // Platform-specific (Wayland): not supported; the compositor places windows.
  Result<void> set_position(PhysicalPosition position) const;
  Result<void> set_title(const std::string& title) const;
  // The monitor that holds most of the window; nothing when none does.
  Result<std::optional<Monitor>> current_monitor() const;
  // The display's primary monitor (the first one when none is marked); nothing when there
  // is no monitor at all.
  Result<std::optional<Monitor>> primary_monitor() const;
  // Every monitor of the display, in the display's order.
  Result<std::vector<Monitor>> monitors() const;
  Result<void> set_focus() const;
  // true: pointer events pass through to what lies below; false: the window takes them.
  Result<void> set_ignore_cursor_events(bool ignore) const;
  // Only `area` of the window takes the pointer; everywhere else events pass through to
  // what lies below, as with set_ignore_cursor_events(true).
  Result<void> set_input_area(LogicalRect area) const;
  Result<void> close() const;
  // Takes the window off the screen (false) or puts it back (true), keeping its page, place and
  // input area. A hidden window's page draws nothing: its web view stops rendering.
  Result<void> set_visible(bool visible) const;
  // Platform-specific (Wayland): not supported; the compositor places windows.
  Result<void> center() const;

  // Called on the main thread for each window event; a close request goes on to
  // close the window after the handler returns, unless the handler ended the process.
  Result<void> on_window_event(std::function<void(WindowEvent)> handler) const;

  // The native toplevel (a GtkWindow*), for the platform layer; main thread only.
  Result<void*> native_window() const;

 private:
  App* app_;
  std::string label_;
};

}  // namespace shell
