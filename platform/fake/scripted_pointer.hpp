#pragma once
// A pointer that follows a script, for tests of code that polls the pointer.
#include <deque>
#include <mutex>
#include <optional>

#include "platform/pointer.hpp"

namespace platform::fake {

// Each read takes the next scripted position; once the script is used up the last
// position stays. A scripted error is returned once, in its turn.
class ScriptedPointer final : public PointerReader {
 public:
  void then(DevicePoint point);
  void then_fail(std::string error);
  // Reads so far.
  int reads() const;

  Result<DevicePoint> position() override;

 private:
  mutable std::mutex script_mutex_;  // guards everything below
  std::deque<Result<DevicePoint>> script_;
  DevicePoint last_{};
  int reads_ = 0;
};

}  // namespace platform::fake
