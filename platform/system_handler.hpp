#pragma once
// Hands an address to the user's default application for it (browser, mail program).
#include <string>

#include "platform/result.hpp"

namespace platform {

// Platform-specific: runs `xdg-open` on Linux and `open` on macOS, through the
// search path, and waits for it to hand the address over.
Result<void> open_with_default_handler(const std::string& address);

}  // namespace platform
