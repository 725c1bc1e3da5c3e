#pragma once
// What the program does when its display goes away under it (the X server ended, the
// connection broke): the toolkit cannot go on, so the process ends, but it says so first.
#include <functional>
#include <string>

namespace platform {

// Calls `lost` once with the reason when the connection to the toolkit's display breaks;
// `lost` ends the process (should it return, the process ends with status 1). Call once,
// after the toolkit has opened its display.
// Platform-specific: on X11 from Xlib's I/O error, on whichever thread met it (the pointer
// reader's own connection may be first), since GTK 3 ends the process there without emitting
// the display's "closed"; on the main thread from "closed" when the display is closed
// otherwise. On Wayland GTK 3 itself ends the process when the compositor goes, before any
// handler can run.
void on_display_lost(std::function<void(const std::string& reason)> lost);

}  // namespace platform
