/*
 * Carries the notch between expanded and collapsed: a transition sets the flag, sends the event
 * and switches which part of the overlay takes the pointer. The switch runs later on the main
 * thread, where it combines the areas kept under a mutex with the page-live mark, which needs no
 * lock because it stays on that thread. When the overlay's page ends or loads again, the mark
 * changes first and a collapse follows.
 */
#include "src/notch_expansion.hpp"

#include <mutex>

#include "platform/log.hpp"
#include "shell/main_thread.hpp"

namespace vellumbar {

FifoLocked<bool> NOTCH_ENLARGED{false};

namespace {

std::mutex overlay_input_mutex;  // guards current_overlay_input
OverlayInput current_overlay_input;
// Read and written on the main thread alone, where the overlay's input is set.
bool overlay_page_live = true;

shell::LogicalRect logical(const WindowRect& area) {
  return {static_cast<double>(area.x), static_cast<double>(area.y), static_cast<double>(area.width),
          static_cast<double>(area.height)};
}

}  // namespace

void set_overlay_input(OverlayInput input) {
  std::lock_guard lock(overlay_input_mutex);
  current_overlay_input = input;
}

// Returns a copy, so both areas come from the same set_overlay_input call and the mutex is not
// held while the window is changed.
OverlayInput overlay_input() {
  std::lock_guard lock(overlay_input_mutex);
  return current_overlay_input;
}

void set_overlay_page_live(bool live) { overlay_page_live = live; }

void expand(bool& enlarged, const NotchOutputs& outputs) {
  enlarged = true;
  outputs.emit_notch_hovered(true);
  outputs.set_clickable(true);
}

void collapse(bool& enlarged, const NotchOutputs& outputs) {
  enlarged = false;
  outputs.emit_notch_hovered(false);
  outputs.set_clickable(false);
}

void hide_notch_under(FifoLocked<bool>& flag, const NotchOutputs& outputs) {
  // The guard lives to the end of the function, so the outputs run while the flag is still locked.
  auto enlarged = flag.lock();
  collapse(*enlarged, outputs);
}

NotchOutputs notch_outputs(shell::App app) {
  return {
      .emit_notch_hovered =
          [app](bool hovered) mutable {
            if (auto sent = app.emit("notch_hovered", hovered); !sent) {
              platform::log_line("Failed to emit event: ", sent.error());
            }
          },
      .set_clickable =
          [app](bool clickable) {
            shell::post_to_main([app, clickable]() mutable {
              auto overlay = app.get_window("main");
              if (!overlay) return;
              // Checked when the task runs, not when it was queued: an expansion queued just
              // before the page ended cannot give the overlay the pointer back.
              if (!overlay_page_live) {
                (void)overlay->set_ignore_cursor_events(true);
                return;
              }
              const OverlayInput input = overlay_input();
              // Without an area the whole window is switched: collapsed ignores cursor events,
              // expanded takes them.
              const std::optional<WindowRect>& area = clickable ? input.expanded : input.collapsed;
              if (area) {
                (void)overlay->set_input_area(logical(*area));
              } else {
                (void)overlay->set_ignore_cursor_events(!clickable);
              }
            });
          },
  };
}

void hide_notch(shell::App& app) {
  hide_notch_under(NOTCH_ENLARGED, notch_outputs(app));
}

shell::Result<void> follow_overlay_page(shell::App& app, shell::Window& overlay) {
  return overlay.on_window_event([app, overlay](shell::WindowEvent event) mutable {
    if (event != shell::WindowEvent::PageEnded && event != shell::WindowEvent::PageLoaded) return;
    const bool live = event == shell::WindowEvent::PageLoaded;
    // The first page's load changes nothing: the overlay started as it should.
    if (live && overlay_page_live) return;
    // Set before hide_notch is spawned, because the switch it queues reads this mark: after a load
    // it applies the collapsed area, after an end it keeps the pointer off.
    set_overlay_page_live(live);
    // Done here at once, since the collapse below may first have to wait for the flag.
    if (!live) (void)overlay.set_ignore_cursor_events(true);
    // The flag's lock may be held for a tracker's cycle: taken off the UI thread.
    shell::spawn([app]() mutable { hide_notch(app); });
  });
}

}  // namespace vellumbar
