// The X11 pointer reader's wait for motion on a private X server: a device's motion (XTest's
// relative motion, as a mouse makes) ends it, a still pointer and a warp let it run to its
// time bound, and a stop ends it at once.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stop_token>
#include <thread>

#include "platform/pointer.hpp"

// After gtest: Xlib's macros (None, Bool, …) clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A second client, as the user's mouse: XTest moves the pointer the way a device does.
class Mouse {
 public:
  Mouse() : display_(XOpenDisplay(nullptr)) {}
  ~Mouse() {
    if (display_) XCloseDisplay(display_);
  }
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;
  bool open() const { return display_ != nullptr; }
  void nudge(int dx) {
    XTestFakeRelativeMotionEvent(display_, dx, 0, CurrentTime);
    XSync(display_, False);
  }
  void warp(int x, int y) {
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
    XSync(display_, False);
  }

 private:
  Display* display_;
};

class PointerMotion : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mouse_.open()) << "no X display";
    auto reader = platform::create_pointer_reader();
    ASSERT_TRUE(reader.has_value()) << reader.error().text;
    reader_ = std::move(*reader);
    mouse_.warp(500, 500);
    ASSERT_TRUE(reader_->position().has_value());
  }

  // Runs the wait on its own thread; its future is ready, with what the wait answered
  // (whether it ended early), when the wait returned.
  std::future<bool> wait_async(std::chrono::milliseconds at_most) {
    return std::async(std::launch::async,
                      [this, at_most] { return reader_->wait_for_motion(stop_.get_token(), at_most); });
  }

  Mouse mouse_;
  std::unique_ptr<platform::PointerReader> reader_;
  std::stop_source stop_;
};

TEST_F(PointerMotion, ADevicesMotionEndsTheWait) {
  auto waited = wait_async(std::chrono::minutes(10));
  // Motion before the wait starts counts as well, so this needs no ordering with the thread.
  mouse_.nudge(3);
  if (waited.wait_for(60s) != std::future_status::ready) {
    stop_.request_stop();
    FAIL() << "the wait went on after the pointer moved";
  }
  EXPECT_FALSE(stop_.stop_requested());
  EXPECT_TRUE(waited.get()) << "a wait that motion ended says so";
  auto at = reader_->position();
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(at->x, 503);
}

TEST_F(PointerMotion, MotionWhileTheCallerWasBusyEndsTheNextWaitAtOnce) {
  mouse_.nudge(2);
  mouse_.nudge(-1);
  auto waited = wait_async(std::chrono::minutes(10));
  if (waited.wait_for(60s) != std::future_status::ready) {
    stop_.request_stop();
    FAIL() << "earlier motion was missed";
  }
  EXPECT_TRUE(waited.get());
}

TEST_F(PointerMotion, AStillOrWarpedPointerWaitsOutTheBound) {
  const auto started = Clock::now();
  mouse_.warp(600, 600);
  EXPECT_FALSE(reader_->wait_for_motion(stop_.get_token(), 300ms)) << "a wait that ran its time says so";
  EXPECT_GE(Clock::now() - started, 300ms) << "a warp is no device motion, nor is nothing";
  // The bound let the caller read the warped pointer.
  auto at = reader_->position();
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(at->x, 600);
}

TEST_F(PointerMotion, AStopEndsTheWait) {
  auto waited = wait_async(std::chrono::minutes(10));
  stop_.request_stop();
  ASSERT_EQ(waited.wait_for(60s), std::future_status::ready);
  EXPECT_TRUE(waited.get()) << "a stop ends the wait early";
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
