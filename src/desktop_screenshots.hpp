#pragma once
// The actions tab's buttons on a Linux desktop: the desktop's own screenshot tools
// through its portal, and its usual key when no portal answers.
#include <functional>

#include "platform/result.hpp"
#include "src/keystroke_actions.hpp"

namespace vellumbar {

using PortalScreenshot = std::function<platform::Result<void>(bool interactive)>;

// Asks `portal` for a screenshot (`interactive` false: the whole screen; true: the
// desktop's interactive screenshot and recording tool). When it fails, writes one line
// on standard error and clicks Print instead. Answers true, or the key's failure.
platform::Result<bool> portal_screenshot_or_print(bool interactive, const PortalScreenshot& portal,
                                                  const KeystrokeSimulatorFactory& create);

}  // namespace vellumbar
