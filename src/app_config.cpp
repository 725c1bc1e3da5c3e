#include "src/app_config.hpp"

#include <string>

namespace vellumbar {

shell::AppConfig app_config() {
  shell::AppConfig config;
  config.product_name = "vellumbar";
  config.version = std::string(program_version());
  config.identifier = "com.vellumbar.dev";
  config.frontend_entry = "index.html";
  config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                         "icons/icon.ico"};
  auto icon = default_window_icon_png();
  config.window_icon_png.assign(icon.begin(), icon.end());

  shell::WindowOptions main;
  main.label = "main";
  main.route = "index.html";
  main.title = "vellumbar";
  main.size = {800, 600};
  main.transparent = true;
  main.decorations = false;
  main.resizable = false;
  main.maximizable = false;
  main.minimizable = true;
  main.closable = true;
  main.visible = true;
  main.focused = true;
  main.skip_taskbar = true;
  main.accept_first_mouse = true;
  main.always_on_top = false;
  main.shadow = true;
  main.fullscreen = false;
  main.maximized = false;
  main.center = false;
  config.windows = {main};

  // Settings chosen when the program is built (CMake cache), never secrets in code;
  // with no endpoint, updates are not offered.
  if (!update_endpoint().empty()) config.updater.endpoints = {std::string(update_endpoint())};
  config.updater.pubkey = update_pubkey();
  config.updater.dialog = true;

  // The program's own names for its pages and the bridge; the page's bridge client
  // uses the same.
  config.pages = {.scheme = "vellumbar",
                  .call_event = "vellumbar:call",
                  .reply_event = "vellumbar:reply",
                  .delivery_event = "vellumbar:event",
                  .message_handler = "vellumbar",
                  .script_world = "vellumbar-bridge",
                  // No remote images: every cover, local or on the web, reaches the pages
                  // as a data: address that the core has bounded and scaled.
                  .image_sources = {}};

  config.capabilities = {{
      .identifier = "default",
      .windows = {"main", "settings", "setup"},
      .permissions = {"core:default", "core:window:allow-close", "core:window:allow-set-focus",
                      "core:window:allow-set-ignore-cursor-events", "core:window:allow-set-position",
                      "core:window:allow-set-size", "core:window:allow-start-dragging", "dialog:default",
                      "notification:default", "process:default", "shell:allow-open", "updater:default"},
  }};
  return config;
}

}  // namespace vellumbar
