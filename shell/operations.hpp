#pragma once
// The plugins' page operations ("plugin:<plugin>|<op>") gathered from the plugins that
// declare them, and the permission identifiers that name sets of them:
//   "<prefix>:allow-<op>"  one operation, underscores written as hyphens
//                          ("dialog:allow-ask" → "plugin:dialog|ask")
//   "<prefix>:default"     the plugin's default set
//   "core:default"         the union of the shell's own plugins' default sets
// where <prefix> is "core:<plugin>" for the shell's own plugins (window, event, app, …)
// and the plugin's bare name for the others (dialog, notification, process, …).
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/commands.hpp"
#include "shell/json.hpp"

namespace shell {

class Plugin;

using Reply = std::function<void(Result<Json>)>;
// A plugin operation: called on the main thread with an object of named arguments;
// answers through `reply` exactly once, now or later, from any thread.
using OperationHandler = std::function<void(const Json& args, const CallContext& context, Reply reply)>;

struct Operation {
  std::string name;        // "ask": the page calls "plugin:dialog|ask"
  bool in_default = true;  // part of the plugin's default permission set
  OperationHandler handler;
};

class OperationTable {
 public:
  // The operations of every plugin, in order. Fails when a plugin's name is taken, or
  // one of its operations is listed twice or has no handler.
  static Result<OperationTable> from_plugins(const std::vector<std::unique_ptr<Plugin>>& plugins);

  Result<void> add(const Plugin& plugin);

  // The operation a page calls by its full name, "plugin:window|close".
  const Operation* find(std::string_view full_name) const;
  std::vector<std::string> full_names() const;

  // The operations a permission identifier stands for; fails on an unknown identifier.
  // A plugin without page operations has an empty default set, not an unknown one.
  Result<std::set<std::string>> resolve_permission(std::string_view identifier) const;

 private:
  struct Entry {
    std::string plugin;
    bool core;
    Operation operation;
  };
  std::map<std::string, bool, std::less<>> plugins_;  // name → one of the shell's own
  std::map<std::string, Entry, std::less<>> operations_;  // by full name
};

}  // namespace shell
