/*
 * Collapses the running program's notch by joining the shared flag with the real outputs.
 */
#include "src/notch_state.hpp"

#include "src/notch_enlarged.hpp"
#include "src/notch_outputs.hpp"
#include "src/notch_transitions.hpp"

namespace vellumbar {

void hide_notch(shell::App& app) {
  hide_notch_under(NOTCH_ENLARGED, notch_outputs(app));
}

}  // namespace vellumbar
