#pragma once
// The default sound output's volume and mute, as the desktop's sound server reports them
// (PulseAudio, or PipeWire's PulseAudio server).
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct OutputVolume {
  std::string output;  // the server's name of the default output (sink)
  int percent = 0;     // the channels' average, in percent of the output's normal volume
  bool muted = false;
};

struct VolumeWatchEvents {
  // A connection to the server is made (the first, or one after the server came back):
  // what it reports next is how things are, not a change.
  std::function<void()> connected;
  // The default output's volume as it is now: after a connection, after any change of an
  // output or of the default. May repeat an unchanged reading.
  std::function<void(const OutputVolume&)> reading;
};

// Follows the volume until destroyed, on a thread of its own; the events are called there.
// A server that is absent or goes away is said once on standard error and tried again with
// a back-off; nothing is polled while connected.
class VolumeWatch {
 public:
  virtual ~VolumeWatch() = default;
};

std::unique_ptr<VolumeWatch> watch_output_volume(VolumeWatchEvents events);

}  // namespace platform
