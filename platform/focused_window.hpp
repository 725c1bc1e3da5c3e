#pragma once
// Which window has the focus, and whether it fills its monitor (full screen): told by the
// window manager where it says so, so the overlay can step aside for a film or a game.
// Main thread only, like the window behaviour.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/result.hpp"

namespace platform {

// A rectangle of the whole screen, in device pixels.
struct ScreenRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const ScreenRect&) const = default;
};

// The focused window as the window manager describes it.
struct FocusedWindow {
  bool full_screen = false;
  ScreenRect area;

  bool operator==(const FocusedWindow&) const = default;
};

// Called on the main thread with the focused window (nothing when no window has the focus)
// at the start and whenever the focus, its full-screen state or its place changes.
using FocusedWindowListener = std::function<void(const std::optional<FocusedWindow>&)>;

// Ends the watch when destroyed.
class FocusedWindowWatch {
 public:
  virtual ~FocusedWindowWatch() = default;
};

// Starts watching on the display of the GTK window `native_window`.
// X11: the root window's `_NET_ACTIVE_WINDOW` and the active window's `_NET_WM_STATE`
// (`_NET_WM_STATE_FULLSCREEN`) and geometry, through property and structure events; nothing
// is polled. An X server whose window manager sets no `_NET_ACTIVE_WINDOW` tells nothing:
// NotSupported; so does XWayland (its window manager knows only X11 programs' windows).
// Wayland: NotSupported (the layer shell gives no view of other clients' windows).
Result<std::unique_ptr<FocusedWindowWatch>> watch_focused_window(void* native_window, FocusedWindowListener listener);

// Whether watch_focused_window can tell anything on this window's display, without starting
// a watch; the reason when it cannot.
Result<void> focused_window_watch_supported(void* native_window);

}  // namespace platform
