#pragma once
// A status-area (tray) icon with a menu.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shell {

class App;

struct MenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
};

struct TrayOptions {
  std::vector<uint8_t> icon_png;  // shown as is
  std::vector<MenuItem> menu;     // in display order
  // Platform-specific (Linux): only true; the status-notifier host opens the menu on a
  // left click, so a tray asking for false is refused.
  bool menu_on_left_click = true;
  // Called on the main thread with the chosen item's identifier.
  std::function<void(App&, const std::string& id)> on_menu_event;
};

}  // namespace shell
