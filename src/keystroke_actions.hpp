#pragma once
// The actions tab's buttons: the system's screenshot shortcuts, typed as synthetic keys.
#include <functional>
#include <memory>

#include "platform/keystrokes.hpp"
#include "platform/result.hpp"

namespace vellumbar {

using KeystrokeSimulatorFactory = std::function<platform::Result<std::unique_ptr<platform::KeystrokeSimulator>>()>;

// Command down, Shift down, the key typing `character`, Shift up, Command up. Whatever
// fails, every key pressed is released again (in reverse order) before the error
// "Failed to post key events: <reason>" is returned.
platform::Result<void> post_command_shift_shortcut(char32_t character, const KeystrokeSimulatorFactory& create);

// Command-Shift-3 on the US layout: a screenshot of the whole screen. Answers true.
platform::Result<bool> screenshot(const KeystrokeSimulatorFactory& create = platform::create_keystroke_simulator);
// Command-Shift-5 on the US layout: the screenshot and recording tools. Answers true.
platform::Result<bool> display_tools(const KeystrokeSimulatorFactory& create = platform::create_keystroke_simulator);

}  // namespace vellumbar
