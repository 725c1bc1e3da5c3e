#include <libayatana-appindicator/app-indicator.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include "platform/glib/owned.hpp"
#include "shell/gtk/app_state.hpp"
#include "shell/guard.hpp"
#include "shell/gtk/tray_state.hpp"

namespace shell {
namespace {

// The indicator loads icons by name from a folder, so the icon goes to a folder only
// this user can read, under the user's runtime directory.
Result<std::string> write_icon(const AppConfig& config, const std::vector<uint8_t>& png) {
  std::string dir = std::string(g_get_user_runtime_dir()) + "/" + config.identifier + "-" + std::to_string(getpid());
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) return fail("cannot create " + dir + ": " + g_strerror(errno));
  std::string path = dir + "/tray-icon.png";
  platform::glib::ErrorPtr error;
  if (!g_file_set_contents(path.c_str(), reinterpret_cast<const char*>(png.data()), static_cast<gssize>(png.size()),
                           platform::glib::out(error))) {
    return fail("cannot write the tray icon: " + platform::glib::message_or(error, "unknown error"));
  }
  return path;
}

void on_item_activated(GtkMenuItem* item, gpointer data) {
  auto* state = static_cast<AppState*>(data);
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "shell-menu-id"));
  if (state->tray && state->tray->options.on_menu_event && id)
    guarded("the tray menu's handler", [&] { state->tray->options.on_menu_event(state->app, id); });
}

}  // namespace

Result<void> create_tray(AppState& state, TrayOptions options) {
  if (state.tray) return fail("the tray icon already exists");
  if (options.icon_png.empty()) return fail("the tray icon has no image");
  // Platform-specific: the desktop's status-notifier host, not the program, decides what
  // a click does, and the hosts show the menu on a left click.
  if (!options.menu_on_left_click)
    return not_supported("a tray icon whose menu does not open on a left click is not supported here");
  auto path = write_icon(state.config, options.icon_png);
  if (!path) return fail(path.error());

  auto tray = std::make_unique<Tray>();
  tray->icon_path = *path;
  std::string dir = path->substr(0, path->rfind('/'));
  tray->indicator = app_indicator_new(state.config.identifier.c_str(), "tray-icon",
                                      APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  app_indicator_set_icon_theme_path(tray->indicator, dir.c_str());
  app_indicator_set_icon_full(tray->indicator, "tray-icon", state.config.product_name.c_str());
  app_indicator_set_title(tray->indicator, state.config.product_name.c_str());

  tray->menu = gtk_menu_new();
  for (const auto& entry : options.menu) {
    GtkWidget* item = gtk_menu_item_new_with_label(entry.text.c_str());
    gtk_widget_set_sensitive(item, entry.enabled);
    g_object_set_data_full(G_OBJECT(item), "shell-menu-id", g_strdup(entry.id.c_str()), g_free);
    g_signal_connect(item, "activate", G_CALLBACK(on_item_activated), &state);
    gtk_menu_shell_append(GTK_MENU_SHELL(tray->menu), item);
  }
  gtk_widget_show_all(tray->menu);
  app_indicator_set_menu(tray->indicator, GTK_MENU(tray->menu));
  app_indicator_set_status(tray->indicator, APP_INDICATOR_STATUS_ACTIVE);
  tray->options = std::move(options);
  state.tray = std::move(tray);
  return {};
}

}  // namespace shell
