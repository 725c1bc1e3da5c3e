#pragma once
// The XDG desktop portal (org.freedesktop.portal.Desktop on the session bus): the
// desktop's own screenshot tools and its appearance preference.
#include <functional>

#include "platform/result.hpp"

namespace platform {

// Asks the portal's Screenshot interface for a screenshot: of the whole screen at once
// (`interactive` false) or through the desktop's interactive screenshot and recording
// tool (true). Succeeds once the portal has taken the request; what the user then does
// is the desktop's business. Fails when no portal answers within bus_call_timeout, or
// the portal has no Screenshot interface. Any thread but the UI thread.
Result<void> request_portal_screenshot(bool interactive);

// The desktop's colour-scheme preference (org.freedesktop.appearance color-scheme).
enum class ColourScheme { NoPreference, Dark, Light };

// Follows the preference on a bus thread of its own: `changed` runs there with the
// value read at start (when the portal has one) and after every SettingChanged signal.
// Fails when there is no session bus; a portal that is absent or silent is logged
// once and leaves the desktop's theme in charge.
Result<void> follow_portal_colour_scheme(std::function<void(ColourScheme)> changed);

// Light or dark as the desktop prefers, in every window and web view, live: the portal's
// preference sets GTK's gtk-application-prefer-dark-theme (which WebKit turns into the
// pages' prefers-color-scheme); with no preference or no portal, the GTK theme decides.
// Connects to the bus, so call it off the UI thread; the settings change on the UI thread.
Result<void> follow_desktop_colour_scheme();

}  // namespace platform
