/*
 * Gets a screenshot by one of two routes: the portal is asked first, and a keystroke simulator is
 * created only after that has failed. An error therefore comes back only when both the portal and
 * the key failed.
 */
#include "src/desktop_screenshots.hpp"

#include "platform/log.hpp"

namespace vellumbar {

platform::Result<bool> portal_screenshot_or_print(bool interactive, const PortalScreenshot& portal,
                                                  const KeystrokeSimulatorFactory& create) {
  auto requested = portal(interactive);
  if (requested) return true;
  platform::log_error("No screenshot portal answered (", requested.error(), "); pressing Print instead");
  auto simulator = create();
  if (!simulator) return platform::fail("Failed to post key events: " + simulator.error().text);
  if (auto clicked = (*simulator)->click_key(platform::NamedKey::Print); !clicked) {
    return platform::fail("Failed to post key events: " + clicked.error().text);
  }
  return true;
}

}  // namespace vellumbar
