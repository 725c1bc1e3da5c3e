/*
 * Compares each reading with the last and yields a peek when level or mute differs on the same
 * output; each reading is stored, shown or not.
 */
#include "src/activities/volume_peeks.hpp"

namespace vellumbar {

void VolumePeeks::connected() { last_.reset(); }

std::optional<VolumePeek> VolumePeeks::read(const platform::OutputVolume& reading) {
  const bool changed = last_ && last_->output == reading.output &&
                       (last_->percent != reading.percent || last_->muted != reading.muted);
  last_ = reading;
  if (!changed) return std::nullopt;
  return VolumePeek{.level = static_cast<double>(reading.percent), .muted = reading.muted};
}

}  // namespace vellumbar
