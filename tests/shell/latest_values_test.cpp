// Values where only the newest matters: a newer one replaces one not yet delivered, from
// any number of threads, and one delivery is arranged for each run of values.
#include "shell/latest_values.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace shell {
namespace {

TEST(LatestValues, NewerReplacesUndelivered) {
  LatestValues<std::string> values;
  EXPECT_TRUE(values.put("music", "first"));
  EXPECT_FALSE(values.put("music", "second"));
  EXPECT_FALSE(values.put("music", "third"));
  EXPECT_TRUE(values.put("other", "alone"));
  EXPECT_EQ(values.take("music"), "third");
  EXPECT_EQ(values.take("music"), std::nullopt);
  EXPECT_EQ(values.take("other"), "alone");
  // Once taken, the next value arranges a delivery again.
  EXPECT_TRUE(values.put("music", "fourth"));
  EXPECT_EQ(values.take("music"), "fourth");
}

// Producers on several threads and a consumer that takes as deliveries are arranged: every
// arranged delivery finds a value, and nothing is left once they are all made.
TEST(LatestValues, EachArrangedDeliveryFindsTheNewest) {
  LatestValues<int> values;
  std::atomic<int> arranged{0};
  std::atomic<int> found{0};
  std::atomic<bool> producing{true};
  constexpr int per_thread = 20000;
  std::vector<std::thread> producers;
  for (int t = 0; t < 3; ++t) {
    producers.emplace_back([&, t] {
      for (int i = 0; i < per_thread; ++i) {
        if (values.put("music", t * per_thread + i)) arranged.fetch_add(1);
      }
    });
  }
  std::thread consumer([&] {
    while (producing || found < arranged) {
      if (found < arranged && values.take("music")) found.fetch_add(1);
    }
  });
  for (auto& producer : producers) producer.join();
  producing = false;
  consumer.join();
  EXPECT_EQ(found.load(), arranged.load());
  EXPECT_LE(arranged.load(), 3 * per_thread);
  EXPECT_EQ(values.take("music"), std::nullopt);
}

}  // namespace
}  // namespace shell
