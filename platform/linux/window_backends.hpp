#pragma once
// The window behaviour's two backends; platform/linux/window_behaviour.cpp picks one by the
// display the window is on. Main thread only, like the operations they serve.
#include <gtk/gtk.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/focused_window.hpp"
#include "platform/window_behaviour.hpp"

namespace platform::x11 {

Result<void> set_collection_behaviour(void* native_window, uint32_t flags);
// The X11 part of going without a shadow: no frame extents announced.
Result<void> set_has_shadow(void* native_window, bool has_shadow);
Result<void> center_window(void* native_window);
Result<void> set_window_level(void* native_window, int level);
Result<void> set_activation_policy(void* native_window, ActivationPolicy policy);

Result<void> focused_window_watch_supported(GdkDisplay* display);
Result<std::unique_ptr<FocusedWindowWatch>> watch_focused_window(GdkDisplay* display, FocusedWindowListener listener);

}  // namespace platform::x11

namespace platform::wayland {

bool is_wayland_window(GtkWindow* window);

Result<void> set_collection_behaviour(GtkWindow* window, uint32_t flags);
Result<void> center_window(GtkWindow* window);
Result<void> set_window_level(GtkWindow* window, int level);
Result<void> set_activation_policy(GtkWindow* window, ActivationPolicy policy);
Result<void> pin_to_top_centre(GtkWindow* window, const std::string& monitor_name);

// Where the window's top-left corner is on the desktop, in logical pixels, when the
// compositor places it by the layer shell's anchors (GDK knows no position for it); nothing
// for any other window.
std::optional<GdkPoint> layer_surface_origin(GtkWindow* window);

}  // namespace platform::wayland
