#include "src/setup_hook.hpp"

namespace vellumbar {

// The notch window set-up, tray and background tasks are added here.
shell::Result<void> setup(shell::App&) { return {}; }

}  // namespace vellumbar
