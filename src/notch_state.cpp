// TEMPORARY until the hover tracker lands: replace with the version that takes the
// NOTCH_ENLARGED lock and makes the window click-through again. Collapses nothing.
#include "src/notch_state.hpp"

#include <iostream>

namespace vellumbar {

void hide_notch(shell::App& app) {
  if (auto sent = app.emit("notch_hovered", false); !sent) {
    std::cout << "Failed to emit event: " << sent.error() << std::endl;
  }
}

}  // namespace vellumbar
