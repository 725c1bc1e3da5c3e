#pragma once
// The end of the session bus, said before the process ends.
#include <functional>
#include <string>

namespace platform {

// Calls `lost` once, in the main context, when the session bus's shared connection closes (the
// bus ended or dropped us), instead of GDBus ending the process by SIGTERM without a word. The
// connection is fetched without blocking; without a session bus there is nothing to watch and
// `lost` is never called (what needs the bus says so itself).
void watch_session_bus(std::function<void(const std::string& reason)> lost);

}  // namespace platform
