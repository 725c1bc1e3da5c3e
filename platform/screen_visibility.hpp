#pragma once
// Whether anybody can see the screen. It is unseen while the session is locked or the screen
// is blanked, as any of these says:
//  - the session's screen saver on the session bus (org.freedesktop.ScreenSaver, which KDE,
//    Xfce, Cinnamon and MATE serve, and GNOME's org.gnome.ScreenSaver): ActiveChanged;
//  - logind's session on the system bus: LockedHint, which lockers such as light-locker and
//    GNOME's set;
//  - the X server's own screen saver (its blanking, `xset s`), by the MIT-SCREEN-SAVER
//    extension's notify events.
// All three are events; nothing is polled. Platform-specific: the X server has no event for a
// DPMS power-down, and Wayland offers none that a client can read, so a screen the monitor
// switched off while unlocked and not blanked reads as seen.
#include <bitset>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/result.hpp"

namespace platform {

enum class ScreenSource { ScreenSaver, GnomeScreenSaver, SessionLock, ServerBlanking };
inline constexpr std::size_t screen_source_count = 4;

// The sources combined: unseen while any says so. Any thread.
class ScreenUnseen {
 public:
  // The combined state when this report changed it, else nothing.
  std::optional<bool> report(ScreenSource source, bool unseen);

 private:
  std::mutex mutex_;  // guards sources_
  std::bitset<screen_source_count> sources_;
};

// Follows the bus sources, each bus on a thread of its own; `report` runs there with each
// source's state: once when it answers at the start, then with each signal. A bus that is not
// there is skipped; a source not on its bus simply never reports. Fails only when neither bus
// can be reached. Call it off the UI thread: it connects to the buses.
Result<void> follow_screen_sources_on_buses(std::function<void(ScreenSource, bool unseen)> report);

// The X server's blanking, by its notify events on the UI thread; `blanked` runs there. On
// another display backend, or without the extension: not supported. UI thread only.
Result<void> follow_server_blanking(std::function<void(bool blanked)> blanked);

}  // namespace platform
