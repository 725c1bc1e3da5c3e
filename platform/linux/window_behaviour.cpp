// The window behaviour on Linux: the X11 backend (platform/x11/) or the Wayland one
// (platform/wayland/), by the display the window is on.
#include "platform/window_behaviour.hpp"

#include "platform/linux/window_backends.hpp"

namespace platform {

namespace {

Result<GtkWindow*> gtk_window_of(void* native_window) {
  if (!native_window || !GTK_IS_WINDOW(native_window)) return fail("not a GTK window");
  return GTK_WINDOW(native_window);
}

}  // namespace

Result<void> set_collection_behaviour(void* native_window, uint32_t flags) {
  auto window = gtk_window_of(native_window);
  if (!window) return fail(window.error());
  if (wayland::is_wayland_window(*window)) return wayland::set_collection_behaviour(*window, flags);
  return x11::set_collection_behaviour(native_window, flags);
}

Result<void> set_has_shadow(void* native_window, bool has_shadow) {
  auto window = gtk_window_of(native_window);
  if (!window) return fail(window.error());
  // GTK draws a client-side decoration's shadow in the "decoration" node's margin (and on
  // X11 announces that margin as frame extents); the style is the same on both backends.
  static GtkCssProvider* no_shadow_style = [] {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, "window.no-shadow decoration { box-shadow: none; margin: 0; }", -1,
                                    nullptr);
    return provider;
  }();
  GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(*window));
  if (has_shadow) {
    gtk_style_context_remove_class(style, "no-shadow");
  } else {
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(no_shadow_style), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_style_context_add_class(style, "no-shadow");
  }
  // A Wayland compositor draws no shadow around a window that does not draw one itself.
  if (wayland::is_wayland_window(*window)) return {};
  return x11::set_has_shadow(native_window, has_shadow);
}

Result<void> center_window(void* native_window) {
  auto window = gtk_window_of(native_window);
  if (!window) return fail(window.error());
  if (wayland::is_wayland_window(*window)) return wayland::center_window(*window);
  return x11::center_window(native_window);
}

Result<void> set_window_level(void* native_window, int level) {
  auto window = gtk_window_of(native_window);
  if (!window) return fail(window.error());
  if (wayland::is_wayland_window(*window)) return wayland::set_window_level(*window, level);
  return x11::set_window_level(native_window, level);
}

Result<void> set_activation_policy(void* native_window, ActivationPolicy policy) {
  auto window = gtk_window_of(native_window);
  if (!window) return fail(window.error());
  if (wayland::is_wayland_window(*window)) return wayland::set_activation_policy(*window, policy);
  return x11::set_activation_policy(native_window, policy);
}

Result<void> pin_to_top_centre(void* native_window, const std::string& monitor_name) {
  auto window = gtk_window_of(native_window);
  if (!window) return fail(window.error());
  if (wayland::is_wayland_window(*window)) return wayland::pin_to_top_centre(*window, monitor_name);
  return not_supported("an X11 window is placed by its position, not pinned to an edge");
}

Result<void> set_window_shown(void* native_window, bool shown) {
  auto window = gtk_window_of(native_window);
  if (!window) return fail(window.error());
  GtkWidget* widget = GTK_WIDGET(*window);
  if (gtk_widget_get_visible(widget) == shown) return {};
  if (shown) {
    gtk_widget_show(widget);
  } else {
    gtk_widget_hide(widget);
  }
  return {};
}

}  // namespace platform
