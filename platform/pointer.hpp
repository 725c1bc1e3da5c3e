#pragma once
// The global pointer position, wherever the pointer is on the desktop.
#include <chrono>
#include <cstdint>
#include <memory>
#include <stop_token>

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

  // Blocks until the pointer may have moved since the last position(), `at_most` has
  // passed, or `stop` asks to end, so a caller at rest need not wake to read a pointer
  // that stands still. False only when `at_most` passed with no sign of motion; true when
  // the wait ended early. A reader that cannot tell returns true at once.
  virtual bool wait_for_motion(std::stop_token stop, std::chrono::milliseconds at_most) {
    (void)stop;
    (void)at_most;
    return true;
  }

  // Whether every move is reported to wait_for_motion, so a caller at rest never needs to
  // read again to catch a move that came without a sign.
  virtual bool sees_every_move() const { return false; }
};

// Platform-specific: on Linux/X11 the reader has a display connection of its own, so
// a background thread can use it without touching the GUI toolkit's connection; it
// needs no permission. Its wait_for_motion follows XInput 2's raw motion, which pointing
// devices (XTest's included) report and warps (XWarpPointer) do not, so a warped pointer
// is seen only when `at_most` ends; without XInput 2 it returns true at once. On macOS it
// needs the accessibility trust.
Result<std::unique_ptr<PointerReader>> create_pointer_reader();

// Where a desktop tells a program of the pointer only while it is over the program's own
// windows (Wayland; X11 through XWayland), the pointer as one window sees it: its enter,
// motion and leave events, in device pixels of the whole desktop like the global reader's.
// While the pointer is outside the window's input area, position() answers a point far
// below the window's top, where nothing at the top edge of a screen reaches. Every move
// over the window ends a wait, so sees_every_move() is true. `native_window` is the shell's
// native toplevel (a GtkWindow*); call this on the main thread, then use the reader from one
// other thread. It needs no permission.
Result<std::unique_ptr<PointerReader>> create_window_pointer_reader(void* native_window);

}  // namespace platform
