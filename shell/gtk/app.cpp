// The application handle and the builder on GTK.
#include "shell/app.hpp"

#include "platform/glib/owned.hpp"
#include "platform/start_trace.hpp"
#include "shell/gtk/app_state.hpp"
#include "shell/gtk/session_end.hpp"
#include "shell/gtk/tray_state.hpp"
#include "shell/guard.hpp"
#include "shell/main_thread.hpp"
#include "shell/plugin.hpp"
#include "shell/plugins/plugins.hpp"

namespace shell {

std::shared_ptr<WindowHost> find_window(AppState& state, std::string_view label) {
  auto found = state.windows.find(label);
  if (found == state.windows.end() || found->second->closing) return nullptr;
  return found->second;
}

App::App(AppState& state) : state_(&state), alive_(state.alive), kept_on_the_way_(state.kept_on_the_way) {}

const AppConfig& App::config() const { return state_->config; }

std::optional<Window> App::get_window(std::string_view label) {
  auto exists = run_on_main([&]() -> Result<bool> {
    AppState* state = live_state();
    return state && find_window(*state, label) != nullptr;
  });
  if (!exists || !*exists) return std::nullopt;
  return Window(*this, std::string(label));
}

Result<Window> App::create_window(const WindowOptions& options) {
  auto created = run_on_main([&]() -> Result<void> {
    AppState* state = live_state();
    if (!state) return fail(ended_error());
    auto host = open_window(*state, options);
    if (!host) return fail(host.error());
    return {};
  });
  if (!created) return fail(created.error());
  return Window(*this, options.label);
}

Result<void> App::emit(std::string_view event, const Json& payload) {
  if (auto valid = check_event_name(event); !valid) return valid;
  post_to_main([app = *this, event = std::string(event), payload] {
    if (AppState* state = app.live_state()) broadcast_event(*state, event, payload);
  });
  return {};
}

Result<void> App::emit_and_keep(std::string_view event, const Json& payload) {
  if (auto valid = check_event_name(event); !valid) return valid;
  // One delivery on the queue at a time; it takes the newest payload when it runs.
  if (!kept_on_the_way_->put(event, payload)) return {};
  post_to_main([app = *this, event = std::string(event)] {
    auto newest = app.kept_on_the_way_->take(event);
    AppState* state = app.live_state();
    if (!state || !newest) return;
    state->kept_events.insert_or_assign(event, *newest);
    broadcast_kept_event(*state, event, *newest);
  });
  return {};
}

Result<void> App::add_tray(TrayOptions options) {
  return run_on_main([&]() -> Result<void> {
    AppState* state = live_state();
    if (!state) return fail(ended_error());
    return create_tray(*state, std::move(options));
  });
}

Builder::Builder() = default;
Builder::~Builder() = default;

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::invoke_handler(CommandTable table) {
  commands_ = std::move(table);
  return *this;
}

Builder& Builder::single_instance(std::function<void(App&)> on_activate) {
  on_activate_ = std::move(on_activate);
  return *this;
}

namespace {

Result<platform::glib::Object<GdkPixbuf>> pixbuf_from_png(const std::vector<uint8_t>& png) {
  platform::glib::ErrorPtr error;
  platform::glib::Object<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", platform::glib::out(error)));
  if (loader && gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), platform::glib::out(error)) &&
      gdk_pixbuf_loader_close(loader.get(), platform::glib::out(error))) {
    return platform::glib::add_ref(gdk_pixbuf_loader_get_pixbuf(loader.get()));
  }
  if (loader) gdk_pixbuf_loader_close(loader.get(), nullptr);
  return fail(platform::glib::message_or(error, "cannot read the PNG image"));
}

class GtkPluginContext final : public PluginContext {
 public:
  explicit GtkPluginContext(AppState& state) : state_(state) {}
  App& app() override { return state_.app; }
  Result<void> set_external_link_handler(std::function<bool(const std::string&)> open) override {
    if (state_.open_external_link) return fail("another plugin already handles links to the outside");
    state_.open_external_link = std::move(open);
    return {};
  }

 private:
  AppState& state_;
};

// A configured window that the start shows once the set-up hook has run.
struct WindowToShow {
  std::weak_ptr<WindowHost> host;
  bool focused;
};

// Shows the configured windows that are still open and hidden (the set-up hook may have shown
// or closed some), each taking the focus if its options asked for it.
void show_configured_windows(const std::vector<WindowToShow>& windows) {
  for (const auto& window : windows) {
    auto host = window.host.lock();
    if (!host || host->closing || gtk_widget_get_visible(GTK_WIDGET(host->window))) continue;
    gtk_widget_show(GTK_WIDGET(host->window));
    if (window.focused) gtk_window_present(host->window);
  }
}

}  // namespace

Result<void> Builder::run(AppConfig config) {
  // The state lives for the whole process: windows, tasks and late replies refer to it.
  static AppState* running = nullptr;
  if (running) return fail("the application is already running");
  if (auto names = config.pages.check(); !names) return names;
  std::vector<std::unique_ptr<Plugin>> all_plugins = plugins::core_plugins();
  for (auto& plugin : plugins_) all_plugins.push_back(std::move(plugin));
  plugins_.clear();
  auto operations = OperationTable::from_plugins(all_plugins);
  if (!operations) return fail(operations.error());
  auto grants = Grants::from_capabilities(config.capabilities, *operations);
  if (!grants) return fail(grants.error());

  if (!gtk_init_check(nullptr, nullptr)) return fail("cannot open the display (is DISPLAY set?)");
  attach_main_thread();
  platform::mark_start_step("gtk-ready");

  auto* state = new AppState;
  running = state;
  state->config = std::move(config);
  state->content_security_policy = state->config.pages.content_security_policy();
  state->operations = std::move(*operations);
  state->grants = std::move(*grants);
  state->commands = commands_ ? std::move(commands_) : CommandTable::build({}, {}).value();
  end_with_the_session(*state);
  if (on_activate_) {
    auto first = claim_single_instance(*state, std::move(on_activate_));
    if (!first) return fail(first.error());
    if (!*first) return {};
  }

  if (!state->config.window_icon_png.empty()) {
    auto icon = pixbuf_from_png(state->config.window_icon_png);
    if (!icon) return fail(platform::with_context("the default window icon: ", icon.error()));
    gtk_window_set_default_icon(icon->get());
  }

  prepare_web_context(*state);
  platform::mark_start_step("web-context-ready");
  GtkPluginContext context(*state);
  for (auto& plugin : all_plugins) {
    if (auto started = plugin->initialize(context); !started)
      return fail(platform::with_context("plugin " + std::string(plugin->name()) + " failed to start: ", started.error()));
  }

  // The configured windows are created hidden and shown once the set-up hook has run: what the
  // hook changes that X reads only when a window is mapped (override-redirect, for one) then
  // holds from the first map, instead of the window being withdrawn and mapped again while the
  // main thread waits for the window manager.
  std::vector<WindowToShow> to_show;
  for (const auto& options : state->config.windows) {
    WindowOptions hidden = options;
    hidden.visible = false;
    auto host = open_window(*state, hidden);
    if (!host) return fail(platform::with_context("window \"" + options.label + "\": ", host.error()));
    if (options.visible) to_show.push_back({*host, options.focused});
  }

  // The set-up hook runs on the main thread once the loop is ready.
  post_to_main([state, hook = std::move(setup_), to_show = std::move(to_show)] {
    if (hook) {
      // An error it returns ends the start; an exception it lets out is logged and the
      // program keeps running with what the hook had done.
      platform::mark_start_step("setup-hook-start");
      guarded("the set-up hook", [&] {
        if (auto done = hook(state->app); !done) {
          state->fatal_error = done.error();
          gtk_main_quit();
        }
      });
      platform::mark_start_step("setup-hook-end");
      if (state->fatal_error) return;
    }
    show_configured_windows(to_show);
  });
  gtk_main();
  end_main_thread();
  if (state->fatal_error) return fail(*state->fatal_error);
  return {};
}

}  // namespace shell
