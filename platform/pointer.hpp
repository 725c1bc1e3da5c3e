#pragma once
// The global pointer position, wherever the pointer is on the desktop.
#include <cstdint>
#include <memory>

#include "platform/result.hpp"

namespace platform {

// Device pixels, origin at the top-left corner of the main display, y growing downwards.
struct DevicePoint {
  int32_t x = 0;
  int32_t y = 0;
};

// Used from one thread at a time.
class PointerReader {
 public:
  virtual ~PointerReader() = default;
  virtual Result<DevicePoint> position() = 0;
};

// Platform-specific: on Linux/X11 the reader has a display connection of its own, so
// a background thread can use it without touching the GUI toolkit's connection; it
// needs no permission. On macOS it needs the accessibility trust.
Result<std::unique_ptr<PointerReader>> create_pointer_reader();

}  // namespace platform
