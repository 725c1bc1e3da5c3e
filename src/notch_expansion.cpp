#include "src/notch_expansion.hpp"

#include "platform/log.hpp"
#include "shell/main_thread.hpp"

namespace vellumbar {

FifoLocked<bool> NOTCH_ENLARGED{false};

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
              if (auto overlay = app.get_window("main")) {
                (void)overlay->set_ignore_cursor_events(!clickable);
              }
            });
          },
  };
}

void hide_notch(shell::App& app) {
  hide_notch_under(NOTCH_ENLARGED, notch_outputs(app));
}

}  // namespace vellumbar
