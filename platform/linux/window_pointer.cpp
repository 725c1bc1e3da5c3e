#include <gtk/gtk.h>

#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/linux/window_backends.hpp"
#include "platform/pointer.hpp"

namespace platform {

namespace {

// Far below any top edge, yet far from overflowing when a reader subtracts an origin.
constexpr int32_t outside_y = INT32_MAX / 4;

// What the window's events last said, written on the main thread and read by the reader's.
struct SeenPointer {
  std::mutex mutex;
  std::condition_variable_any changed;
  DevicePoint position{0, outside_y};
  uint64_t moves = 0;  // grows with every event that may have moved it

  void report(DevicePoint at) {
    {
      std::lock_guard lock(mutex);
      position = at;
      ++moves;
    }
    changed.notify_all();
  }
};

// The window's top-left corner on the desktop, in logical pixels: GDK's for a window it
// places, the layer shell's anchors for a layer surface (GDK does not know where that is).
GdkPoint window_origin(GtkWindow* window) {
  if (auto layer = wayland::layer_surface_origin(window)) return *layer;
  GdkPoint origin{0, 0};
  if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window))) gdk_window_get_origin(gdk, &origin.x, &origin.y);
  return origin;
}

// The event's place relative to the toplevel, whichever of its child windows it came from.
GdkPoint within_toplevel(GtkWindow* window, const GdkEvent* event) {
  double root_x = 0, root_y = 0;
  gdk_event_get_root_coords(event, &root_x, &root_y);
  GdkPoint toplevel{0, 0};
  if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window))) gdk_window_get_origin(gdk, &toplevel.x, &toplevel.y);
  return {static_cast<int>(root_x) - toplevel.x, static_cast<int>(root_y) - toplevel.y};
}

DevicePoint on_desktop(GtkWindow* window, GdkPoint within) {
  const GdkPoint origin = window_origin(window);
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
  return {(origin.x + within.x) * scale, (origin.y + within.y) * scale};
}

// Heard on the toplevel and on its child, the web view: each widget hears the events of its
// own GDK window first, before it handles them, whether or not it lets them go on up.
gboolean on_window_event(GtkWidget* widget, GdkEvent* event, gpointer data) {
  auto* seen = static_cast<std::shared_ptr<SeenPointer>*>(data);
  GtkWindow* window = GTK_WINDOW(gtk_widget_get_toplevel(widget));
  GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(window));
  switch (event->type) {
    case GDK_MOTION_NOTIFY:
      (*seen)->report(on_desktop(window, within_toplevel(window, event)));
      break;
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY: {
      // Crossings between the toplevel and its children (the web view) stay inside; only the
      // toplevel's own crossings from or to anything else count.
      if (event->crossing.window != own || event->crossing.detail == GDK_NOTIFY_INFERIOR) break;
      if (event->type == GDK_ENTER_NOTIFY) {
        (*seen)->report(on_desktop(window, within_toplevel(window, event)));
      } else {
        const DevicePoint corner = on_desktop(window, {0, 0});
        (*seen)->report({corner.x, outside_y});
      }
      break;
    }
    default:
      break;
  }
  return FALSE;  // the page gets every event as before
}

void free_seen(gpointer data, GClosure*) { delete static_cast<std::shared_ptr<SeenPointer>*>(data); }

class WindowPointerReader final : public PointerReader {
 public:
  explicit WindowPointerReader(std::shared_ptr<SeenPointer> seen) : seen_(std::move(seen)) {}

  Result<DevicePoint> position() override {
    std::lock_guard lock(seen_->mutex);
    read_moves_ = seen_->moves;
    return seen_->position;
  }

  bool wait_for_motion(std::stop_token stop, std::chrono::milliseconds at_most) override {
    std::unique_lock lock(seen_->mutex);
    // Also true when the wait was stopped, as the interface asks.
    seen_->changed.wait_for(lock, stop, at_most, [this] { return seen_->moves != read_moves_; });
    return seen_->moves != read_moves_ || stop.stop_requested();
  }

  bool sees_every_move() const override { return true; }

 private:
  std::shared_ptr<SeenPointer> seen_;
  uint64_t read_moves_ = 0;
};

}  // namespace

Result<std::unique_ptr<PointerReader>> create_window_pointer_reader(void* native_window) {
  if (!native_window || !GTK_IS_WINDOW(native_window)) return fail("not a GTK window");
  GtkWidget* widget = GTK_WIDGET(native_window);
  constexpr auto wanted = GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK;
  if (GdkWindow* gdk = gtk_widget_get_window(widget)) {
    gdk_window_set_events(gdk, static_cast<GdkEventMask>(gdk_window_get_events(gdk) | wanted));
  } else {
    gtk_widget_add_events(widget, wanted);
  }
  auto seen = std::make_shared<SeenPointer>();
  // The shared record lives as long as the handlers or the reader, whichever is last.
  for (GtkWidget* hearer : {widget, gtk_bin_get_child(GTK_BIN(widget))}) {
    if (!hearer) continue;
    g_signal_connect_data(hearer, "event", G_CALLBACK(on_window_event), new std::shared_ptr<SeenPointer>(seen),
                          free_seen, GConnectFlags{});
  }
  return std::make_unique<WindowPointerReader>(std::move(seen));
}

}  // namespace platform
