// The overlay's behaviour on Wayland. A toplevel there is placed, stacked and focused by the
// compositor alone; what the overlay needs (above full-screen windows, on every workspace,
// never focused, at the top centre of a chosen output) is what the layer shell gives the
// desktop's own panels, so the overlay becomes a layer surface on its overlay layer.
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gdk/gdkwayland.h>

#include "platform/linux/window_backends.hpp"
#include "platform/monitor_names.hpp"

namespace platform::wayland {

namespace {

bool is_layer_surface(GtkWindow* window) { return gtk_layer_is_layer_window(window); }

bool is_current_monitor(GdkDisplay* display, GdkMonitor* monitor) {
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    if (gdk_display_get_monitor(display, i) == monitor) return true;
  }
  return false;
}

// Shows the layer surface again on the monitor it is pinned to, or where the compositor
// chooses when that monitor is gone.
gboolean map_again(gpointer data) {
  auto* window = static_cast<GtkWindow*>(data);
  if (!gtk_widget_in_destruction(GTK_WIDGET(window))) {
    GdkMonitor* pinned = gtk_layer_get_monitor(window);
    if (pinned && !is_current_monitor(gtk_widget_get_display(GTK_WIDGET(window)), pinned)) {
      gtk_layer_set_monitor(window, nullptr);
    }
    gtk_widget_hide(GTK_WIDGET(window));
    gtk_widget_show(GTK_WIDGET(window));
  }
  g_object_unref(window);
  return G_SOURCE_REMOVE;
}

// The compositor closes a layer surface whose output has gone away, and gtk-layer-shell then
// asks the window to close, as a click on a frame's close button would. The overlay is not to
// end with an output: the request is refused and the window shown again, once the event that
// closed it has been handled. Nothing else asks a layer surface to close (it has no frame);
// the program still closes it by destroying it.
gboolean refuse_close(GtkWidget* widget, GdkEvent*, gpointer) {
  g_idle_add(map_again, g_object_ref(widget));
  return TRUE;
}

// The layer shell takes a window before it is realised; one that was shown already is
// hidden and realised again for it.
void make_layer_surface(GtkWindow* window) {
  GtkWidget* widget = GTK_WIDGET(window);
  const bool shown = gtk_widget_get_visible(widget);
  if (gtk_widget_get_realized(widget)) {
    gtk_widget_hide(widget);
    gtk_widget_unrealize(widget);
  }
  gtk_layer_init_for_window(window);
  gtk_layer_set_namespace(window, g_get_prgname());
  gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
  // It lies over the desktop's panels and pushes none of them aside.
  gtk_layer_set_exclusive_zone(window, 0);
  gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
  // The handlers that would close the window on a close request (the shell's) never see the
  // compositor's; refuse_close answers it instead.
  const guint delete_event = g_signal_lookup("delete-event", GTK_TYPE_WIDGET);
  while (const gulong handler = g_signal_handler_find(widget, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_UNBLOCKED),
                                                      delete_event, 0, nullptr, nullptr, nullptr)) {
    g_signal_handler_block(widget, handler);
  }
  g_signal_connect(widget, "delete-event", G_CALLBACK(refuse_close), nullptr);
  if (shown) gtk_widget_show(widget);
}

void set_anchors(GtkWindow* window, bool top, bool bottom, bool left, bool right) {
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_TOP, top);
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_BOTTOM, bottom);
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_LEFT, left);
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_RIGHT, right);
}

GdkMonitor* monitor_named(GdkDisplay* display, const std::string& name) {
  if (name.empty()) return nullptr;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor_connector(monitor) == name) return monitor;
  }
  return nullptr;
}

}  // namespace

bool is_wayland_window(GtkWindow* window) {
  return GDK_IS_WAYLAND_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window)));
}

Result<void> set_collection_behaviour(GtkWindow* window, uint32_t flags) {
  if (flags & ~(can_join_all_spaces | full_screen_auxiliary)) {
    return not_supported("this collection behaviour has no Wayland equivalent");
  }
  if (flags & full_screen_auxiliary) {
    if (!gtk_layer_is_supported()) return not_supported("the Wayland compositor offers no layer shell");
    if (!is_layer_surface(window)) make_layer_surface(window);
    return {};
  }
  if (is_layer_surface(window)) return not_supported("a layer surface cannot become a Wayland toplevel again");
  if (flags & can_join_all_spaces) return not_supported("Wayland cannot put a toplevel on every workspace");
  return {};
}

Result<void> center_window(GtkWindow* window) {
  if (!is_layer_surface(window)) return not_supported("the Wayland compositor places toplevels itself");
  set_anchors(window, false, false, false, false);
  return {};
}

Result<void> pin_to_top_centre(GtkWindow* window, const std::string& monitor_name) {
  if (!is_layer_surface(window)) return not_supported("the Wayland compositor places toplevels itself");
  set_anchors(window, true, false, false, false);
  for (auto edge : {GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM, GTK_LAYER_SHELL_EDGE_LEFT,
                    GTK_LAYER_SHELL_EDGE_RIGHT}) {
    gtk_layer_set_margin(window, edge, 0);
  }
  GdkMonitor* monitor = monitor_named(gtk_widget_get_display(GTK_WIDGET(window)), monitor_name);
  // Set only when it changes: a new monitor maps the surface again.
  if (gtk_layer_get_monitor(window) != monitor) gtk_layer_set_monitor(window, monitor);
  return {};
}

Result<void> set_window_level(GtkWindow* window, int level) {
  if (!is_layer_surface(window)) {
    if (level == normal_window_level) return {};
    return not_supported("a Wayland toplevel has no stacking level");
  }
  const GtkLayerShellLayer layer = level >= main_menu_window_level ? GTK_LAYER_SHELL_LAYER_OVERLAY
                                   : level > normal_window_level  ? GTK_LAYER_SHELL_LAYER_TOP
                                   : level == normal_window_level ? GTK_LAYER_SHELL_LAYER_BOTTOM
                                                                  : GTK_LAYER_SHELL_LAYER_BACKGROUND;
  if (gtk_layer_get_layer(window) != layer) gtk_layer_set_layer(window, layer);
  return {};
}

Result<void> set_activation_policy(GtkWindow* window, ActivationPolicy policy) {
  if (!is_layer_surface(window)) {
    if (policy == ActivationPolicy::Regular) return {};
    return not_supported("the Wayland compositor decides which toplevels are focused and listed");
  }
  gtk_layer_set_keyboard_mode(window, policy == ActivationPolicy::Prohibited ? GTK_LAYER_SHELL_KEYBOARD_MODE_NONE
                                                                             : GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND);
  return {};
}

std::optional<GdkPoint> layer_surface_origin(GtkWindow* window) {
  if (!is_wayland_window(window) || !is_layer_surface(window)) return std::nullopt;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkMonitor* monitor = gtk_layer_get_monitor(window);
  if (!monitor) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
    monitor = gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr;
  }
  if (!monitor) return std::nullopt;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  auto place = [](bool near, bool far, int start, int length, int size, int near_margin, int far_margin) {
    if (near && !far) return start + near_margin;
    if (far && !near) return start + length - size - far_margin;
    // Anchored to neither edge or to both: centred, as the compositor does it.
    return start + (length - size) / 2;
  };
  const auto anchored = [window](GtkLayerShellEdge edge) { return gtk_layer_get_anchor(window, edge) != FALSE; };
  const auto margin = [window](GtkLayerShellEdge edge) { return gtk_layer_get_margin(window, edge); };
  return GdkPoint{
      place(anchored(GTK_LAYER_SHELL_EDGE_LEFT), anchored(GTK_LAYER_SHELL_EDGE_RIGHT), area.x, area.width, width,
            margin(GTK_LAYER_SHELL_EDGE_LEFT), margin(GTK_LAYER_SHELL_EDGE_RIGHT)),
      place(anchored(GTK_LAYER_SHELL_EDGE_TOP), anchored(GTK_LAYER_SHELL_EDGE_BOTTOM), area.y, area.height, height,
            margin(GTK_LAYER_SHELL_EDGE_TOP), margin(GTK_LAYER_SHELL_EDGE_BOTTOM))};
}

}  // namespace platform::wayland
