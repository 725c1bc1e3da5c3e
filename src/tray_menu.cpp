/*
 * Builds the tray icon and answers its menu. The ids set in the item list come back as plain
 * strings to the event handler, which compares them literally, so both places must change
 * together. An id without a branch ends up as an escaped log line.
 */
#include "src/tray_menu.hpp"

#include <cstdio>

#include "platform/log.hpp"
#include "src/settings.hpp"

namespace vellumbar {

std::vector<shell::MenuItem> tray_menu_items() {
  return {{.id = "settings", .text = "Settings", .enabled = true},
          {.id = "quit", .text = "Quit", .enabled = true}};
}

void handle_tray_menu_event(shell::App& app, const std::string& id) {
  if (id == "quit") app.exit(0);
  if (id == "settings") {
    open_settings_window(app);
    return;
  }
  platform::log_line(unhandled_menu_item_line(id));
}

std::string unhandled_menu_item_line(std::string_view id) {
  std::string quoted = "\"";
  for (const char c : id) {
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      case '\0': quoted += "\\0"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char escaped[12];
          std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(c));
          quoted += escaped;
        } else {
          quoted += c;
        }
    }
  }
  quoted += '"';
  return "menu item MenuId(" + quoted + ") not handled";
}

shell::Result<void> build_tray(shell::App& app) {
  const auto& icon = app.config().window_icon_png;
  // Without an icon the tray is refused with an error before anything is added.
  if (icon.empty()) return shell::fail("the application has no default window icon for the tray");
  return app.add_tray({.icon_png = icon,
                       .menu = tray_menu_items(),
                       .menu_on_left_click = true,
                       .on_menu_event = handle_tray_menu_event});
}

}  // namespace vellumbar
