#pragma once
// Which plugin operations each window may call. A capability grants permission
// identifiers (see shell/operations.hpp) to window labels.
#include <map>
#include <utility>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/config.hpp"
#include "shell/json.hpp"
#include "shell/operations.hpp"

namespace shell {

class Grants {
 public:
  // Fails when a capability names a permission no registered plugin offers.
  static Result<Grants> from_capabilities(const std::vector<Capability>& capabilities,
                                          const OperationTable& operations);

  bool allows(std::string_view window_label, std::string_view operation) const;
  // Whether the page of `window_label` may run `operation` on the window `target`: its own
  // window when the operation is granted, another only when a capability that grants the
  // operation also names that window.
  bool allows_on(std::string_view window_label, std::string_view operation, std::string_view target) const;
  std::set<std::string> allowed(std::string_view window_label) const;

  static std::string refusal(std::string_view operation, std::string_view window_label);
  static std::string refusal_on(std::string_view window_label, std::string_view target);

 private:
  std::map<std::string, std::set<std::string>, std::less<>> by_label_;
  // (caller, target) → the operations the caller may run on that other window
  std::map<std::pair<std::string, std::string>, std::set<std::string>, std::less<>> on_others_;
};

}  // namespace shell
