/*
 * Turns the declared capabilities into two lookup tables, then answers permission questions from
 * them. One table maps a window label to its operations, the other a caller and target pair.
 * Acting on another window needs an entry in both, and whatever has no entry is refused.
 */
#include "shell/grants.hpp"

namespace shell {

// Permissions add up across capabilities, and duplicates merge in the sets. One permission that
// cannot be resolved fails the whole build, so no partial grants are returned.
Result<Grants> Grants::from_capabilities(const std::vector<Capability>& capabilities,
                                         const OperationTable& operations) {
  Grants grants;
  for (const auto& capability : capabilities) {
    for (const auto& permission : capability.permissions) {
      auto granted = operations.resolve_permission(permission);
      if (!granted) return fail(platform::with_context("capability " + capability.identifier + ": ", granted.error()));
      for (const auto& label : capability.windows) {
        grants.by_label_[label].insert(granted->begin(), granted->end());
        // Pairs get only this capability's permissions: if one capability grants closing to "a"
        // and another grants reading titles to "a" and names "b", then "a" may read b's title but
        // not close it.
        for (const auto& other : capability.other_windows)
          grants.on_others_[{label, other}].insert(granted->begin(), granted->end());
      }
    }
  }
  return grants;
}

bool Grants::allows(std::string_view window_label, std::string_view operation) const {
  auto found = by_label_.find(window_label);
  return found != by_label_.end() && found->second.contains(std::string(operation));
}

bool Grants::allows_on(std::string_view window_label, std::string_view operation, std::string_view target) const {
  if (!allows(window_label, operation)) return false;
  if (target == window_label) return true;
  auto found = on_others_.find(std::pair<std::string, std::string>(window_label, target));
  return found != on_others_.end() && found->second.contains(std::string(operation));
}

std::set<std::string> Grants::allowed(std::string_view window_label) const {
  auto found = by_label_.find(window_label);
  return found == by_label_.end() ? std::set<std::string>{} : found->second;
}

std::string Grants::refusal(std::string_view operation, std::string_view window_label) {
  return std::string(operation) + " not allowed on window \"" + std::string(window_label) + "\"";
}

std::string Grants::refusal_on(std::string_view window_label, std::string_view target) {
  return "window \"" + std::string(window_label) + "\" may not act on window \"" + std::string(target) +
         "\": a window acts on itself unless a grant names the other window";
}

}  // namespace shell
