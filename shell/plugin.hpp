#pragma once
// A shell plugin: a named set of page operations ("plugin:<name>|<op>") and hooks
// into the shell, registered with the builder in order and initialised while the
// application is built, before any window exists.
#include <memory>
#include <string_view>

#include "shell/json.hpp"

namespace shell {

struct AppState;

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  // Registers the plugin's operations and hooks; a failure stops start-up.
  virtual Result<void> initialize(AppState& state) = 0;
};

}  // namespace shell
