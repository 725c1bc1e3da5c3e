#pragma once
// Synthetic key events posted to the system's event stream.
#include <memory>

#include "platform/result.hpp"

namespace platform {

enum class Modifier { Command, Shift };
// Keys that type no character.
enum class NamedKey { Print };

class KeystrokeSimulator {
 public:
  virtual ~KeystrokeSimulator() = default;
  virtual Result<void> key_down(Modifier modifier) = 0;
  virtual Result<void> key_up(Modifier modifier) = 0;
  // Down and up of the key that types `character` in the current keyboard layout
  // (the unshifted or the shifted symbol of that key).
  virtual Result<void> click_character(char32_t character) = 0;
  // Down and up of `key`.
  virtual Result<void> click_key(NamedKey key) = 0;
};

// Platform-specific: on Linux/X11 this uses XTest, and Command is the Super key.
Result<std::unique_ptr<KeystrokeSimulator>> create_keystroke_simulator();

}  // namespace platform
