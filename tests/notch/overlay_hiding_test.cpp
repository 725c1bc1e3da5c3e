// The reasons that keep the overlay off the screen, and the screen's sources combined: each
// turns the state only when the first reason starts or the last one ends.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/screen_visibility.hpp"
#include "src/overlay_hiding.hpp"

namespace vellumbar {
namespace {

using platform::ScreenSource;

struct ScreenStep {
  ScreenSource source;
  bool unseen;
  std::optional<bool> turned;
};

TEST(ScreenUnseen, TurnsOnlyWithTheFirstSourceOnAndTheLastOff) {
  platform::ScreenUnseen screen;
  const std::vector<ScreenStep> steps{
      {ScreenSource::ScreenSaver, false, std::nullopt},  // seen at start: nothing to say
      {ScreenSource::ScreenSaver, true, true},
      {ScreenSource::ScreenSaver, true, std::nullopt},  // the same report again
      {ScreenSource::SessionLock, true, std::nullopt},  // a second source while unseen
      {ScreenSource::ScreenSaver, false, std::nullopt},
      {ScreenSource::ServerBlanking, true, std::nullopt},
      {ScreenSource::SessionLock, false, std::nullopt},
      {ScreenSource::ServerBlanking, false, false},  // the last one ends
      {ScreenSource::GnomeScreenSaver, true, true},
      {ScreenSource::GnomeScreenSaver, false, false},
  };
  int index = 0;
  for (const ScreenStep& step : steps) {
    EXPECT_EQ(screen.report(step.source, step.unseen), step.turned) << "step " << index;
    ++index;
  }
}

TEST(OverlayHideReasons, HiddenWhileAReasonHolds) {
  OverlayHideReasons reasons;
  EXPECT_FALSE(reasons.hidden());
  EXPECT_EQ(reasons.set(OverlayHideReason::ScreenUnseen, false), std::nullopt);
  EXPECT_EQ(reasons.set(OverlayHideReason::ScreenUnseen, true), std::optional<bool>(true));
  EXPECT_TRUE(reasons.hidden());
  EXPECT_EQ(reasons.set(OverlayHideReason::ScreenUnseen, true), std::nullopt);
  EXPECT_EQ(reasons.set(OverlayHideReason::ScreenUnseen, false), std::optional<bool>(false));
  EXPECT_FALSE(reasons.hidden());
}

}  // namespace
}  // namespace vellumbar
