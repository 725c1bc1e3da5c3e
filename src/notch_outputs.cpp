/*
 * Builds the two callbacks that a transition calls. Each keeps its own copy of the app, so they do
 * not depend on the caller's.
 */
#include "src/notch_outputs.hpp"

#include "platform/log.hpp"
#include "shell/main_thread.hpp"

namespace vellumbar {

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
              // Looked up when the task runs, as the window may be missing by then.
              if (auto overlay = app.get_window("main")) {
                (void)overlay->set_ignore_cursor_events(!clickable);
              }
            });
          },
  };
}

}  // namespace vellumbar
