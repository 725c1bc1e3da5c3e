// The XTest simulator on a private Xvfb: the key events a focused window receives,
// the keys left down afterwards, and a remapped keyboard.
// gtest first: the X11 headers define macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include <optional>
// clang-format off
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
// clang-format on

#include <stdexcept>
#include <vector>

#include "platform/processes.hpp"
#include "src/keystroke_actions.hpp"
#include "tests/core/test_support.hpp"

namespace vellumbar {
namespace {

using testing::PrivateXServer;
using testing::ScopedEnv;

// In an X key event, state holds the modifiers as they were just before the event, so the press of
// Shift does not yet show Shift.
struct KeyEvent {
  bool press;
  KeyCode keycode;
  unsigned state;
};

// A focused window that collects the key events sent to it.
class KeyWitness {
 public:
  // A null name makes Xlib use DISPLAY, so a witness must be created after the PrivateXServer that
  // sets it.
  KeyWitness() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) throw std::runtime_error("cannot open the test's X display");
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(display_, window_, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    XMapWindow(display_, window_);
    // The X server refuses the focus for a window that is not viewable yet, so the constructor
    // waits for the window to be mapped first.
    for (XEvent event;;) {
      XNextEvent(display_, &event);
      if (event.type == MapNotify) break;
    }
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    // The keystrokes come over another connection. The round trip makes sure the server has
    // handled the focus request before any of them arrives.
    XSync(display_, False);
  }
  ~KeyWitness() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }

  // The XSync brings every event the server has already sent into the local queue, which is then
  // emptied. Each call therefore returns only what came since the last one, and events that are
  // not about keys are dropped.
  std::vector<KeyEvent> events() {
    XSync(display_, False);
    std::vector<KeyEvent> seen;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == KeyPress || event.type == KeyRelease) {
        seen.push_back({event.type == KeyPress, static_cast<KeyCode>(event.xkey.keycode), event.xkey.state});
      }
    }
    return seen;
  }

  KeyCode keycode(KeySym keysym) { return XKeysymToKeycode(display_, keysym); }

  // True when any key of the keyboard is down now.
  bool any_key_down() {
    // The server answers with 256 bits, one for each keycode, so a single nonzero byte means that
    // some key is still down.
    char keys[32];
    XQueryKeymap(display_, keys);
    for (char byte : keys) {
      if (byte != 0) return true;
    }
    return false;
  }

 private:
  Display* display_;
  Window window_ = 0;
};

// A server for each test keeps a keyboard remapped in one from reaching the next. A failed ASSERT
// in SetUp also keeps the test body from running.
class XTestKeystrokes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.running()) << "Xvfb did not start";
  }
  PrivateXServer server_;
};

TEST_F(XTestKeystrokes, ScreenshotIsSuperShiftThreeAndLeavesNothingHeld) {
  KeyWitness witness;
  const KeyCode super = witness.keycode(XK_Super_L);
  const KeyCode shift = witness.keycode(XK_Shift_L);
  const KeyCode three = witness.keycode(XK_3);
  ASSERT_NE(super, 0);
  ASSERT_NE(three, 0);

  const auto answer = screenshot();
  ASSERT_TRUE(answer.has_value()) << answer.error();
  EXPECT_TRUE(*answer);
  EXPECT_FALSE(witness.any_key_down());

  const auto events = witness.events();
  ASSERT_EQ(events.size(), 6u);
  // The modifiers go down before the character key and come up after it in reverse order: Super,
  // Shift, 3, then 3, Shift, Super.
  const std::pair<bool, KeyCode> expected[] = {{true, super}, {true, shift},  {true, three},
                                               {false, three}, {false, shift}, {false, super}};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(events[i].press, expected[i].first) << i;
    EXPECT_EQ(events[i].keycode, expected[i].second) << i;
  }
  // Event 2 is the press of 3. Mod4 is the modifier that Super sets on this keyboard, so both bits
  // must already be there.
  EXPECT_EQ(events[2].state & (ShiftMask | Mod4Mask), unsigned{ShiftMask | Mod4Mask}) << "3 is typed with both held";
}

TEST_F(XTestKeystrokes, DisplayToolsUsesTheKeyOfPercent) {
  KeyWitness witness;
  ASSERT_TRUE(display_tools().has_value());
  const auto events = witness.events();
  ASSERT_EQ(events.size(), 6u);
  // On the default layout percent is Shift with the 5 key, so the third event must carry the
  // keycode of 5.
  EXPECT_EQ(events[2].keycode, witness.keycode(XK_5));
  EXPECT_FALSE(witness.any_key_down());
}

TEST_F(XTestKeystrokes, RemappedLayoutUsesTheKeyThatTypesTheCharacter) {
  KeyWitness witness;
  // Both keycodes are looked up before the remapping, as they name the physical keys that xmodmap
  // is about to change.
  const KeyCode q = witness.keycode(XK_q);
  const KeyCode three = witness.keycode(XK_3);
  // '#' now lives on the Q key (shifted); the 3 key no longer types it.
  auto remapped = platform::run_program(
      "xmodmap", {"-e", "keycode " + std::to_string(three) + " = 3 exclam",
                  "-e", "keycode " + std::to_string(q) + " = q numbersign"});
  ASSERT_TRUE(remapped.has_value()) << remapped.error();
  ASSERT_TRUE(remapped->succeeded()) << remapped->stderr_bytes;
  witness.events();  // drop the mapping notices

  ASSERT_TRUE(screenshot().has_value());
  const auto events = witness.events();
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[2].keycode, q);
  EXPECT_TRUE(events[2].press);
  EXPECT_FALSE(witness.any_key_down());
}

TEST_F(XTestKeystrokes, CharacterWithoutAKeyFailsWithNothingHeld) {
  KeyWitness witness;
  const KeyCode three = witness.keycode(XK_3);
  // The 3 key loses '#' and no other key gains it, so the character cannot be typed at all.
  auto remapped = platform::run_program("xmodmap", {"-e", "keycode " + std::to_string(three) + " = 3 exclam"});
  ASSERT_TRUE(remapped.has_value() && remapped->succeeded());
  // Empties the queue so that the count of four below covers the simulator's own events only.
  witness.events();

  const auto answer = screenshot();
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error().text, "Failed to post key events: No key types '#' in the current keyboard layout");
  EXPECT_FALSE(witness.any_key_down());
  const auto events = witness.events();
  // The missing key shows only after the modifiers are down, so the failing path must release them
  // too: two presses, two releases and no character key between them.
  ASSERT_EQ(events.size(), 4u) << "Super and Shift pressed, then released";
  EXPECT_FALSE(events[2].press);
  EXPECT_FALSE(events[3].press);
}

TEST(XTestKeystrokesWithoutServer, UnreachableDisplayIsAClearError) {
  // Display 29, screen 7 is a name no test server is expected to answer to. The error must repeat
  // it unchanged, so a user can see which display was tried.
  ScopedEnv display("DISPLAY", ":29.7");
  const auto answer = screenshot();
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error().text, "Failed to post key events: Cannot open the X display \":29.7\"");
}

// Under a Wayland compositor no XTest reaches it (XWayland's reaches X programs only), so
// every action answers why, whatever X display there is, and the reason is logged once.
TEST(KeystrokesUnderWayland, EveryCallAnswersWhyAndTheLogSaysItOnce) {
  // An empty member unsets its variable, so the session the tests run in cannot leak into a row.
  // The rows show that either variable alone is enough to mean Wayland.
  struct Session {
    std::optional<std::string> wayland_display;
    std::optional<std::string> session_type;
  };
  const std::string reason = "Failed to post key events: Wayland lets no program press keys for another (there is no XTest)";
  ::testing::internal::CaptureStderr();
  for (const Session& session : {Session{"wayland-1", std::nullopt}, Session{std::nullopt, "wayland"},
                                 Session{"/run/user/0/wayland-0", "wayland"}}) {
    ScopedEnv wayland("WAYLAND_DISPLAY", session.wayland_display);
    ScopedEnv type("XDG_SESSION_TYPE", session.session_type);
    // If the X display were tried after all, this name would give a different error text and the
    // comparison below would fail.
    ScopedEnv display("DISPLAY", ":29.7");
    for (const auto& answer : {screenshot(), display_tools()}) {
      ASSERT_FALSE(answer.has_value());
      EXPECT_EQ(answer.error().text, reason);
    }
  }
  // Three sessions with two actions each make six refused calls, and the captured output may hold
  // the log line just once.
  const std::string logged = ::testing::internal::GetCapturedStderr();
  size_t lines = 0;
  for (size_t at = logged.find("Key events cannot be posted"); at != std::string::npos;
       at = logged.find("Key events cannot be posted", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u) << logged;  // no other test meets a Wayland session
  EXPECT_EQ(logged.find("Cannot open the X display"), std::string::npos) << "no X display is tried: " << logged;
}

}  // namespace
}  // namespace vellumbar
