#pragma once
// A shell plugin: a named set of page operations ("plugin:<name>|<op>"), each with its
// handler and its place in the plugin's default permission set, and hooks into the
// shell. Plugins are registered with the builder in order and initialised while the
// application is built, before any window exists.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/operations.hpp"

namespace shell {

class App;
struct AppConfig;

// What a plugin reaches while it is initialised.
class PluginContext {
 public:
  virtual ~PluginContext() = default;
  virtual App& app() = 0;
  const AppConfig& config();
  // A page's click on a link that would open a new window ("_blank") goes to `open`
  // with the link's address; `open` answers true when it took it. One plugin may set it.
  virtual Result<void> set_external_link_handler(std::function<bool(const std::string& address)> open) = 0;
};

class Plugin {
 public:
  virtual ~Plugin() = default;
  // "dialog": its page operations are "plugin:dialog|<op>".
  virtual std::string_view name() const = 0;
  // The shell's own plugins name their permissions with the "core:" prefix
  // ("core:window:allow-close"); all others with their bare name ("dialog:default").
  virtual bool is_core() const { return false; }
  // Its page operations, each with its handler and whether "<plugin>:default" grants it.
  // The handlers reach the running application through the call's context, so the
  // list can be read before the application exists (the grants are checked against it).
  virtual std::vector<Operation> operations() const = 0;
  // Checks the plugin's settings and installs its hooks; a failure stops start-up.
  virtual Result<void> initialize(PluginContext& context) {
    (void)context;
    return {};
  }
};

}  // namespace shell
