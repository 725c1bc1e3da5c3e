#pragma once
// Where C code calls into C++ (GLib sources and signals, the toolkit's callbacks), an
// exception must not unwind through the C frames: that ends in std::terminate. Each
// such entry runs its C++ through guarded(), which logs one line and carries on.
#include <exception>
#include <string_view>
#include <utility>

#include "platform/log.hpp"

namespace shell {

// Runs `fn`; an exception it lets out is logged as "<where> failed: <what>" on standard
// error. Returns false when it threw.
template <class F>
bool guarded(std::string_view where, F&& fn) noexcept {
  try {
    std::forward<F>(fn)();
    return true;
  } catch (const std::exception& error) {
    platform::log_error(where, " failed: ", error.what());
  } catch (...) {
    platform::log_error(where, " failed: an exception of unknown type");
  }
  return false;
}

}  // namespace shell
