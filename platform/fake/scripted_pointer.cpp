/*
 * Queues positions and errors under one mutex, so a test can extend the script while another
 * thread polls.
 */
#include "platform/fake/scripted_pointer.hpp"

namespace platform::fake {

void ScriptedPointer::then(DevicePoint point) {
  std::lock_guard guard(script_mutex_);
  script_.push_back(point);
}

void ScriptedPointer::then_fail(std::string error) {
  std::lock_guard guard(script_mutex_);
  script_.push_back(fail(std::move(error)));
}

int ScriptedPointer::reads() const {
  std::lock_guard guard(script_mutex_);
  return reads_;
}

Result<DevicePoint> ScriptedPointer::position() {
  std::lock_guard guard(script_mutex_);
  ++reads_;
  if (script_.empty()) return last_;
  Result<DevicePoint> next = std::move(script_.front());
  script_.pop_front();
  // An error leaves last_ alone, so reads past the script's end repeat the last good position.
  if (next) last_ = *next;
  return next;
}

}  // namespace platform::fake
