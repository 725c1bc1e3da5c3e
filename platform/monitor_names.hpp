#pragma once
// The name a desktop gives a monitor's connector ("eDP-1", "HDMI-A-1"), by which a user
// recognises it and a laptop's built-in panel (eDP) is told from an external one.
#include <string>

namespace platform {

// Platform-specific (Linux): `gdk_monitor` is a GdkMonitor*. On X11 its RandR output's name;
// on Wayland the compositor's output name (xdg-output), asked once per monitor; empty when the
// compositor does not say. Main thread only.
std::string monitor_connector(void* gdk_monitor);

}  // namespace platform
