#include "shell/grants.hpp"

#include <algorithm>

namespace shell {
namespace {

// The shell's own plugins carry the "core:" prefix in permission identifiers.
constexpr std::string_view core_plugins[] = {"app", "event", "window", "webview", "path",
                                             "image", "resources", "menu", "tray"};

bool is_core_plugin(std::string_view plugin) {
  return std::ranges::find(core_plugins, plugin) != std::end(core_plugins);
}

std::string_view plugin_of(std::string_view operation) {  // "plugin:window|close" → "window"
  auto body = operation.substr(std::string_view("plugin:").size());
  return body.substr(0, body.find('|'));
}

std::string_view op_of(std::string_view operation) {  // "plugin:window|close" → "close"
  return operation.substr(operation.find('|') + 1);
}

std::string permission_prefix(std::string_view plugin) {
  return is_core_plugin(plugin) ? "core:" + std::string(plugin) : std::string(plugin);
}

std::string allow_identifier(std::string_view operation) {
  std::string op(op_of(operation));
  std::ranges::replace(op, '_', '-');
  return permission_prefix(plugin_of(operation)) + ":allow-" + op;
}

}  // namespace

const std::vector<OperationInfo>& known_operations() {
  static const std::vector<OperationInfo> operations = {
      // application identity
      {"plugin:app|name", true},
      {"plugin:app|version", true},
      {"plugin:app|identifier", true},
      // events between pages and the core
      {"plugin:event|listen", true},
      {"plugin:event|unlisten", true},
      {"plugin:event|emit", true},
      {"plugin:event|emit_to", true},
      // read-only window queries
      {"plugin:window|inner_size", true},
      {"plugin:window|outer_size", true},
      {"plugin:window|inner_position", true},
      {"plugin:window|outer_position", true},
      {"plugin:window|scale_factor", true},
      {"plugin:window|current_monitor", true},
      {"plugin:window|primary_monitor", true},
      {"plugin:window|available_monitors", true},
      {"plugin:window|title", true},
      {"plugin:window|theme", true},
      {"plugin:window|is_visible", true},
      {"plugin:window|is_focused", true},
      {"plugin:window|is_decorated", true},
      {"plugin:window|is_resizable", true},
      {"plugin:window|is_maximized", true},
      {"plugin:window|is_minimized", true},
      {"plugin:window|is_fullscreen", true},
      // window changes, each granted on its own
      {"plugin:window|close", false},
      {"plugin:window|set_focus", false},
      {"plugin:window|set_ignore_cursor_events", false},
      {"plugin:window|set_position", false},
      {"plugin:window|set_size", false},
      {"plugin:window|start_dragging", false},
      {"plugin:window|set_title", false},
      // dialogs
      {"plugin:dialog|ask", true},
      {"plugin:dialog|confirm", true},
      {"plugin:dialog|message", true},
      {"plugin:dialog|open", true},
      {"plugin:dialog|save", true},
      // desktop notifications
      {"plugin:notification|is_permission_granted", true},
      {"plugin:notification|request_permission", true},
      {"plugin:notification|notify", true},
      // process control
      {"plugin:process|exit", true},
      {"plugin:process|restart", true},
      // link opening
      {"plugin:shell|open", true},
      // updates
      {"plugin:updater|check", true},
      {"plugin:updater|download", true},
      {"plugin:updater|install", true},
      {"plugin:updater|download_and_install", true},
  };
  return operations;
}

bool is_known_operation(std::string_view name) {
  return std::ranges::any_of(known_operations(), [&](const auto& op) { return op.name == name; });
}

Result<std::set<std::string>> resolve_permission(std::string_view identifier) {
  std::set<std::string> operations;
  bool known = false;
  for (const auto& op : known_operations()) {
    auto prefix = permission_prefix(plugin_of(op.name));
    bool in_core_default = is_core_plugin(plugin_of(op.name)) && identifier == "core:default";
    if (identifier == allow_identifier(op.name) || (op.in_default && (identifier == prefix + ":default" || in_core_default)))
      operations.emplace(op.name);
    if (identifier == prefix + ":default") known = true;
  }
  // Default sets of core plugins the shell offers no page operation for are empty, not unknown.
  for (auto plugin : core_plugins)
    if (identifier == "core:" + std::string(plugin) + ":default") known = true;
  if (identifier == "core:default") known = true;
  if (operations.empty() && !known) return fail("unknown permission \"" + std::string(identifier) + "\"");
  return operations;
}

Result<Grants> Grants::from_capabilities(const std::vector<Capability>& capabilities) {
  Grants grants;
  for (const auto& capability : capabilities) {
    for (const auto& permission : capability.permissions) {
      auto operations = resolve_permission(permission);
      if (!operations) return fail(platform::with_context("capability " + capability.identifier + ": ", operations.error()));
      for (const auto& label : capability.windows) grants.by_label_[label].insert(operations->begin(), operations->end());
    }
  }
  return grants;
}

bool Grants::allows(std::string_view window_label, std::string_view operation) const {
  auto found = by_label_.find(window_label);
  return found != by_label_.end() && found->second.contains(std::string(operation));
}

std::set<std::string> Grants::allowed(std::string_view window_label) const {
  auto found = by_label_.find(window_label);
  return found == by_label_.end() ? std::set<std::string>{} : found->second;
}

std::string Grants::refusal(std::string_view operation, std::string_view window_label) {
  return std::string(operation) + " not allowed on window \"" + std::string(window_label) + "\"";
}

}  // namespace shell
