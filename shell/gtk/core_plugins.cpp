// The shell's own plugins, "app", "event" and "window", with their page operations, and
// the core permission sets the shell offers no page operation for.
#include "platform/glib/owned.hpp"
#include "shell/gtk/app_state.hpp"
#include "shell/gtk/window_ops.hpp"
#include "shell/main_thread.hpp"
#include "shell/plugins/plugins.hpp"
#include "shell/window_limits.hpp"

namespace shell {
namespace {

// Returns a copy of the string, so the result doesn't depend on `args` afterwards. Absence and a
// wrong type give different errors: for "event", {} gives "missing required key event", while
// {"event": 5} and {"event": null} both give "`event` must be a string". An empty string passes.
Result<std::string> text_arg(const Json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end()) return fail(std::string("missing required key ") + name);
  if (!found->is_string()) return fail(std::string("`") + name + "` must be a string");
  return found->get<std::string>();
}

// Whole numbers pass as well as fractions and come back as double; a number written as text, such
// as "10", is refused. Ranges are not looked at here, so the caller has to check them.
Result<double> number_arg(const Json& args, const char* name) {
  auto found = args.find(name);
  if (found == args.end()) return fail(std::string("missing required key ") + name);
  if (!found->is_number()) return fail(std::string("`") + name + "` must be a number");
  return found->get<double>();
}

// Window operations act on the calling window; on the one named by "label" only when a
// grant names that window for the caller.
Result<std::shared_ptr<WindowHost>> target_window(const std::string& op, const Json& args, const CallContext& context) {
  // Without a "label" key the caller's own window is the target. A label that is present but not a
  // string is an error, never a fall back to the caller, so a mistaken call can't act on the wrong
  // window.
  std::string label = context.window_label;
  if (auto found = args.find("label"); found != args.end()) {
    if (!found->is_string()) return fail("`label` must be a string");
    label = found->get<std::string>();
  }
  // Grants are looked up by the full operation name, for example "plugin:window|set_size". The
  // grant is checked before the window is looked up, so a caller without one gets the same refusal
  // whether or not that label exists.
  const std::string operation = "plugin:window|" + op;
  if (!state_of(context.app).grants.allows_on(context.window_label, operation, label))
    return fail(Grants::refusal_on(context.window_label, label));
  auto host = find_window(state_of(context.app), label);
  if (!host) return fail("window \"" + label + "\" does not exist");
  return host;
}

using WindowQuery = std::function<Result<Json>(AppState&, WindowHost&, const Json& args)>;

// An operation on the calling window, or the one named by "label".
Operation window_op(std::string op, bool in_default, WindowQuery query) {
  // Wraps a query into a handler that finds the target window, runs the query and replies once on
  // each path, before it returns. `op` is copied into the closure because it serves both as the
  // operation's name and, at each later call, for the grant check and the error prefix.
  return {op, in_default, [op, query = std::move(query)](const Json& args, const CallContext& context, Reply reply) {
            auto host = target_window(op, args, context);
            // Errors from the lookup and from the query get the same prefix, so a missing width in
            // set_size reads "plugin:window|set_size: missing required key width". Queries
            // therefore return the bare reason and don't name themselves.
            if (!host) return reply(fail(platform::with_context("plugin:window|" + op + ": ", host.error())));
            auto result = query(state_of(context.app), **host, args);
            if (!result) return reply(fail(platform::with_context("plugin:window|" + op + ": ", result.error())));
            reply(std::move(*result));
          }};
}

// A read-only query of a flag of the window; in the window plugin's default set.
Operation flag_op(std::string op, std::function<bool(WindowHost&)> flag) {
  // The flag can't fail; its bool becomes a JSON true or false. Only the lookup in window_op can
  // make such a call end in an error.
  return window_op(std::move(op), true, [flag = std::move(flag)](AppState&, WindowHost& host, const Json&) -> Result<Json> {
    return flag(host);
  });
}

// A window that isn't realized yet has no GdkWindow. It then counts as having no state bits, so
// is_maximized, is_minimized and is_fullscreen all answer false instead of failing.
GdkWindowState native_state(WindowHost& host) {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(host.window));
  return window ? gdk_window_get_state(window) : GdkWindowState(0);
}

// Either sign is enough for "dark": the prefer-dark setting, or a theme name with a dark suffix.
// With the setting off, "Adwaita-dark" gives "dark" and "Adwaita" gives "light".
std::string theme_of(WindowHost& host) {
  GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(host.window));
  gboolean prefer_dark = FALSE;
  platform::glib::String theme;
  // g_object_get hands over a newly allocated copy of the theme name, which the owning String
  // releases. The name can be null, hence the test before the suffix checks.
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               static_cast<gchar**>(platform::glib::out(theme)), nullptr);
  const char* name = theme.get();
  bool dark = prefer_dark || (name && (g_str_has_suffix(name, "-dark") || g_str_has_suffix(name, ":dark")));
  return dark ? "dark" : "light";
}

class AppPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "app"; }
  bool is_core() const override { return true; }
  std::vector<Operation> operations() const override {
    // One generator makes all three handlers from a pointer to a config member. The pointer is
    // captured by value, so the handlers stay valid after operations() returns, and the field is
    // read anew at each call.
    auto identity = [](std::string AppConfig::*field) {
      return [field](const Json&, const CallContext& context, Reply reply) {
        reply(Json(context.app.config().*field));
      };
    };
    return {{"name", true, identity(&AppConfig::product_name)},
            {"version", true, identity(&AppConfig::version)},
            {"identifier", true, identity(&AppConfig::identifier)}};
  }
};

// Adds one to this window's listener count for the event. broadcast_event and broadcast_kept_event
// deliver only to windows whose count is above zero, so this count is what turns delivery on.
void listen_to_event(const Json& args, const CallContext& context, Reply reply) {
  auto event = text_arg(args, "event");
  if (!event) return reply(fail(platform::with_context("plugin:event|listen: ", event.error())));
  if (auto valid = check_event_name(*event); !valid) return reply(fail(valid.error()));
  auto host = find_window(state_of(context.app), context.window_label);
  if (!host) return reply(fail("the calling window has closed"));
  // A missing entry starts at zero, so the first listen makes it 1. A second listen makes it 2 and
  // leaves `first` false.
  const bool first = ++host->listened_events[*event] == 1;
  reply(Json(nullptr));
  // The page's handler is in place before it asks; the shell delivers to a window once
  // per event however often its page listens, so the kept value goes only to a first listen.
  auto& kept = state_of(context.app).kept_events;
  // If an earlier delivery of the same event is still in the page's hands, deliver_kept_event only
  // stores this value and sends it later. That can happen when a page unlistens and listens again
  // quickly: the count goes 1, 0, 1, and `first` is true both times.
  if (auto found = kept.find(*event); first && found != kept.end()) deliver_kept_event(state_of(context.app), *host, *event, found->second);
}

// Undoes one listen. A name with no entry is not an error: nothing changes and the page still gets
// null, so the name needs no validity check here.
void stop_listening(const Json& args, const CallContext& context, Reply reply) {
  auto event = text_arg(args, "event");
  if (!event) return reply(fail(platform::with_context("plugin:event|unlisten: ", event.error())));
  auto host = find_window(state_of(context.app), context.window_label);
  if (!host) return reply(fail("the calling window has closed"));
  auto found = host->listened_events.find(*event);
  // The entry goes when its count reaches zero: after two listens, the first unlisten leaves 1 and
  // the second erases it. The next listen then counts as a first one again and receives the kept
  // value.
  if (found != host->listened_events.end() && --found->second <= 0) host->listened_events.erase(found);
  reply(Json(nullptr));
}

// Sends an event to every open window that listens to it, the emitting one included if it listens.
// The null reply means that the event was queued, not that a page received it.
void emit_event(const Json& args, const CallContext& context, Reply reply) {
  auto event = text_arg(args, "event");
  if (!event) return reply(fail(platform::with_context("plugin:event|emit: ", event.error())));
  if (auto valid = check_event_name(*event); !valid) return reply(fail(valid.error()));
  // Through the queue, so a page's events keep their order with the core's.
  post_to_main([app = context.app, event = *event, payload = args.value("payload", Json(nullptr))] {
    if (AppState* state = app.live_state()) broadcast_event(*state, event, payload);
  });
  reply(Json(nullptr));
}

// Like emit_event, but broadcast_event skips windows whose label differs from `target`. A label
// that matches no window, or one that isn't listening, delivers nothing, and the page still gets
// null.
void emit_event_to(const Json& args, const CallContext& context, Reply reply) {
  auto event = text_arg(args, "event");
  if (!event) return reply(fail(platform::with_context("plugin:event|emit_to: ", event.error())));
  auto target = text_arg(args, "target");
  if (!target) return reply(fail(platform::with_context("plugin:event|emit_to: ", target.error())));
  if (auto valid = check_event_name(*event); !valid) return reply(fail(valid.error()));
  post_to_main([app = context.app, event = *event, target = *target, payload = args.value("payload", Json(nullptr))] {
    if (AppState* state = app.live_state()) broadcast_event(*state, event, payload, target);
  });
  reply(Json(nullptr));
}

class EventPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "event"; }
  bool is_core() const override { return true; }
  std::vector<Operation> operations() const override {
    return {{"listen", true, listen_to_event},
            {"unlisten", true, stop_listening},
            {"emit", true, emit_event},
            {"emit_to", true, emit_event_to}};
  }
};

// Queries are in the default set; each change of a window is granted on its own.
class WindowPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "window"; }
  bool is_core() const override { return true; }
  std::vector<Operation> operations() const override {
    using namespace window_ops;
    // These name the in_default argument of window_op, so a new entry in the list below has to
    // choose between being open to pages by default and needing its own grant.
    constexpr bool query = true;
    constexpr bool change = false;
    return {
        window_op("inner_size", query, [](AppState&, WindowHost& h, const Json&) -> Result<Json> { return to_json(inner_size(h)); }),
        window_op("outer_size", query, [](AppState&, WindowHost& h, const Json&) -> Result<Json> { return to_json(outer_size(h)); }),
        window_op("inner_position", query, [](AppState&, WindowHost& h, const Json&) -> Result<Json> {
          // Unlike the sizes above, a position may be unavailable. The reason is passed on as the
          // call's error rather than replaced by a made-up 0,0.
          auto position = inner_position(h);
          if (!position) return fail(position.error());
          return to_json(*position);
        }),
        window_op("outer_position", query, [](AppState&, WindowHost& h, const Json&) -> Result<Json> {
          auto position = outer_position(h);
          if (!position) return fail(position.error());
          return to_json(*position);
        }),
        window_op("scale_factor", query, [](AppState&, WindowHost& h, const Json&) -> Result<Json> { return scale_factor(h); }),
        window_op("current_monitor", query, [](AppState&, WindowHost& h, const Json&) -> Result<Json> {
          // Having no monitor to report is a normal answer, null, and not an error. The page has
          // to test for it.
          auto monitor = current_monitor(h);
          return monitor ? to_json(*monitor) : Json(nullptr);
        }),
        window_op("primary_monitor", query, [](AppState&, WindowHost& h, const Json&) -> Result<Json> {
          auto monitor = primary_monitor(h);
          return monitor ? to_json(*monitor) : Json(nullptr);
        }),
        window_op("available_monitors", query, [](AppState&, WindowHost& h, const Json&) -> Result<Json> {
          // Starts as an array explicitly, so that with no monitors the page receives [] and not
          // null.
          Json all = Json::array();
          for (const auto& monitor : monitors(h)) all.push_back(to_json(monitor));
          return all;
        }),
        window_op("title", query, [](AppState&, WindowHost& h, const Json&) -> Result<Json> {
          // GTK returns null for a window whose title was never set; the page gets an empty string
          // then, so the answer is a string either way.
          const char* title = gtk_window_get_title(h.window);
          return Json(title ? title : "");
        }),
        window_op("theme", query, [](AppState&, WindowHost& h, const Json&) -> Result<Json> { return theme_of(h); }),
        flag_op("is_visible", [](WindowHost& h) { return gtk_widget_get_visible(GTK_WIDGET(h.window)) != 0; }),
        flag_op("is_focused", [](WindowHost& h) { return gtk_window_is_active(h.window) != 0; }),
        flag_op("is_decorated", [](WindowHost& h) { return gtk_window_get_decorated(h.window) != 0; }),
        flag_op("is_resizable", [](WindowHost& h) { return h.resizable; }),
        flag_op("is_maximized", [](WindowHost& h) { return (native_state(h) & GDK_WINDOW_STATE_MAXIMIZED) != 0; }),
        flag_op("is_minimized", [](WindowHost& h) { return (native_state(h) & GDK_WINDOW_STATE_ICONIFIED) != 0; }),
        flag_op("is_fullscreen", [](WindowHost& h) { return (native_state(h) & GDK_WINDOW_STATE_FULLSCREEN) != 0; }),

        window_op("close", change, [](AppState& state, WindowHost& h, const Json&) -> Result<Json> {
          // Closed after the reply has gone out, so the page's call still resolves. The task
          // holds this window, not its label: a window opened meanwhile under the same label
          // (this one closed by its frame's button, the settings reopened) is not closed.
          post_to_main([app = state.app, window = h.weak_from_this()] {
            // By the time the task runs, the app may have ended, the window may be gone, or
            // another request may already be closing it. In each of these cases the task does
            // nothing, so a second "close" is harmless.
            AppState* live = app.live_state();
            auto host = window.lock();
            if (live && host && !host->closing) request_close(*live, host);
          });
          return Json(nullptr);
        }),
        window_op("set_focus", change, [](AppState&, WindowHost& h, const Json&) -> Result<Json> {
          set_focus(h);
          return Json(nullptr);
        }),
        window_op("set_ignore_cursor_events", change, [](AppState&, WindowHost& h, const Json& args) -> Result<Json> {
          // There is no default: a missing key, null or 1 is refused, and only true or false gets
          // through.
          auto ignore = args.find("ignore");
          if (ignore == args.end() || !ignore->is_boolean()) return fail("`ignore` must be a boolean");
          set_ignore_cursor_events(h, ignore->get<bool>());
          return Json(nullptr);
        }),
        window_op("set_position", change, [](AppState&, WindowHost& h, const Json& args) -> Result<Json> {
          // Both values are read before either is judged, and x is reported first: {} gives
          // "missing required key x", even though y is missing too.
          auto x = number_arg(args, "x");
          auto y = number_arg(args, "y");
          if (!x || !y) return fail(!x ? x.error() : y.error());
          // number_arg checks only the type, so the pair goes through this check before it reaches
          // the window. set_position gets the checked value, not the raw doubles, and can still
          // fail by itself.
          auto position = checked_window_position(*x, *y);
          if (!position) return fail(position.error());
          if (auto moved = set_position(h, *position); !moved) return fail(moved.error());
          return Json(nullptr);
        }),
        window_op("set_size", change, [](AppState&, WindowHost& h, const Json& args) -> Result<Json> {
          auto width = number_arg(args, "width");
          auto height = number_arg(args, "height");
          if (!width || !height) return fail(!width ? width.error() : height.error());
          // Only the types were checked above; a size that can't be applied is refused by
          // set_size, and its reason goes back to the page.
          if (auto sized = set_size(h, {*width, *height}); !sized) return fail(sized.error());
          return Json(nullptr);
        }),
        window_op("start_dragging", change, [](AppState&, WindowHost& h, const Json&) -> Result<Json> {
          if (auto started = start_dragging(h); !started) return fail(started.error());
          return Json(nullptr);
        }),
        window_op("set_title", change, [](AppState&, WindowHost& h, const Json& args) -> Result<Json> {
          auto title = text_arg(args, "title");
          if (!title) return fail(title.error());
          // GTK keeps its own copy of the title, so the local string may go. An empty title is
          // accepted.
          gtk_window_set_title(h.window, title->c_str());
          return Json(nullptr);
        }),
    };
  }
};

// A core permission set granted by "core:default" for which this shell offers no page
// operation: its default set is empty, not unknown.
class EmptyCorePlugin final : public Plugin {
 public:
  // Keeps a view, not a copy: the text behind `name` must outlive the plugin. core_plugins()
  // passes string literals, which last for the whole run; a temporary std::string would leave
  // name() dangling.
  explicit EmptyCorePlugin(std::string_view name) : name_(name) {}
  std::string_view name() const override { return name_; }
  bool is_core() const override { return true; }
  std::vector<Operation> operations() const override { return {}; }

 private:
  std::string_view name_;
};

}  // namespace

// Builds a fresh set on each call and hands ownership to the caller.
std::vector<std::unique_ptr<Plugin>> plugins::core_plugins() {
  std::vector<std::unique_ptr<Plugin>> core;
  core.push_back(std::make_unique<AppPlugin>());
  core.push_back(std::make_unique<EventPlugin>());
  core.push_back(std::make_unique<WindowPlugin>());
  // These names only have to be known, so that granting their default sets resolves to nothing. To
  // give one of them real operations, take it out of this list and add a plugin class for it, or
  // two plugins would share the name.
  for (std::string_view name : {"webview", "path", "image", "resources", "menu", "tray"})
    core.push_back(std::make_unique<EmptyCorePlugin>(name));
  return core;
}

}  // namespace shell
