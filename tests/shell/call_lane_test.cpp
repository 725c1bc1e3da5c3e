// The player's own queue: which waiting calls merge (a table over the pure queue), and,
// through the command table, that a call held by a slow party holds only its own queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "shell/app.hpp"
#include "shell/call_lane.hpp"
#include "shell/commands.hpp"
#include "shell/gtk/app_state.hpp"
#include "shell/gtk/tray_state.hpp"

using shell::Json;
using shell::PendingCalls;

namespace {

// A call named `name` of `group`; running it answers its name, so each caller's answer says
// which call ran for it.
struct Press {
  // Doubles as the answer its run gives, so it must not be empty: queue_and_drain reads an empty
  // string as a caller not yet answered.
  std::string name;
  // Calls with an empty group stay separate, even when two of them wait side by side.
  std::string group;
};

// Both lists grow by one for each call taken out, so the same index in each speaks of the same
// run.
struct Drained {
  std::vector<std::string> ran;                   // the calls that ran, in order
  std::vector<std::vector<std::string>> answers;  // per call that ran, what each of its callers got
};

// Adds every press before taking any out, so each one meets the queue as its earlier presses left
// it and all possible merging has happened before the first run. Everything is on one thread, so
// the outcome depends only on the order of the presses.
Drained queue_and_drain(const std::vector<Press>& presses) {
  PendingCalls pending;
  std::vector<std::string> got(presses.size());
  for (size_t n = 0; n < presses.size(); ++n)
    pending.add(presses[n].group, [name = presses[n].name] { return shell::Result<Json>(Json(name)); },
                [&got, n](shell::Result<Json> answer) { got[n] = answer->get<std::string>(); });
  Drained drained;
  // An empty result from take() means nothing is waiting, which ends the loop.
  while (auto call = pending.take()) {
    auto answer = call->run();
    drained.ran.push_back(answer->get<std::string>());
    std::vector<std::string> callers;
    for (auto& reply : call->answers) reply(answer);
    // Finds callers by the answer they received but lists them by their own name. With play then
    // pause, the pause run leaves "pause" in both slots, and the entry becomes {"play", "pause"}.
    for (size_t n = 0; n < presses.size(); ++n)
      if (!got[n].empty() && got[n] == answer->get<std::string>()) callers.push_back(presses[n].name);
    drained.answers.push_back(callers);
    // Emptied so that a caller answered by this run is not counted again if a later run gives the
    // same answer.
    std::fill(got.begin(), got.end(), std::string());
  }
  return drained;
}

// A press merges only into the call waiting directly before it. Play, next, pause stays three
// calls although play and pause share a group; merging across the next would change the order the
// player sees.
TEST(PendingCalls, WaitingPressesOfOneGroupFoldIntoTheLastOtherGroupsKeepTheirPlace) {
  struct Case {
    const char* what;
    std::vector<Press> presses;
    std::vector<std::string> ran;
    std::vector<std::vector<std::string>> answered;  // the callers each call that ran answered
  };
  const Press play{"play", "play_pause"}, pause{"pause", "play_pause"}, next{"next", "next_track"},
      next2{"next2", "next_track"}, next3{"next3", "next_track"}, previous{"previous", "previous_track"},
      read{"read", ""}, read2{"read2", ""};
  const std::vector<Case> cases = {
      {"one call", {play}, {"play"}, {{"play"}}},
      {"play then pause: the last press wins, both answered", {play, pause}, {"pause"}, {{"play", "pause"}}},
      {"pause, play, pause", {pause, play, pause}, {"pause"}, {{"pause", "play", "pause"}}},
      {"three nexts become one", {next, next2, next3}, {"next3"}, {{"next", "next2", "next3"}}},
      {"a next between two plays keeps all three", {play, next, pause}, {"play", "next", "pause"}, {{"play"}, {"next"}, {"pause"}}},
      {"next and previous do not merge", {next, previous, next2}, {"next", "previous", "next2"}, {{"next"}, {"previous"}, {"next2"}}},
      {"calls of no group never merge", {read, read2}, {"read", "read2"}, {{"read"}, {"read2"}}},
      {"a call of no group parts two nexts", {next, read, next2}, {"next", "read", "next2"}, {{"next"}, {"read"}, {"next2"}}},
  };
  for (const auto& c : cases) {
    auto drained = queue_and_drain(c.presses);
    EXPECT_EQ(drained.ran, c.ran) << c.what;
    EXPECT_EQ(drained.answers, c.answered) << c.what;
  }
}

// add() says whether the call merged into a waiting one. The first add makes an entry, the second
// makes another because the first was taken, and the third joins the second, leaving one entry.
TEST(PendingCalls, ACallTakenOutIsNoLongerMergedInto) {
  PendingCalls pending;
  auto answer = [](shell::Result<Json>) {};
  auto run = [] { return shell::Result<Json>(Json(nullptr)); };
  EXPECT_FALSE(pending.add("next_track", run, answer));
  ASSERT_TRUE(pending.take());  // under way now
  EXPECT_FALSE(pending.add("next_track", run, answer));
  EXPECT_TRUE(pending.add("next_track", run, answer));
  EXPECT_EQ(pending.size(), 1u);
  EXPECT_FALSE(pending.take()->answers.empty());
  EXPECT_FALSE(pending.take());
}

shell::App& no_app() {
  static auto* state = new shell::AppState;  // never destroyed: queued tasks may still hold the handle
  return state->app;
}

// A play that a slow player holds until the test lets it answer: the shared in-order
// commands answer meanwhile, and the presses queued behind it merge.
TEST(CallLane, ASlowPlayerHoldsOnlyItsOwnQueueAndPressesBehindItMerge) {
  // The three player commands name one queue, while get_preferences names none and so goes to the
  // shared in-order one. Play and pause share a merge group, next_track has its own.
  auto specs = shell::parse_command_specs(R"({
    "get_preferences": { "args": {}, "runs": "in_order" },
    "play":       { "args": {}, "runs": "in_order", "queue": "slow_player", "merges": "play_pause" },
    "pause":      { "args": {}, "runs": "in_order", "queue": "slow_player", "merges": "play_pause" },
    "next_track": { "args": {}, "runs": "in_order", "queue": "slow_player", "merges": "next_track" }
  })");
  ASSERT_TRUE(specs) << specs.error();
  std::mutex mutex;  // guards ran
  std::vector<std::string> ran;
  // first_started tells the test that the held play is inside its routine; release lets that
  // routine finish.
  std::promise<void> first_started, release;
  auto released = release.get_future().share();
  // Read and changed only under the mutex, like ran.
  bool first = true;
  auto player = [&](std::string name) {
    return [&, name](const Json&, const shell::CallContext&) -> shell::Result<Json> {
      bool hold = false;
      {
        std::lock_guard lock(mutex);
        ran.push_back(name);
        // Gives true to the first run alone, so the later merged play passes straight through
        // instead of waiting too.
        hold = std::exchange(first, false);
      }
      // The wait comes after the lock is dropped, so a held routine does not keep the mutex.
      if (hold) {
        first_started.set_value();
        released.wait();
      }
      return Json(name);
    };
  };
  auto built = shell::CommandTable::build(std::move(*specs), {
      {"get_preferences", [](const Json&, const shell::CallContext&) -> shell::Result<Json> { return Json("preferences"); }},
      {"play", player("play")}, {"pause", player("pause")}, {"next_track", player("next_track")}});
  ASSERT_TRUE(built) << built.error();

  // Sized once and never grown, because the reply callbacks refer to its elements by index from
  // other threads.
  std::vector<std::promise<shell::Result<Json>>> replies(6);
  std::vector<std::future<shell::Result<Json>>> answers;
  for (auto& reply : replies) answers.push_back(reply.get_future());
  auto dispatch = [&](size_t n, const char* name) {
    built->dispatch(name, Json::object(), {no_app(), "notch"}, [&replies, n](shell::Result<Json> r) { replies[n].set_value(r); });
  };
  dispatch(0, "play");
  // Needed for a certain outcome: the first play must be under way before the next presses arrive.
  // If it were still waiting, calls 0 to 2 would fold into a single play and ran would hold two
  // names instead of three.
  first_started.get_future().wait();
  // Calls 1 and 2 fold into one play, and calls 3 and 4 into one next_track.
  dispatch(1, "pause");
  dispatch(2, "play");
  dispatch(3, "next_track");
  dispatch(4, "next_track");
  dispatch(5, "get_preferences");
  // Answered while the player still holds the first play.
  ASSERT_EQ(answers[5].wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(*answers[5].get(), Json("preferences"));
  // A wait of zero only polls. Call 0 is held in its routine and calls 1 to 4 are queued behind
  // it, so none may have an answer yet.
  for (size_t n = 0; n < 5; ++n) EXPECT_NE(answers[n].wait_for(std::chrono::seconds(0)), std::future_status::ready) << "call " << n;

  release.set_value();
  // Call 1 asked for pause but gets "play", the answer of the later press that ran in its place.
  const std::vector<std::string> answered_with = {"play", "play", "play", "next_track", "next_track"};
  for (size_t n = 0; n < 5; ++n) {
    auto reply = answers[n].get();
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, Json(answered_with[n])) << "call " << n;
  }
  std::lock_guard lock(mutex);
  // Five presses make three runs: the held play, the merged play and the merged next_track.
  EXPECT_EQ(ran, (std::vector<std::string>{"play", "play", "next_track"}));
}

TEST(CommandList, AQueueIsForInOrderCommandsAndMergingNeedsOne) {
  auto specs = shell::parse_command_specs(
      R"({ "play": { "args": {}, "runs": "in_order", "queue": "player", "merges": "play_pause" } })");
  ASSERT_TRUE(specs) << specs.error();
  EXPECT_EQ((*specs)[0].queue, "player");
  EXPECT_EQ((*specs)[0].merge_group, "play_pause");
  // Refused in turn: a queue on an async command, a merge group without a queue, an empty queue
  // name, a queue that is not a string, and a merge group that is not a string.
  for (const char* bad : {R"({"a": {"runs": "async", "queue": "player"}})", R"({"a": {"merges": "x"}})",
                          R"({"a": {"queue": ""}})", R"({"a": {"queue": 1}})", R"({"a": {"queue": "p", "merges": []}})"})
    EXPECT_FALSE(shell::parse_command_specs(bad)) << bad;
}

}  // namespace
