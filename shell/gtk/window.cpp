/*
 * Carries out window operations with GTK in two layers. The window_ops functions act directly on a
 * WindowHost and must run on the main thread; the Window methods hold a label, hop to that thread,
 * look the window up afresh and then call them or GTK. GTK measures in logical units while
 * positions and monitor geometry are exposed in physical pixels, so values are multiplied by the
 * scale factor on the way out and divided by it on the way in. Failures travel back as Results,
 * which also cover an ended app or a closed window.
 */
#include "shell/window.hpp"

#include <gdk/gdkwayland.h>

#include "platform/monitor_names.hpp"
#include "shell/main_thread.hpp"
#include "shell/gtk/window_ops.hpp"
#include "shell/window_limits.hpp"

namespace shell {
namespace window_ops {
namespace {

// GDK reports geometry in logical units, so position and size are both multiplied by the monitor's
// own scale. At scale 2, a monitor at x 1920 measuring 1280x720 becomes x 3840 and 2560x1440.
// center() divides by the same factor to undo this.
Monitor describe(GdkMonitor* monitor) {
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  int scale = gdk_monitor_get_scale_factor(monitor);
  return Monitor{platform::monitor_connector(monitor),
                 {area.x * scale, area.y * scale},
                 {static_cast<uint32_t>(area.width * scale), static_cast<uint32_t>(area.height * scale)},
                 static_cast<double>(scale)};
}

GdkDisplay* display_of(WindowHost& host) { return gtk_widget_get_display(GTK_WIDGET(host.window)); }

// Wayland gives a program no say in where its toplevels are, and no way to learn it.
bool placed_by_compositor(WindowHost& host) { return GDK_IS_WAYLAND_DISPLAY(display_of(host)); }
// Shared by the operations that set or read a position, so callers can recognise the refusal by
// its NotSupported kind.
Error unplaceable() {
  return Error{ErrorKind::NotSupported, "the Wayland compositor places windows itself: a program cannot move them or learn where they are"};
}

}  // namespace

// GTK's factor is an integer; returning it as a double keeps divisions by it fractional until the
// caller casts.
double scale_factor(WindowHost& host) { return gtk_widget_get_scale_factor(GTK_WIDGET(host.window)); }

Result<void> set_size(WindowHost& host, LogicalSize requested) {
  // The limits are checked against the scale as well as the logical size, and before the casts
  // below, so only accepted numbers are converted to int. Fractions are then dropped: 800.7
  // becomes 800.
  auto size = checked_window_size(requested.width, requested.height, scale_factor(host));
  if (!size) return fail(size.error());
  int width = static_cast<int>(size->width), height = static_cast<int>(size->height);
  // A window that cannot be resized keeps its size through its size request.
  if (!host.resizable) gtk_widget_set_size_request(GTK_WIDGET(host.window), width, height);
  gtk_window_resize(host.window, width, height);
  return {};
}

Result<void> set_position(WindowHost& host, PhysicalPosition requested) {
  // Range is checked before the display type, so an unacceptable position gets its own error on
  // Wayland too.
  auto position = checked_window_position(requested.x, requested.y);
  if (!position) return fail(position.error());
  if (placed_by_compositor(host)) return fail(unplaceable());
  // GTK places windows in logical units.
  double scale = scale_factor(host);
  // The casts truncate toward zero, so at scale 2 a requested x of 101 becomes logical 50, which
  // is physical 100.
  gtk_window_move(host.window, static_cast<int>(position->x / scale), static_cast<int>(position->y / scale));
  return {};
}

std::optional<Monitor> current_monitor(WindowHost& host) {
  // There is no GdkWindow until the widget is realized; until then the primary monitor stands in
  // for the current one.
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(host.window));
  GdkMonitor* monitor = window ? gdk_display_get_monitor_at_window(display_of(host), window)
                               : gdk_display_get_primary_monitor(display_of(host));
  // A display need not name a primary monitor, so the first one listed is the next choice. The
  // result is empty only when that is missing too.
  if (!monitor) monitor = gdk_display_get_monitor(display_of(host), 0);
  if (!monitor) return std::nullopt;
  return describe(monitor);
}

std::optional<Monitor> primary_monitor(WindowHost& host) {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display_of(host));
  if (!monitor) monitor = gdk_display_get_monitor(display_of(host), 0);
  if (!monitor) return std::nullopt;
  return describe(monitor);
}

std::vector<Monitor> monitors(WindowHost& host) {
  std::vector<Monitor> all;
  int count = gdk_display_get_n_monitors(display_of(host));
  for (int i = 0; i < count; ++i) all.push_back(describe(gdk_display_get_monitor(display_of(host), i)));
  return all;
}

// The area is in logical units relative to the window, with fractions truncated. It replaces
// whatever input shape was set before, including the empty one from set_ignore_cursor_events, so
// the latest call of the two decides.
void set_input_area(WindowHost& host, LogicalRect area) {
  const cairo_rectangle_int_t rectangle{static_cast<int>(area.x), static_cast<int>(area.y),
                                        static_cast<int>(area.width), static_cast<int>(area.height)};
  cairo_region_t* region = cairo_region_create_rectangle(&rectangle);
  gtk_widget_input_shape_combine_region(GTK_WIDGET(host.window), region);
  cairo_region_destroy(region);
}

void set_ignore_cursor_events(WindowHost& host, bool ignore) {
  if (ignore) {
    // An empty input shape lets every pointer event through to what lies below.
    cairo_region_t* nothing = cairo_region_create();
    gtk_widget_input_shape_combine_region(GTK_WIDGET(host.window), nothing);
    cairo_region_destroy(nothing);
  } else {
    // A null region removes the shape altogether, so the whole window takes input again; an area
    // given earlier to set_input_area is not restored.
    gtk_widget_input_shape_combine_region(GTK_WIDGET(host.window), nullptr);
  }
}

// Presenting also shows a hidden window and restores a minimized one, besides asking for focus.
void set_focus(WindowHost& host) { gtk_window_present(host.window); }

Result<void> center(WindowHost& host) {
  if (placed_by_compositor(host)) return fail(unplaceable());
  auto monitor = current_monitor(host);
  // With no monitor to centre on, the window stays where it is and the call counts as a success.
  if (!monitor) return {};
  double scale = monitor->scale_factor;
  int width, height;
  gtk_window_get_size(host.window, &width, &height);
  // The monitor is in physical pixels and the window size in logical units, so the monitor is
  // scaled back first. For a 3840x2160 monitor at scale 2 with its origin at 0,0 and an 800x600
  // window, x is (1920 - 800) / 2 = 560 and y is (1080 - 600) / 2 = 240. Adding the monitor's
  // origin keeps the window on that monitor when there are several.
  int x = static_cast<int>(monitor->position.x / scale + (monitor->size.width / scale - width) / 2);
  int y = static_cast<int>(monitor->position.y / scale + (monitor->size.height / scale - height) / 2);
  gtk_window_move(host.window, x, y);
  return {};
}

Result<void> start_dragging(WindowHost& host) {
  GdkDisplay* display = display_of(host);
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return fail("no pointer to drag with");
  // The window manager takes the move from the held button and ends it when that button is
  // released; started after the release, the window would follow the pointer until the next click.
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(host.window));
  // Stays zero when the window has no GdkWindow yet, so that case ends in the same error as a
  // released button.
  GdkModifierType held = GdkModifierType(0);
  if (native) gdk_device_get_state(pointer, native, nullptr, &held);
  if (!(held & GDK_BUTTON1_MASK)) return fail("the primary button is no longer pressed");
  int x, y;
  // The move drag expects root window coordinates, which this call gives, not coordinates relative
  // to the window.
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(host.window, GDK_BUTTON_PRIMARY, x, y, gtk_get_current_event_time());
  return {};
}

PhysicalSize inner_size(WindowHost& host) {
  int width, height;
  gtk_window_get_size(host.window, &width, &height);
  double scale = scale_factor(host);
  return {static_cast<uint32_t>(width * scale), static_cast<uint32_t>(height * scale)};
}

// Measures the frame extents, which include the window manager's decorations. Before the window is
// realized there is no frame to measure, so the inner size is returned instead.
PhysicalSize outer_size(WindowHost& host) {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(host.window));
  if (!window) return inner_size(host);
  GdkRectangle frame;
  gdk_window_get_frame_extents(window, &frame);
  double scale = scale_factor(host);
  return {static_cast<uint32_t>(frame.width * scale), static_cast<uint32_t>(frame.height * scale)};
}

Result<PhysicalPosition> inner_position(WindowHost& host) {
  if (placed_by_compositor(host)) return fail(unplaceable());
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(host.window));
  // These zeros are the answer when the window is not realized yet: the call succeeds with 0,0.
  int x = 0, y = 0;
  if (window) gdk_window_get_origin(window, &x, &y);
  double scale = scale_factor(host);
  return PhysicalPosition{static_cast<int32_t>(x * scale), static_cast<int32_t>(y * scale)};
}

// Reads back the point that gtk_window_move sets, converted to physical pixels, so it is the
// counterpart of set_position.
Result<PhysicalPosition> outer_position(WindowHost& host) {
  if (placed_by_compositor(host)) return fail(unplaceable());
  int x, y;
  gtk_window_get_position(host.window, &x, &y);
  double scale = scale_factor(host);
  return PhysicalPosition{static_cast<int32_t>(x * scale), static_cast<int32_t>(y * scale)};
}

Json to_json(PhysicalSize size) { return {{"width", size.width}, {"height", size.height}}; }
Json to_json(PhysicalPosition position) { return {{"x", position.x}, {"y", position.y}}; }
Json to_json(const Monitor& monitor) {
  return {{"name", monitor.name},
          {"position", to_json(monitor.position)},
          {"size", to_json(monitor.size)},
          {"scaleFactor", monitor.scale_factor}};
}

}  // namespace window_ops

namespace {

// Runs `op` on the main thread with the live window, or fails when it has closed.
template <class T, class Op>
Result<T> with_window(App& app, const std::string& label, Op&& op) {
  // Capturing by reference works because run_on_main returns only once this lambda has run or been
  // dropped. The caller is blocked meanwhile, so it must not hold a lock the main thread needs.
  // State and window are looked up inside the lambda, on the main thread, so a window closed while
  // the call was queued gives an error, not a stale host.
  return run_on_main([&]() -> Result<T> {
    AppState* state = app.live_state();
    if (!state) return fail(App::ended_error());
    auto host = find_window(*state, label);
    if (!host) return fail("window \"" + label + "\" does not exist (it was closed or never opened)");
    return op(*host);
  });
}

}  // namespace

Result<void> Window::set_size(LogicalSize size) const {
  return with_window<void>(*app_, label_, [&](WindowHost& host) -> Result<void> {
    // The qualified name is needed: a plain set_size here would find the member function, not the
    // native operation.
    return window_ops::set_size(host, size);
  });
}

Result<void> Window::set_position(PhysicalPosition position) const {
  return with_window<void>(*app_, label_, [&](WindowHost& host) -> Result<void> {
    return window_ops::set_position(host, position);
  });
}

Result<void> Window::set_title(const std::string& title) const {
  return with_window<void>(*app_, label_, [&](WindowHost& host) -> Result<void> {
    gtk_window_set_title(host.window, title.c_str());
    return {};
  });
}

Result<std::optional<Monitor>> Window::current_monitor() const {
  // Two kinds of absence stay apart: the outer Result fails when the app or window is gone, while
  // an empty optional inside a success means the display has no monitor.
  return with_window<std::optional<Monitor>>(*app_, label_, [&](WindowHost& host) -> Result<std::optional<Monitor>> {
    return window_ops::current_monitor(host);
  });
}

Result<std::optional<Monitor>> Window::primary_monitor() const {
  return with_window<std::optional<Monitor>>(*app_, label_, [&](WindowHost& host) -> Result<std::optional<Monitor>> {
    return window_ops::primary_monitor(host);
  });
}

Result<std::vector<Monitor>> Window::monitors() const {
  return with_window<std::vector<Monitor>>(*app_, label_, [&](WindowHost& host) -> Result<std::vector<Monitor>> {
    return window_ops::monitors(host);
  });
}

Result<void> Window::set_focus() const {
  return with_window<void>(*app_, label_, [&](WindowHost& host) -> Result<void> {
    // The native call reports nothing, so success here means only that the window was found and
    // the request made.
    window_ops::set_focus(host);
    return {};
  });
}

Result<void> Window::set_input_area(LogicalRect area) const {
  return with_window<void>(*app_, label_, [&](WindowHost& host) -> Result<void> {
    window_ops::set_input_area(host, area);
    return {};
  });
}

Result<void> Window::set_ignore_cursor_events(bool ignore) const {
  return with_window<void>(*app_, label_, [&](WindowHost& host) -> Result<void> {
    window_ops::set_ignore_cursor_events(host, ignore);
    return {};
  });
}

Result<void> Window::set_visible(bool visible) const {
  return with_window<void>(*app_, label_, [&](WindowHost& host) -> Result<void> {
    gtk_widget_set_visible(GTK_WIDGET(host.window), visible);
    return {};
  });
}

Result<void> Window::close() const {
  // Repeats the lookup of with_window because request_close takes the handle that find_window
  // returns, while with_window passes on only a WindowHost reference.
  return run_on_main([&]() -> Result<void> {
    AppState* state = app_->live_state();
    if (!state) return fail(App::ended_error());
    auto host = find_window(*state, label_);
    if (!host) return fail("window \"" + label_ + "\" does not exist (it was closed or never opened)");
    request_close(*state, host);
    return {};
  });
}

Result<void> Window::center() const {
  return with_window<void>(*app_, label_, [&](WindowHost& host) -> Result<void> {
    return window_ops::center(host);
  });
}

Result<void> Window::on_window_event(std::function<void(WindowEvent)> handler) const {
  return with_window<void>(*app_, label_, [&](WindowHost& host) -> Result<void> {
    // Handlers accumulate: each call adds one and replaces none. The lambda runs at most once, so
    // moving the captured handler out is fine; when the window is gone it is never moved.
    host.event_handlers.push_back(std::move(handler));
    return {};
  });
}

Result<void*> Window::native_window() const {
  // Refuses other threads where the other methods would hop, because the caller goes on using the
  // pointer after this returns. No reference is added for the caller, so the pointer must not be
  // kept beyond the window's life.
  if (!on_main_thread()) return fail("the native window is reachable only on the main thread");
  AppState* state = app_->live_state();
  if (!state) return fail(App::ended_error());
  auto host = find_window(*state, label_);
  if (!host) return fail("window \"" + label_ + "\" does not exist (it was closed or never opened)");
  return static_cast<void*>(host->window);
}

}  // namespace shell
