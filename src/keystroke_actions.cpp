/*
 * Types Command-Shift shortcuts through a simulator created for each call. Both buttons go through
 * post_command_shift_shortcut, which gathers the first error while it presses and releases, and
 * reports it only after the releases.
 */
#include "src/keystroke_actions.hpp"

#include <vector>

namespace vellumbar {
namespace {

std::unexpected<platform::Error> key_events_failed(const std::string& reason) {
  return platform::fail("Failed to post key events: " + reason);
}

}  // namespace

platform::Result<void> post_command_shift_shortcut(char32_t character, const KeystrokeSimulatorFactory& create) {
  auto simulator = create();
  if (!simulator) return key_events_failed(simulator.error().text);
  platform::KeystrokeSimulator& keys = **simulator;

  // Takes in only modifiers whose press succeeded: if Shift fails, Command alone is released and
  // the character is not clicked.
  std::vector<platform::Modifier> held;
  std::string error;
  for (platform::Modifier modifier : {platform::Modifier::Command, platform::Modifier::Shift}) {
    if (auto pressed = keys.key_down(modifier); !pressed) {
      error = pressed.error().text;
      break;
    }
    held.push_back(modifier);
  }
  if (error.empty()) {
    if (auto clicked = keys.click_character(character); !clicked) error = clicked.error().text;
  }
  // A modifier left down would change every key the user types next.
  for (auto modifier = held.rbegin(); modifier != held.rend(); ++modifier) {
    // A failed release does not end the loop, so the remaining modifier still gets its turn. Its
    // text is kept only if nothing failed earlier, which leaves the first cause in the report.
    if (auto released = keys.key_up(*modifier); !released && error.empty()) error = released.error().text;
  }
  if (!error.empty()) return key_events_failed(error);
  return {};
}

platform::Result<bool> screenshot(const KeystrokeSimulatorFactory& create) {
  if (auto posted = post_command_shift_shortcut(U'#', create); !posted) return platform::fail(posted.error());
  return true;
}

platform::Result<bool> display_tools(const KeystrokeSimulatorFactory& create) {
  if (auto posted = post_command_shift_shortcut(U'%', create); !posted) return platform::fail(posted.error());
  return true;
}

}  // namespace vellumbar
