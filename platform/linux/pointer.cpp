#include "platform/pointer.hpp"

#include <X11/Xlib.h>

#include <string>

namespace platform {

namespace {

class X11PointerReader final : public PointerReader {
 public:
  explicit X11PointerReader(Display* display) : display_(display) {}
  ~X11PointerReader() override { XCloseDisplay(display_); }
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

 private:
  Display* display_;
};

}  // namespace

Result<std::unique_ptr<PointerReader>> create_pointer_reader() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return fail("cannot open the X display " + std::string(XDisplayName(nullptr)));
  return std::make_unique<X11PointerReader>(display);
}

}  // namespace platform
