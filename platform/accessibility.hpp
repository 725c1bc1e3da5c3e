#pragma once
// The system's accessibility trust for this process (reading the global pointer,
// posting synthetic input).

namespace platform {

// True when the process is trusted. With `prompt`, an untrusted process also makes
// the system show its own prompt; the call never waits for the user.
// Platform-specific: on Linux/X11 reading the pointer needs no permission, so the
// answer is always true.
bool is_accessibility_trusted(bool prompt);

}  // namespace platform
