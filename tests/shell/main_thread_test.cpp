#include <gtest/gtest.h>

#include <glib.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "shell/main_thread.hpp"

// Posts from several threads and from the main thread itself run on the main thread,
// each thread's posts in the order it made them.
TEST(MainThread, QueueKeepsOrderAndRunsOnTheMainThread) {
  shell::attach_main_thread();
  ASSERT_TRUE(shell::on_main_thread());
  constexpr int threads = 4, per_thread = 500;
  std::vector<std::vector<int>> seen(threads);
  std::atomic<int> done{0};
  std::atomic<bool> off_main{false};
  for (int t = 0; t < threads; ++t) {
    shell::spawn([&, t] {
      for (int i = 0; i < per_thread; ++i)
        shell::post_to_main([&, t, i] {
          if (!shell::on_main_thread()) off_main = true;
          seen[t].push_back(i);
          ++done;
        });
    });
  }
  std::vector<int> inline_order;
  shell::post_to_main([&] { inline_order.push_back(1); shell::post_to_main([&] { inline_order.push_back(3); }); });
  shell::post_to_main([&] { inline_order.push_back(2); });
  while (done < threads * per_thread || inline_order.size() < 3) g_main_context_iteration(nullptr, TRUE);
  EXPECT_FALSE(off_main);
  for (int t = 0; t < threads; ++t) {
    ASSERT_EQ(seen[t].size(), size_t(per_thread));
    for (int i = 0; i < per_thread; ++i) EXPECT_EQ(seen[t][i], i);
  }
  EXPECT_EQ(inline_order, (std::vector<int>{1, 2, 3}));
}

TEST(MainThread, RunOnMainAnswersFromAnotherThread) {
  shell::attach_main_thread();
  std::atomic<int> answer{0};
  std::thread worker([&] { answer = shell::run_on_main([] { return shell::on_main_thread() ? 42 : -1; }); });
  while (answer == 0) g_main_context_iteration(nullptr, FALSE);
  worker.join();
  EXPECT_EQ(answer, 42);
  EXPECT_FALSE([] {
    bool on_main = true;
    std::thread([&] { on_main = shell::on_main_thread(); }).join();
    return on_main;
  }());
}
