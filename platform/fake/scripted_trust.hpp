#pragma once
// An accessibility trust check for tests: answers what the test scripted and
// remembers whether the prompt was asked for.
#include <functional>
#include <memory>

namespace platform::fake {

struct ScriptedTrust {
  bool trusted = false;
  int calls = 0;
  bool last_prompt = false;

  // A check with the signature of platform::is_accessibility_trusted.
  std::function<bool(bool)> check() {
    return [this](bool prompt) {
      ++calls;
      last_prompt = prompt;
      return trusted;
    };
  }
};

}  // namespace platform::fake
