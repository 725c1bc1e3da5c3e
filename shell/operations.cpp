/*
 * Gathers the plugins' operations into one table keyed by full name, then answers two questions
 * from it: which operation a page's call names, and which operations a permission identifier
 * grants. Plugins go in one at a time, and one that fails a check leaves the table as it was.
 * Names are checked on the way in, so a full name splits at its "|" in just one way.
 */
#include "shell/operations.hpp"

#include <algorithm>

#include "shell/plugin.hpp"

namespace shell {
namespace {

constexpr std::string_view operation_prefix = "plugin:";

std::string full_name(std::string_view plugin, std::string_view op) {
  return std::string(operation_prefix) + std::string(plugin) + "|" + std::string(op);
}

std::string permission_prefix(std::string_view plugin, bool core) {
  return core ? "core:" + std::string(plugin) : std::string(plugin);
}

// "set_ignore_cursor_events" → "set-ignore-cursor-events"
std::string hyphenated(std::string_view op) {
  std::string text(op);
  std::ranges::replace(text, '_', '-');
  return text;
}

}  // namespace

Result<OperationTable> OperationTable::from_plugins(const std::vector<std::unique_ptr<Plugin>>& plugins) {
  OperationTable table;
  for (const auto& plugin : plugins) {
    // The first plugin that fails ends the build, and the table filled so far is dropped.
    if (auto added = table.add(*plugin); !added) return fail(added.error());
  }
  return table;
}

Result<void> OperationTable::add(const Plugin& plugin) {
  const std::string name(plugin.name());
  // A ":" would let a plugin named "core:window" share the permission prefix of the shell's own
  // "window".
  if (name.empty() || name.find_first_of("|: ") != std::string::npos)
    return fail("plugin name \"" + name + "\" must be a plain word");
  if (plugins_.contains(name)) return fail("plugin " + name + " is registered twice");
  // Collected aside, so a bad operation further down the list returns before either member map has
  // changed.
  std::map<std::string, Entry, std::less<>> added;
  for (auto& operation : plugin.operations()) {
    const std::string full = full_name(name, operation.name);
    if (operation.name.empty() || operation.name.find('|') != std::string::npos)
      return fail("plugin " + name + ": operation name \"" + operation.name + "\" must be a plain word");
    if (!operation.handler) return fail("operation " + full + " has no handler");
    if (added.contains(full)) return fail("operation " + full + " is listed twice");
    added.emplace(full, Entry{name, plugin.is_core(), std::move(operation)});
  }
  plugins_.emplace(name, plugin.is_core());
  // Merge leaves behind keys that already exist; none can here, since the plugin's name is new and
  // no part holds a "|".
  operations_.merge(added);
  return {};
}

const Operation* OperationTable::find(std::string_view name) const {
  auto found = operations_.find(name);
  // Points into the map's node, so adding more plugins does not invalidate it.
  return found == operations_.end() ? nullptr : &found->second.operation;
}

std::vector<std::string> OperationTable::full_names() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : operations_) names.push_back(name);
  return names;
}

Result<std::set<std::string>> OperationTable::resolve_permission(std::string_view identifier) const {
  std::set<std::string> operations;
  bool known = identifier == "core:default";
  for (const auto& [plugin, core] : plugins_) {
    if (identifier == permission_prefix(plugin, core) + ":default") known = true;
  }
  for (const auto& [name, entry] : operations_) {
    const std::string prefix = permission_prefix(entry.plugin, entry.core);
    // An operation with `in_default` false is still granted by its own "allow-" identifier.
    const bool whole_default = entry.operation.in_default &&
                               (identifier == prefix + ":default" || (entry.core && identifier == "core:default"));
    if (whole_default || identifier == prefix + ":allow-" + hyphenated(entry.operation.name)) {
      operations.insert(name);
      known = true;
    }
  }
  if (!known) return fail("unknown permission \"" + std::string(identifier) + "\"");
  return operations;
}

}  // namespace shell
