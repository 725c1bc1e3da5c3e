#pragma once
// The notch's expansion: whether it is expanded, what expanding and collapsing change in
// the running program (the "notch_hovered" event to every page, and whether the overlay
// takes clicks), and `hide_notch`. Only the hover tracker and the `hide_notch` command
// touch it; the tracker holds the flag from its decision through its pause, so a waiting
// `hide_notch` goes next.
#include <functional>
#include <optional>

#include "shell/app.hpp"
#include "src/fifo_mutex.hpp"
#include "src/hover_zones.hpp"

namespace vellumbar {

// Whether the notch is expanded. Starts false.
extern FifoLocked<bool> NOTCH_ENLARGED;

// Which part of the overlay takes the pointer in each state. Where the program can read the
// pointer anywhere (X11 on its own), the collapsed overlay takes none of it, so every click
// reaches the windows below, and the expanded one all of it. Where the desktop shows the
// program the pointer only over its own windows (Wayland, XWayland), the collapsed overlay
// has to take the notch's zone, or the tracker would never hear the pointer arrive, and the
// expanded one takes the panel's zone.
struct OverlayInput {
  std::optional<WindowRect> collapsed;  // nothing: none of the window
  std::optional<WindowRect> expanded;   // nothing: all of it
};

// The areas in force for the running program, set once the tracker knows the zones' sizes.
// Until then the collapsed overlay takes nothing. Any thread.
void set_overlay_input(OverlayInput input);
OverlayInput overlay_input();

// Whether a live page draws the overlay. While none does (its web process ended and the page
// is loading again, or was given up), the overlay takes no pointer at all, whatever the
// notch's state, so nothing on screen that no page answers for can catch a click. True at start.
void set_overlay_page_live(bool live);

// What a transition changes outside the flag.
struct NotchOutputs {
  std::function<void(bool hovered)> emit_notch_hovered;
  // Failures are ignored: the next transition sets it again.
  std::function<void(bool clickable)> set_clickable;
};

// Transitions; callers hold the flag's lock.
void expand(bool& enlarged, const NotchOutputs& outputs);
void collapse(bool& enlarged, const NotchOutputs& outputs);

// Waits for the flag (at most the rest of a tracker cycle) and collapses, even when
// already collapsed, so every page hears "notch_hovered" false.
void hide_notch_under(FifoLocked<bool>& flag, const NotchOutputs& outputs);

// The running program's outputs. Both changes are queued for the main thread in this
// order and nothing waits for them, so the tracker and `hide_notch` never block on the
// user interface while they hold NOTCH_ENLARGED; a reply queued afterwards still reaches
// the page after them. A failed emission is reported on standard output and otherwise
// ignored; a failed switch of click-through, or a missing "main" window, is ignored.
// The overlay takes the pointer by overlay_input().
NotchOutputs notch_outputs(shell::App app);

// Collapses the notch: every window hears "notch_hovered" false, even when the notch
// was already collapsed. Runs on a background worker; never fails.
void hide_notch(shell::App& app);

// Follows the overlay's page: when its web process ends, the overlay takes no pointer and the
// notch collapses; once a page has loaded again, the notch starts collapsed, taking the
// pointer as the collapsed overlay does. Main thread.
shell::Result<void> follow_overlay_page(shell::App& app, shell::Window& overlay);

}  // namespace vellumbar
