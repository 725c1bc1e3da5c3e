#pragma once
// Which windowing system the program's windows live in, chosen before the toolkit starts.
#include "platform/result.hpp"

namespace platform {

enum class DisplayBackend { X11, Wayland };

// Platform-specific (Linux). Picks the toolkit's backend and must run before it starts:
// - a Wayland compositor that offers the layer shell (wlroots compositors, KDE Plasma): Wayland,
//   where the overlay is a layer surface;
// - a Wayland compositor without it (GNOME's) whose X server (XWayland) is reachable: X11;
// - no Wayland compositor: X11.
// A backend the user named in GDK_BACKEND is kept. Fails, saying what is missing, when the
// compositor has no layer shell and no X server is reachable.
Result<DisplayBackend> choose_display_backend();

// The backend the toolkit runs on. Main thread, once the toolkit has started.
DisplayBackend current_display_backend();

// Whether the desktop shows the program the pointer only while it is over one of the
// program's own windows: on Wayland, and on X11 served by XWayland under a Wayland
// compositor (XDG_SESSION_TYPE=wayland or WAYLAND_DISPLAY set), whose X server learns the
// pointer's place only over X windows. Main thread, once the toolkit has started.
bool pointer_seen_only_over_own_windows();

}  // namespace platform
