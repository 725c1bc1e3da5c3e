#pragma once
// Which plugin operations each window may call. A capability grants permission
// identifiers to window labels; each identifier stands for a set of operations:
//   "<plugin>:allow-<op>"  one operation ("dialog:allow-ask" → "plugin:dialog|ask"),
//   "<plugin>:default"     the plugin's default set,
// where <plugin> is "core:<name>" for the shell's own plugins (window, event, app, …)
// and the plain name for the others (dialog, notification, process, shell, updater).
// "core:default" is the union of the core plugins' default sets.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/config.hpp"
#include "shell/json.hpp"

namespace shell {

struct OperationInfo {
  std::string_view name;  // "plugin:window|close"
  bool in_default;        // part of its plugin's default set
};

// Every plugin operation the shell knows, whether or not a plugin is registered for it.
const std::vector<OperationInfo>& known_operations();
bool is_known_operation(std::string_view name);

// The operations a permission identifier stands for; fails on an unknown identifier.
Result<std::set<std::string>> resolve_permission(std::string_view identifier);

class Grants {
 public:
  // Fails when a capability names an unknown permission.
  static Result<Grants> from_capabilities(const std::vector<Capability>& capabilities);

  bool allows(std::string_view window_label, std::string_view operation) const;
  std::set<std::string> allowed(std::string_view window_label) const;

  static std::string refusal(std::string_view operation, std::string_view window_label);

 private:
  std::map<std::string, std::set<std::string>, std::less<>> by_label_;
};

}  // namespace shell
