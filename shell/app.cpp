#include "shell/app.hpp"

#include <cstdio>
#include <unistd.h>

#include "shell/app_state.hpp"
#include "shell/main_thread.hpp"
#include "shell/plugin.hpp"
#include "shell/tray_state.hpp"

namespace shell {

bool is_own_page(std::string_view uri) {
  return uri == page_origin || (uri.starts_with(page_origin) && uri.size() > page_origin.size() &&
                                uri[page_origin.size()] == '/');
}

std::shared_ptr<WindowHost> find_window(AppState& state, std::string_view label) {
  auto found = state.windows.find(label);
  if (found == state.windows.end() || found->second->closing) return nullptr;
  return found->second;
}

const AppConfig& App::config() const { return state_->config; }

std::optional<Window> App::get_window(std::string_view label) {
  bool exists = run_on_main([&] { return find_window(*state_, label) != nullptr; });
  if (!exists) return std::nullopt;
  return Window(*this, std::string(label));
}

Result<Window> App::create_window(const WindowOptions& options) {
  auto created = run_on_main([&]() -> Result<void> {
    auto host = open_window(*state_, options);
    if (!host) return fail(host.error());
    return {};
  });
  if (!created) return fail(created.error());
  return Window(*this, options.label);
}

Result<void> App::emit(std::string_view event, const Json& payload) {
  if (auto valid = check_event_name(event); !valid) return valid;
  post_to_main([state = state_, event = std::string(event), payload] { broadcast_event(*state, event, payload); });
  return {};
}

Result<void> App::add_tray(TrayOptions options) {
  return run_on_main([&] { return create_tray(*state_, std::move(options)); });
}

void App::exit(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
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

namespace {

Result<GdkPixbuf*> pixbuf_from_png(const std::vector<uint8_t>& png) {
  GError* error = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", &error);
  if (loader && gdk_pixbuf_loader_write(loader, png.data(), png.size(), &error) &&
      gdk_pixbuf_loader_close(loader, &error)) {
    GdkPixbuf* pixbuf = GDK_PIXBUF(g_object_ref(gdk_pixbuf_loader_get_pixbuf(loader)));
    g_object_unref(loader);
    return pixbuf;
  }
  std::string text = error ? error->message : "cannot read the PNG image";
  if (error) g_error_free(error);
  if (loader) {
    gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
  }
  return fail(text);
}

}  // namespace

Result<void> Builder::run(AppConfig config) {
  // The state lives for the whole process: windows, tasks and late replies refer to it.
  static AppState* running = nullptr;
  if (running) return fail("the application is already running");
  if (!gtk_init_check(nullptr, nullptr)) return fail("cannot open the display (is DISPLAY set?)");
  attach_main_thread();

  auto* state = new AppState;
  running = state;
  state->config = std::move(config);
  auto grants = Grants::from_capabilities(state->config.capabilities);
  if (!grants) return fail(grants.error());
  state->grants = std::move(*grants);
  state->commands = commands_ ? std::move(commands_) : CommandTable::build({}, {}).value();

  if (!state->config.window_icon_png.empty()) {
    auto icon = pixbuf_from_png(state->config.window_icon_png);
    if (!icon) return fail(platform::with_context("the default window icon: ", icon.error()));
    gtk_window_set_default_icon(*icon);
    g_object_unref(*icon);
  }

  prepare_web_context(*state);
  register_core_operations(*state);
  for (auto& plugin : plugins_) {
    if (auto started = plugin->initialize(*state); !started)
      return fail(platform::with_context("plugin " + std::string(plugin->name()) + " failed to start: ", started.error()));
  }

  for (const auto& options : state->config.windows) {
    if (auto host = open_window(*state, options); !host)
      return fail(platform::with_context("window \"" + options.label + "\": ", host.error()));
  }

  // The set-up hook runs on the main thread once the loop is ready.
  if (setup_) {
    post_to_main([state, hook = std::move(setup_)] {
      if (auto done = hook(state->app); !done) {
        state->fatal_error = done.error();
        gtk_main_quit();
      }
    });
  }
  gtk_main();
  if (state->fatal_error) return fail(*state->fatal_error);
  return {};
}

}  // namespace shell
