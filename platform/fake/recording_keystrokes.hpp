#pragma once
// A keystroke simulator for tests: records every event it is asked to post and can be
// told to refuse one of them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/keystrokes.hpp"

namespace platform::fake {

// The events as readable texts: "down Command", "up Shift", "click #".
struct KeystrokeLog {
  std::vector<std::string> events;
  // The text of the event to refuse (it is not recorded), e.g. "click #".
  std::optional<std::string> refuse;
};

class RecordingKeystrokeSimulator final : public KeystrokeSimulator {
 public:
  explicit RecordingKeystrokeSimulator(std::shared_ptr<KeystrokeLog> log) : log_(std::move(log)) {}

  Result<void> key_down(Modifier modifier) override;
  Result<void> key_up(Modifier modifier) override;
  Result<void> click_character(char32_t character) override;
  // Recorded as "click Print".
  Result<void> click_key(NamedKey key) override;

 private:
  Result<void> record(std::string event);
  std::shared_ptr<KeystrokeLog> log_;
};

}  // namespace platform::fake
