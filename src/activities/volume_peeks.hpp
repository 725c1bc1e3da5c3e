#pragma once
// When the default output's volume shows in the notch: only for a change the program saw
// happen. The first reading after a connection to the sound server, and the first of another
// default output, are where the level starts from, not changes: a server that restarts or a
// new default output does not peek.
#include <optional>

#include "platform/volume_watch.hpp"
#include "src/activities/peek_records.hpp"

namespace vellumbar {

class VolumePeeks {
 public:
  // A new connection to the sound server: its first reading is the baseline.
  void connected();
  // The peek this reading calls for, if any.
  std::optional<VolumePeek> read(const platform::OutputVolume& reading);

 private:
  std::optional<platform::OutputVolume> last_;
};

}  // namespace vellumbar
