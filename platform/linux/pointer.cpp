#include "platform/pointer.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace platform {

namespace {

// Selects raw motion of every pointer on the root window: false when the server has no
// XInput 2.
bool follow_raw_motion(Display* display) {
  int opcode = 0, event = 0, error = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return false;
  int major = 2, minor = 0;
  if (XIQueryVersion(display, &major, &minor) != Success) return false;
  unsigned char bits[XIMaskLen(XI_RawMotion)] = {};
  XISetMask(bits, XI_RawMotion);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  if (XISelectEvents(display, DefaultRootWindow(display), &mask, 1) != Success) return false;
  XFlush(display);
  return true;
}

class X11PointerReader final : public PointerReader {
 public:
  explicit X11PointerReader(Display* display)
      : display_(display), stop_fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    follows_motion_ = stop_fd_ >= 0 && follow_raw_motion(display_);
  }
  ~X11PointerReader() override {
    XCloseDisplay(display_);
    if (stop_fd_ >= 0) close(stop_fd_);
  }
  X11PointerReader(const X11PointerReader&) = delete;
  X11PointerReader& operator=(const X11PointerReader&) = delete;

  Result<DevicePoint> position() override {
    Window root_return = 0, child_return = 0;
    int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
    unsigned int buttons = 0;
    // False only means the pointer is on another screen's root; root_x/root_y are
    // then relative to that root, which is still the pointer's place on the desktop.
    XQueryPointer(display_, DefaultRootWindow(display_), &root_return, &child_return, &root_x,
                  &root_y, &window_x, &window_y, &buttons);
    if (root_return == 0) return fail("the X server did not report the pointer position");
    return DevicePoint{root_x, root_y};
  }

  bool wait_for_motion(std::stop_token stop, std::chrono::milliseconds at_most) override {
    if (!follows_motion_) return true;
    // Motion already reported (while the caller paused, or read with the last position)
    // ends the wait at once; the events say only that the pointer moved, so they are dropped.
    if (drop_pending_events()) return true;
    std::stop_callback wake(stop, [this] {
      const uint64_t one = 1;
      (void)!write(stop_fd_, &one, sizeof one);
    });
    if (stop.stop_requested()) return true;
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    const int ready = poll(fds, 2, static_cast<int>(at_most.count()));
    // Anything but the time running out (an event, the stop, an interrupted poll) may
    // have come with motion.
    const bool moved = drop_pending_events();
    return moved || ready != 0;
  }

 private:
  bool drop_pending_events() {
    bool any = false;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      any = true;
    }
    return any;
  }

  Display* display_;
  int stop_fd_;
  bool follows_motion_ = false;
};

}  // namespace

Result<std::unique_ptr<PointerReader>> create_pointer_reader() {
  // A connection of its own, read only by the reader's thread (stop() wakes it through the
  // eventfd, not through Xlib): GTK's connection and the keystroke poster's are others, so no
  // connection is ever shared between threads and Xlib needs no XInitThreads.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return fail("cannot open the X display " + std::string(XDisplayName(nullptr)));
  return std::make_unique<X11PointerReader>(display);
}

}  // namespace platform
