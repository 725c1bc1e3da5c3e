/*
 * Moves the flag, the event and the overlay's clicks together: a transition sets all three,
 * whatever the flag held before.
 */
#include "src/notch_transitions.hpp"

namespace vellumbar {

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
  // Held until the function returns, outputs included.
  auto enlarged = flag.lock();
  collapse(*enlarged, outputs);
}

}  // namespace vellumbar
