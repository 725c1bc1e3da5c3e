#include <fcntl.h>
#include <libayatana-appindicator/app-indicator.h>
#include <glib/gstdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/exit_cleanup.hpp"
#include "platform/log.hpp"

#include "platform/glib/owned.hpp"
#include "shell/gtk/app_state.hpp"
#include "shell/guard.hpp"
#include "shell/gtk/tray_state.hpp"

namespace shell {
namespace {

// Each run's icon folder is locked for as long as the run lasts; a folder nobody
// holds is left by a run that did not end on its own (killed, crashed).
bool lock_folder(const std::string& dir, bool wait) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    ::close(fd);
    return false;
  }
  if (!wait) ::close(fd);  // only probing: the folder goes right after
  return true;              // held: the descriptor stays open until the process ends
}

// Removes "IDENTIFIER-PID" folders in `runtime_dir` that no running program holds.
void remove_stale_icon_folders(const std::string& runtime_dir, const std::string& identifier) {
  const std::string prefix = identifier + "-";
  std::error_code error;
  for (std::filesystem::directory_iterator entries(runtime_dir, error), end; !error && entries != end;
       entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    if (!name.starts_with(prefix) || name.size() == prefix.size()) continue;
    if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
    if (!entries->is_directory(error) || entries->is_symlink(error)) continue;
    if (!lock_folder(entries->path().string(), false)) continue;
    std::error_code removed;
    std::filesystem::remove_all(entries->path(), removed);
    if (removed) platform::log_error("Failed to remove ", entries->path().string(), ": ", removed.message());
  }
}

// This run's folder "IDENTIFIER-PID" in `parent`, made with its missing parents; the
// error names the folder and the system's reason.
Result<std::string> make_run_folder(const std::string& parent, const std::string& identifier) {
  remove_stale_icon_folders(parent, identifier);
  std::string dir = parent + "/" + identifier + "-" + std::to_string(getpid());
  if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) {
    const int reason = errno;
    return fail("cannot create " + dir + ": " + g_strerror(reason));
  }
  return dir;
}

// The user's runtime directory, or, when it cannot take a folder (read-only, a plain file,
// not ours), the cache directory, where GLib puts runtime files when XDG_RUNTIME_DIR is
// unset: a tray icon is no reason to refuse the start.
Result<std::string> make_icon_folder(const std::string& identifier) {
  const std::string runtime_dir = g_get_user_runtime_dir();
  auto dir = make_run_folder(runtime_dir, identifier);
  if (dir) return dir;
  const std::string cache_dir = g_get_user_cache_dir();
  if (cache_dir == runtime_dir) return dir;
  auto fallback = make_run_folder(cache_dir, identifier);
  if (!fallback) return fail(dir.error().text + "; nor in the cache folder: " + fallback.error().text);
  platform::log_error("The runtime folder cannot hold the tray icon (", dir.error(), "); using ", *fallback,
                      " instead");
  return fallback;
}

// The indicator loads icons by name from a folder, so the icon goes to a folder only
// this user can read, under the user's runtime directory. It is removed when the
// program ends on its own, and by the next start otherwise.
Result<std::string> write_icon(const AppConfig& config, const std::vector<uint8_t>& png) {
  auto folder = make_icon_folder(config.identifier);
  if (!folder) return fail(folder.error());
  const std::string& dir = *folder;
  if (!lock_folder(dir, true)) return fail("cannot lock " + dir + ": " + g_strerror(errno));
  platform::remove_at_exit(dir);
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
