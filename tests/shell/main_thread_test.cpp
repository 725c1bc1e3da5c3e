#include <gtest/gtest.h>

#include <fcntl.h>
#include <glib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>
#include <mutex>
#include <thread>

#include "shell/main_thread.hpp"
#include "shell/plugins/plugins.hpp"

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
  std::thread worker([&] {
    answer = shell::run_on_main([]() -> platform::Result<int> { return shell::on_main_thread() ? 42 : -1; }).value_or(-2);
  });
  while (answer == 0) g_main_context_iteration(nullptr, FALSE);
  worker.join();
  EXPECT_EQ(answer, 42);
  EXPECT_FALSE([] {
    bool on_main = true;
    std::thread([&] { on_main = shell::on_main_thread(); }).join();
    return on_main;
  }());
}

// Once the main loop has ended nothing will run a queued call: run_on_main answers with an
// error at once, both when called after the end and when its call was queued before it.
TEST(MainThread, RunOnMainFailsAtOnceWhenTheLoopHasEnded) {
  shell::attach_main_thread();
  auto call_from_another_thread = [] {
    return std::async(std::launch::async, [] {
      return shell::run_on_main([]() -> platform::Result<int> { return 42; });
    });
  };
  auto queued = call_from_another_thread();
  // Its call is in the queue once the queue's source is ready; the loop never runs it.
  while (!g_main_context_pending(nullptr)) std::this_thread::yield();
  shell::end_main_thread();
  ASSERT_EQ(queued.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the waiter was left waiting";
  auto queued_answer = queued.get();
  ASSERT_FALSE(queued_answer.has_value());
  EXPECT_EQ(queued_answer.error().text, shell::main_loop_ended_error);

  auto after_end = call_from_another_thread();
  ASSERT_EQ(after_end.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the call waited for an ended loop";
  auto answer = after_end.get();
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error().text, shell::main_loop_ended_error);

  // A new run answers again.
  shell::attach_main_thread();
  auto again = call_from_another_thread();
  while (again.wait_for(std::chrono::seconds(0)) != std::future_status::ready) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(again.get().value_or(0), 42);
}

// A main-thread task that throws is logged in one line; the tasks after it still run
// and the process goes on (the exception never unwinds through GLib's frames).
TEST(MainThread, ATaskThatThrowsIsLoggedAndTheQueueGoesOn) {
  shell::attach_main_thread();
  std::vector<int> ran;
  testing::internal::CaptureStderr();
  shell::post_to_main([&] { ran.push_back(1); });
  shell::post_to_main([] { throw std::runtime_error("a task's fault"); });
  shell::post_to_main([] { throw 7; });
  shell::post_to_main([&] { ran.push_back(2); });
  while (ran.size() < 2) g_main_context_iteration(nullptr, TRUE);
  const std::string logged = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_NE(logged.find("a main-thread task failed: a task's fault\n"), std::string::npos) << logged;
  EXPECT_NE(logged.find("a main-thread task failed: an exception of unknown type\n"), std::string::npos) << logged;
}

// Work queued for the in-order worker and the pool survives a task that throws.
TEST(BackgroundTasks, AThrowingTaskLeavesTheWorkersRunning) {
  std::promise<void> after_in_order, after_pool;
  shell::run_in_order([] { throw std::runtime_error("in order"); });
  shell::run_in_order([&] { after_in_order.set_value(); });
  for (size_t n = 0; n < shell::worker_pool_size; ++n) shell::run_in_pool([] { throw std::runtime_error("pooled"); });
  shell::run_in_pool([&] { after_pool.set_value(); });
  EXPECT_EQ(after_in_order.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(after_pool.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

// Before the program re-executes itself, nothing it opened is handed to the new image.
TEST(Restart, EveryDescriptorAboveStandardErrorIsMarkedCloseOnExec) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);  // without O_CLOEXEC, as a library might open one
  const int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socket_fd, 0);
  shell::plugins::mark_descriptors_close_on_exec();
  for (int fd : {pipe_ends[0], pipe_ends[1], socket_fd}) EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << fd;
  for (int fd : {0, 1, 2}) EXPECT_FALSE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << fd;
  for (int fd : {pipe_ends[0], pipe_ends[1], socket_fd}) close(fd);
}
