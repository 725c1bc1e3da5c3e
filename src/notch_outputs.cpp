#include "src/notch_outputs.hpp"

#include <iostream>

namespace vellumbar {

NotchOutputs notch_outputs(shell::App& app, std::optional<shell::Window> overlay) {
  return {
      .emit_notch_hovered =
          [app](bool hovered) mutable {
            if (auto sent = app.emit("notch_hovered", hovered); !sent) {
              std::cout << "Failed to emit event: " << sent.error() << std::endl;
            }
          },
      .set_clickable =
          [overlay](bool clickable) {
            if (overlay) (void)overlay->set_ignore_cursor_events(!clickable);
          },
  };
}

}  // namespace vellumbar
