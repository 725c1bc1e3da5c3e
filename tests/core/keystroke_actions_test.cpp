// The shortcut sequence with a recording simulator: order, replies, and release of
// every pressed key whatever fails.
#include <gtest/gtest.h>

#include "platform/fake/recording_keystrokes.hpp"
#include "src/desktop_screenshots.hpp"
#include "src/keystroke_actions.hpp"

namespace vellumbar {
namespace {

using platform::fake::KeystrokeLog;
using platform::fake::RecordingKeystrokeSimulator;

// The log is shared because the factory hands its simulator over to the action; the test reads the
// events through its own pointer after the action has returned.
KeystrokeSimulatorFactory recording_into(std::shared_ptr<KeystrokeLog> log) {
  // The return type is spelled out because the lambda would otherwise return a pointer to the
  // recording class, not the Result that the factory type asks for.
  return [log]() -> platform::Result<std::unique_ptr<platform::KeystrokeSimulator>> {
    return std::make_unique<RecordingKeystrokeSimulator>(log);
  };
}

TEST(KeystrokeActions, ScreenshotAndDisplayToolsPostTheirSequence) {
  const struct {
    platform::Result<bool> (*action)(const KeystrokeSimulatorFactory&);
    const char* click;
  } cases[] = {{screenshot, "click #"}, {display_tools, "click %"}};
  for (const auto& c : cases) {
    auto log = std::make_shared<KeystrokeLog>();
    const auto answer = c.action(recording_into(log));
    ASSERT_TRUE(answer.has_value()) << answer.error();
    EXPECT_TRUE(*answer);
    // Keys are released in the reverse order of their pressing, with the click while both are
    // held.
    EXPECT_EQ(log->events, (std::vector<std::string>{"down Command", "down Shift", c.click, "up Shift", "up Command"}));
  }
}

// A refused event is not recorded, so posted lists what got through. A key whose press was refused
// is not released: without "down Shift" there is no "up Shift". A refused release does not stop
// the next one, so Command still goes up after "up Shift" fails.
TEST(KeystrokeActions, EveryPressedKeyIsReleasedWhateverFails) {
  const struct {
    const char* refused;
    std::vector<std::string> posted;
  } cases[] = {
      {"down Command", {}},
      {"down Shift", {"down Command", "up Command"}},
      {"click #", {"down Command", "down Shift", "up Shift", "up Command"}},
      {"up Shift", {"down Command", "down Shift", "click #", "up Command"}},
      {"up Command", {"down Command", "down Shift", "click #", "up Shift"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    auto log = std::make_shared<KeystrokeLog>();
    log->refuse = c.refused;
    const auto answer = screenshot(recording_into(log));
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().text, std::string("Failed to post key events: refused ") + c.refused);
    EXPECT_EQ(log->events, c.posted);
  }
}

// A failure to create the simulator gets the same prefix as a refused event, so callers see one
// form of error for both.
TEST(KeystrokeActions, SimulatorThatCannotBeCreatedIsAnError) {
  const auto answer = display_tools([]() -> platform::Result<std::unique_ptr<platform::KeystrokeSimulator>> {
    return platform::fail("Cannot open the X display \"\"");
  });
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error().text, "Failed to post key events: Cannot open the X display \"\"");
}

}  // namespace
}  // namespace vellumbar

namespace vellumbar {
namespace {

TEST(PortalScreenshots, ThePortalIsAskedAndNoKeyIsPressed) {
  for (bool interactive : {false, true}) {
    auto log = std::make_shared<platform::fake::KeystrokeLog>();
    std::vector<bool> asked;
    // Stands in for the portal and notes the flag it was given. The comparison below then proves
    // both that it was asked exactly once and that interactive was passed on unchanged.
    auto answer = portal_screenshot_or_print(
        interactive, [&](bool i) -> platform::Result<void> { asked.push_back(i); return {}; },
        [log]() -> platform::Result<std::unique_ptr<platform::KeystrokeSimulator>> {
          return std::make_unique<platform::fake::RecordingKeystrokeSimulator>(log);
        });
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_TRUE(*answer);
    EXPECT_EQ(asked, std::vector<bool>{interactive});
    EXPECT_TRUE(log->events.empty());
  }
}

// When the portal fails, here by a timeout, the Print key takes over and its result becomes the
// answer. The portal's own error does not reach the caller, neither after a successful click nor
// after a refused one.
TEST(PortalScreenshots, WithoutAPortalPrintIsClicked) {
  auto log = std::make_shared<platform::fake::KeystrokeLog>();
  auto create = [log]() -> platform::Result<std::unique_ptr<platform::KeystrokeSimulator>> {
    return std::make_unique<platform::fake::RecordingKeystrokeSimulator>(log);
  };
  auto no_portal = [](bool) -> platform::Result<void> {
    return platform::timed_out("org.freedesktop.portal.Desktop did not answer Screenshot within 5 s");
  };
  auto answer = portal_screenshot_or_print(true, no_portal, create);
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(log->events, std::vector<std::string>{"click Print"});

  // The factory shares this log, so the refusal also holds for the simulator created by the next
  // call. The earlier click is still recorded, which is why only the error is checked from here
  // on.
  log->refuse = "click Print";
  auto refused = portal_screenshot_or_print(false, no_portal, create);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "Failed to post key events: refused click Print");
}

}  // namespace
}  // namespace vellumbar
