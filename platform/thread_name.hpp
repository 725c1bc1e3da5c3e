#pragma once
// Names the calling thread, so tools that list a process's threads (top -H, /proc, a
// debugger, the benchmarks) tell the program's own apart.
#include <string_view>

namespace platform {

// Platform-specific (Linux): the kernel keeps the first 15 bytes.
void name_this_thread(std::string_view name);

}  // namespace platform
