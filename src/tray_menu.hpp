#pragma once
// The status-area icon, the program's only permanent control: "Settings" and "Quit".
#include <string>
#include <string_view>
#include <vector>

#include "shell/app.hpp"

namespace vellumbar {

// In display order.
std::vector<shell::MenuItem> tray_menu_items();

// "quit" ends the process at once with status 0; "settings" opens or focuses the
// settings window; anything else is only reported on standard output.
void handle_tray_menu_event(shell::App& app, const std::string& id);

// The line printed for an item nobody handles: menu item MenuId("<id>") not handled,
// the identifier quoted and escaped as a debug view of a text shows it.
std::string unhandled_menu_item_line(std::string_view id);

// Creates the icon from the default window icon, with the menu and its handler.
shell::Result<void> build_tray(shell::App& app);

}  // namespace vellumbar
