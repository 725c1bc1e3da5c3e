// When the volume peeks: changes the program saw, never the readings a connection or a new
// default output starts from.
#include "src/activities/volume_peeks.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vellumbar {
namespace {

using platform::OutputVolume;

// One action on the rules and its outcome. A step without a reading stands for a connection and
// its expected value is not looked at.
struct Step {
  std::optional<OutputVolume> reading;  // nothing: a new connection
  std::optional<VolumePeek> expected;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

// The usual starting point: a case that begins with it and expects nothing sets the baseline for
// the steps that follow.
const OutputVolume speakers40{"speakers", 40, false};

// In the last case 40 is a baseline, the reconnection drops it, and 90 muted becomes the new one
// without a peek although both level and mute differ. Only the unmuting after that peeks, with 90.
const Case cases[] = {
    {"the first reading is the baseline", {{speakers40, std::nullopt}}},
    {"a new level peeks with it", {{speakers40, std::nullopt}, {OutputVolume{"speakers", 55, false}, VolumePeek{55, false}}}},
    {"muting peeks as muted", {{speakers40, std::nullopt}, {OutputVolume{"speakers", 40, true}, VolumePeek{40, true}}}},
    {"an unchanged reading (another output changed) does not peek", {{speakers40, std::nullopt}, {speakers40, std::nullopt}}},
    {"a new default output is a baseline, and its own changes peek",
     {{speakers40, std::nullopt},
      {OutputVolume{"headphones", 70, false}, std::nullopt},
      {OutputVolume{"headphones", 75, false}, VolumePeek{75, false}}}},
    {"after a reconnection the first reading is a baseline, whatever it says",
     {{speakers40, std::nullopt},
      {std::nullopt, std::nullopt},
      {OutputVolume{"speakers", 90, true}, std::nullopt},
      {OutputVolume{"speakers", 90, false}, VolumePeek{90, false}}}},
};

TEST(VolumePeeks, FollowsTheTable) {
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    // Every case gets fresh rules and an opening connection, so no baseline carries over from the
    // row before.
    VolumePeeks rules;
    rules.connected();
    for (std::size_t i = 0; i < test_case.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const auto& step = test_case.steps[i];
      if (!step.reading) {
        rules.connected();
        continue;
      }
      const auto peek = rules.read(*step.reading);
      // This has to be an ASSERT: it leaves the test before step.expected is dereferenced for a
      // peek the table does not expect.
      ASSERT_EQ(peek.has_value(), step.expected.has_value());
      if (peek) {
        EXPECT_EQ(peek->level, step.expected->level);
        EXPECT_EQ(peek->muted, step.expected->muted);
      }
    }
  }
}

}  // namespace
}  // namespace vellumbar
