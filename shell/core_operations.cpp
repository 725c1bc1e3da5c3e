// The shell's own page operations: application identity, events and windows.
#include "shell/main_thread.hpp"
#include "shell/window_ops.hpp"

namespace shell {
namespace {

// Tests presence and type only, so an empty string passes, while a key present with a null value
// gets the type error rather than the missing-key one. The messages name just the key; the caller
// adds the operation's name in front.
Result<std::string> text_arg(const Json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end()) return fail(std::string("missing required key ") + name);
  if (!found->is_string()) return fail(std::string("`") + name + "` must be a string");
  return found->get<std::string>();
}

// Whole and fractional numbers both pass and come back as a double, so 3 and 3.5 are accepted and
// the string "3" is refused. Range checks are left to the operation that asks.
Result<double> number_arg(const Json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end()) return fail(std::string("missing required key ") + name);
  if (!found->is_number()) return fail(std::string("`") + name + "` must be a number");
  return found->get<double>();
}

// Window operations act on the calling window, or on the one named by "label".
Result<std::shared_ptr<WindowHost>> target_window(AppState& state, const Json& args, const CallContext& context) {
  std::string label = context.window_label;
  if (auto found = args.find("label"); found != args.end()) {
    if (!found->is_string()) return fail("`label` must be a string");
    label = found->get<std::string>();
  }
  // A window that is already closing is not found either, so it gives the same error as a label
  // that never existed.
  auto host = find_window(state, label);
  if (!host) return fail("window \"" + label + "\" does not exist");
  return host;
}

using WindowQuery = std::function<Result<Json>(AppState&, WindowHost&, const Json& args)>;

// Wraps `query` as a page operation: finds the window, runs the query at once and replies exactly
// once, with its value or its error. Both error paths put the full operation name in front, so
// queries return bare messages. For op "title" the page calls "plugin:window|title".
void add_window_op(AppState& state, const std::string& op, WindowQuery query) {
  state.operations["plugin:window|" + op] = [&state, op, query = std::move(query)](const Json& args,
                                                                                    const CallContext& context,
                                                                                    Reply reply) {
    // This shared pointer keeps the host alive until the query returns.
    auto host = target_window(state, args, context);
    if (!host) return reply(fail(platform::with_context("plugin:window|" + op + ": ", host.error())));
    auto result = query(state, **host, args);
    if (!result) return reply(fail(platform::with_context("plugin:window|" + op + ": ", result.error())));
    reply(std::move(*result));
  };
}

// For yes-or-no questions that need no arguments and cannot fail by themselves; the bool becomes a
// JSON boolean. A missing window is still reported by add_window_op.
void add_flag_op(AppState& state, const std::string& op, std::function<bool(WindowHost&)> flag) {
  add_window_op(state, op, [flag = std::move(flag)](AppState&, WindowHost& host, const Json&) -> Result<Json> {
    return flag(host);
  });
}

// A GtkWindow has no GdkWindow until it is realized. The state is then zero, so a window in that
// condition reports false for maximized, minimized and fullscreen instead of passing null to GDK.
GdkWindowState native_state(WindowHost& host) {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(host.window));
  return window ? gdk_window_get_state(window) : GdkWindowState(0);
}

// Dark when the application preference is set or the theme name ends in "-dark" or ":dark";
// "Adwaita-dark" gives "dark", plain "Adwaita" without the preference gives "light". g_object_get
// hands over a copy of the name, which must be freed here and may be null.
std::string theme_of(WindowHost& host) {
  GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(host.window));
  gboolean prefer_dark = FALSE;
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme, nullptr);
  bool dark = prefer_dark || (theme && g_str_has_suffix(theme, "-dark")) || (theme && g_str_has_suffix(theme, ":dark"));
  g_free(theme);
  return dark ? "dark" : "light";
}

// The handlers read the configuration when called, not when registered, and ignore their
// arguments.
void register_app_operations(AppState& state) {
  state.operations["plugin:app|name"] = [&state](const Json&, const CallContext&, Reply reply) {
    reply(Json(state.config.product_name));
  };
  state.operations["plugin:app|version"] = [&state](const Json&, const CallContext&, Reply reply) {
    reply(Json(state.config.version));
  };
  state.operations["plugin:app|identifier"] = [&state](const Json&, const CallContext&, Reply reply) {
    reply(Json(state.config.identifier));
  };
}

// Listening is counted per window and event name, because several parts of one page may listen for
// the same event. After two listens and one unlisten the count is 1 and the window still receives
// the event; the second unlisten removes the entry.
void register_event_operations(AppState& state) {
  state.operations["plugin:event|listen"] = [&state](const Json& args, const CallContext& context, Reply reply) {
    auto event = text_arg(args, "event");
    if (!event) return reply(fail(platform::with_context("plugin:event|listen: ", event.error())));
    if (auto valid = check_event_name(*event); !valid) return reply(fail(valid.error()));
    // The label comes from the call's context, not from the arguments, so a page changes only its
    // own window's listens.
    auto host = find_window(state, context.window_label);
    if (!host) return reply(fail("the calling window has closed"));
    // A name seen for the first time starts at zero, so this makes it 1.
    ++host->listened_events[*event];
    reply(Json(nullptr));
  };
  state.operations["plugin:event|unlisten"] = [&state](const Json& args, const CallContext& context, Reply reply) {
    auto event = text_arg(args, "event");
    if (!event) return reply(fail(platform::with_context("plugin:event|unlisten: ", event.error())));
    auto host = find_window(state, context.window_label);
    if (!host) return reply(fail("the calling window has closed"));
    auto found = host->listened_events.find(*event);
    // Unlistening a name that has no entry is harmless and still succeeds, which is why the name
    // is not checked above. Erasing at zero keeps only names with a live listener in the map.
    if (found != host->listened_events.end() && --found->second <= 0) host->listened_events.erase(found);
    reply(Json(nullptr));
  };
  // A successful reply means the event was queued, not that a window has received it. The closure
  // owns copies of the name and payload, since it runs after this call's arguments are gone; a
  // missing payload is sent as null.
  state.operations["plugin:event|emit"] = [&state](const Json& args, const CallContext&, Reply reply) {
    auto event = text_arg(args, "event");
    if (!event) return reply(fail(platform::with_context("plugin:event|emit: ", event.error())));
    if (auto valid = check_event_name(*event); !valid) return reply(fail(valid.error()));
    // Through the queue, so a page's events keep their order with the core's.
    post_to_main([&state, event = *event, payload = args.value("payload", Json(nullptr))] {
      broadcast_event(state, event, payload);
    });
    reply(Json(nullptr));
  };
  // Works like emit but reaches one window. The target label is not looked up here, so a label
  // without a listening window still gets a successful reply.
  state.operations["plugin:event|emit_to"] = [&state](const Json& args, const CallContext&, Reply reply) {
    auto event = text_arg(args, "event");
    if (!event) return reply(fail(platform::with_context("plugin:event|emit_to: ", event.error())));
    auto target = text_arg(args, "target");
    if (!target) return reply(fail(platform::with_context("plugin:event|emit_to: ", target.error())));
    if (auto valid = check_event_name(*event); !valid) return reply(fail(valid.error()));
    post_to_main([&state, event = *event, target = *target, payload = args.value("payload", Json(nullptr))] {
      broadcast_event(state, event, payload, target);
    });
    reply(Json(nullptr));
  };
}

void register_window_operations(AppState& state) {
  using namespace window_ops;
  add_window_op(state, "inner_size", [](AppState&, WindowHost& h, const Json&) -> Result<Json> { return to_json(inner_size(h)); });
  add_window_op(state, "outer_size", [](AppState&, WindowHost& h, const Json&) -> Result<Json> { return to_json(outer_size(h)); });
  add_window_op(state, "inner_position", [](AppState&, WindowHost& h, const Json&) -> Result<Json> { return to_json(inner_position(h)); });
  add_window_op(state, "outer_position", [](AppState&, WindowHost& h, const Json&) -> Result<Json> { return to_json(outer_position(h)); });
  add_window_op(state, "scale_factor", [](AppState&, WindowHost& h, const Json&) -> Result<Json> { return scale_factor(h); });
  // No current monitor is an ordinary answer, sent as null, not an error.
  add_window_op(state, "current_monitor", [](AppState&, WindowHost& h, const Json&) -> Result<Json> {
    auto monitor = current_monitor(h);
    return monitor ? to_json(*monitor) : Json(nullptr);
  });
  add_window_op(state, "primary_monitor", [](AppState&, WindowHost& h, const Json&) -> Result<Json> {
    auto monitor = primary_monitor(h);
    return monitor ? to_json(*monitor) : Json(nullptr);
  });
  add_window_op(state, "available_monitors", [](AppState&, WindowHost& h, const Json&) -> Result<Json> {
    // Starts as an array so that an empty monitor list is sent as [] and not as null.
    Json all = Json::array();
    for (const auto& monitor : monitors(h)) all.push_back(to_json(monitor));
    return all;
  });
  add_window_op(state, "title", [](AppState&, WindowHost& h, const Json&) -> Result<Json> {
    const char* title = gtk_window_get_title(h.window);
    // GTK returns null for a window that has no title; the page gets an empty string.
    return Json(title ? title : "");
  });
  add_window_op(state, "theme", [](AppState&, WindowHost& h, const Json&) -> Result<Json> { return theme_of(h); });
  add_flag_op(state, "is_visible", [](WindowHost& h) { return gtk_widget_get_visible(GTK_WIDGET(h.window)) != 0; });
  add_flag_op(state, "is_focused", [](WindowHost& h) { return gtk_window_is_active(h.window) != 0; });
  add_flag_op(state, "is_decorated", [](WindowHost& h) { return gtk_window_get_decorated(h.window) != 0; });
  // Answered from the host's own record, unlike the neighbouring flags, which ask GTK or GDK.
  add_flag_op(state, "is_resizable", [](WindowHost& h) { return h.resizable; });
  add_flag_op(state, "is_maximized", [](WindowHost& h) { return (native_state(h) & GDK_WINDOW_STATE_MAXIMIZED) != 0; });
  add_flag_op(state, "is_minimized", [](WindowHost& h) { return (native_state(h) & GDK_WINDOW_STATE_ICONIFIED) != 0; });
  add_flag_op(state, "is_fullscreen", [](WindowHost& h) { return (native_state(h) & GDK_WINDOW_STATE_FULLSCREEN) != 0; });

  add_window_op(state, "close", [](AppState& state, WindowHost& h, const Json&) -> Result<Json> {
    // Closed after the reply has gone out, so the page's call still resolves.
    post_to_main([&state, label = h.label] {
      if (auto host = find_window(state, label)) request_close(state, host);
    });
    return Json(nullptr);
  });
  add_window_op(state, "set_focus", [](AppState&, WindowHost& h, const Json&) -> Result<Json> {
    set_focus(h);
    return Json(nullptr);
  });
  add_window_op(state, "set_ignore_cursor_events", [](AppState&, WindowHost& h, const Json& args) -> Result<Json> {
    auto ignore = args.find("ignore");
    // A missing key and a wrong type share one message; numbers such as 0 or 1 do not count as
    // booleans.
    if (ignore == args.end() || !ignore->is_boolean()) return fail("`ignore` must be a boolean");
    set_ignore_cursor_events(h, ignore->get<bool>());
    return Json(nullptr);
  });
  add_window_op(state, "set_position", [](AppState&, WindowHost& h, const Json& args) -> Result<Json> {
    auto x = number_arg(args, "x");
    auto y = number_arg(args, "y");
    // When both coordinates are bad, the error for x is the one reported.
    if (!x || !y) return fail(!x ? x.error() : y.error());
    // The cast drops the fraction toward zero: 10.9 becomes 10 and -10.9 becomes -10.
    set_position(h, {static_cast<int32_t>(*x), static_cast<int32_t>(*y)});
    return Json(nullptr);
  });
  add_window_op(state, "set_size", [](AppState&, WindowHost& h, const Json& args) -> Result<Json> {
    auto width = number_arg(args, "width");
    auto height = number_arg(args, "height");
    if (!width || !height) return fail(!width ? width.error() : height.error());
    // Refuses zero as well as negatives, so 0 by 600 fails. Fractions are kept, unlike in
    // set_position: 800.5 is passed on as it is.
    if (*width <= 0 || *height <= 0) return fail("the size must be positive");
    set_size(h, {*width, *height});
    return Json(nullptr);
  });
  add_window_op(state, "start_dragging", [](AppState&, WindowHost& h, const Json&) -> Result<Json> {
    if (auto started = start_dragging(h); !started) return fail(started.error());
    return Json(nullptr);
  });
  add_window_op(state, "set_title", [](AppState&, WindowHost& h, const Json& args) -> Result<Json> {
    auto title = text_arg(args, "title");
    if (!title) return fail(title.error());
    gtk_window_set_title(h.window, title->c_str());
    return Json(nullptr);
  });
}

}  // namespace

// The handlers registered here hold a reference to `state`, so it must stay at the same address
// for as long as they can be called.
void register_core_operations(AppState& state) {
  register_app_operations(state);
  register_event_operations(state);
  register_window_operations(state);
}

}  // namespace shell
