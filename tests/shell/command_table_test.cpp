/*
 * Exercises the path from a JSON command list through the built table to the reply of a dispatched
 * call. Most tests use table(), whose routines note their runs in a Recorder, and call(), which
 * turns the reply callback into a blocking result. Two load tests build their own tables and count
 * threads and overlapping runs, one for in-order commands and one for async ones. The rest check
 * that a list and its routines must match, and that malformed lists are refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <set>
#include <future>
#include <thread>

#include "shell/app.hpp"
#include "shell/commands.hpp"
#include "shell/gtk/app_state.hpp"
#include "shell/gtk/tray_state.hpp"
#include "shell/main_thread.hpp"

using shell::CommandTable;
using shell::Json;

namespace {

// Has no lock. Routines append from another thread, but the tests send one call at a time and read
// the list only after its reply has come through the promise in call(), which orders the write
// before the read.
struct Recorder {
  std::vector<std::string> ran;
};

// A table with one command per argument shape, each recording that its routine ran.
CommandTable table(Recorder& recorder) {
  // "typed" declares one argument of each other type beside the string of set_music_app, so each
  // type check can be broken separately. "later" is the only async entry.
  auto specs = shell::parse_command_specs(R"({
    "get_model_id":  { "args": {}, "reply": "string", "runs": "in_order" },
    "set_music_app": { "args": { "app": "string" }, "reply": "null", "runs": "in_order" },
    "typed":         { "args": { "n": "number", "b": "boolean", "o": "object", "a": "array" }, "runs": "in_order" },
    "fails":         { "args": {}, "runs": "in_order" },
    "throws":        { "args": {}, "runs": "in_order" },
    "later":         { "args": {}, "runs": "async" }
  })");
  // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
  // in a function that returns one.
  EXPECT_TRUE(specs) << specs.error();
  // Makes a routine with its own copies of the name and answer but only a reference to the
  // recorder, so the recorder must outlive the table. The tests declare it first for that reason.
  auto record = [&recorder](std::string name, shell::Result<Json> answer) {
    return [&recorder, name, answer](const Json&, const shell::CallContext&) {
      recorder.ran.push_back(name);
      return answer;
    };
  };
  std::map<std::string, shell::Routine, std::less<>> routines = {
      {"get_model_id", record("get_model_id", Json("hw.model: Mac15,3"))},
      {"set_music_app", [&recorder](const Json& args, const shell::CallContext&) -> shell::Result<Json> {
         // Reads "app" without checking it, relying on dispatch to refuse a missing or non-string
         // value before the routine is entered.
         recorder.ran.push_back("set_music_app:" + args["app"].get<std::string>());
         return Json(nullptr);
       }},
      {"typed", record("typed", Json(true))},
      {"fails", record("fails", shell::fail("No music!"))},
      {"throws", [](const Json&, const shell::CallContext&) -> shell::Result<Json> { throw std::runtime_error("boom"); }},
      {"later", [](const Json&, const shell::CallContext&) -> shell::Result<Json> { return Json(std::hash<std::thread::id>{}(std::this_thread::get_id())); }},
  };
  auto built = CommandTable::build(std::move(*specs), std::move(routines));
  EXPECT_TRUE(built) << built.error();
  return std::move(*built);
}

// The app handle is only passed through by dispatch. It is a real state's: a handle now
// holds its state's lifetime token, which it reads when made.
shell::App& no_app() {
  static auto* state = new shell::AppState;  // never destroyed: queued tasks may still hold the handle
  return state->app;
}

// Blocks until the reply arrives, so the locals captured by reference are still alive when the
// callback uses them. A call that was never answered would hang here rather than fail.
shell::Result<Json> call(const CommandTable& table, std::string_view name, const Json& args) {
  std::promise<shell::Result<Json>> reply;
  int answers = 0;
  table.dispatch(name, args, {no_app(), "main"}, [&](shell::Result<Json> result) {
    // Counted before the promise is set, so the count is visible as soon as get() returns.
    ++answers;
    reply.set_value(std::move(result));
  });
  auto result = reply.get_future().get();
  EXPECT_EQ(answers, 1);
  return result;
}

}  // namespace

TEST(CommandTable, RunsAKnownCommandAndRepliesWithItsValue) {
  Recorder recorder;
  auto commands = table(recorder);
  auto reply = call(commands, "get_model_id", Json::object());
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, Json("hw.model: Mac15,3"));
  EXPECT_EQ(recorder.ran, std::vector<std::string>{"get_model_id"});
}

// "unused" is not among the declared arguments, yet the call still runs and "app" arrives
// unchanged.
TEST(CommandTable, ExtraArgumentsAreIgnored) {
  Recorder recorder;
  auto commands = table(recorder);
  ASSERT_TRUE(call(commands, "set_music_app", {{"app", "SPOTIFY"}, {"unused", 1}}));
  EXPECT_EQ(recorder.ran, std::vector<std::string>{"set_music_app:SPOTIFY"});
}

TEST(CommandTable, RejectsWithoutRunningTheRoutine) {
  struct Case {
    std::string name;
    Json args;
    std::string error;
  };
  // Names must match exactly, including case and spaces: the double space in the third error is
  // the trailing space of the name itself. Each "typed" case spoils one argument and keeps the
  // other three valid, so the error can only be about that one.
  const std::vector<Case> cases = {
      {"get_model", Json::object(), "command get_model not found"},
      {"Get_Model_Id", Json::object(), "command Get_Model_Id not found"},
      {"get_model_id ", Json::object(), "command get_model_id  not found"},
      {"close", Json::object(), "command close not found"},
      {"set_music_app", Json::object(), "invalid args `app` for command `set_music_app`: missing required key app"},
      {"set_music_app", {{"app", 5}}, "invalid args `app` for command `set_music_app`: expected a string, found a number"},
      {"set_music_app", {{"app", nullptr}}, "invalid args `app` for command `set_music_app`: expected a string, found null"},
      {"set_music_app", {{"app", {"SPOTIFY"}}}, "invalid args `app` for command `set_music_app`: expected a string, found an array"},
      {"typed", {{"n", "1"}, {"b", true}, {"o", Json::object()}, {"a", Json::array()}}, "invalid args `n` for command `typed`: expected a number, found a string"},
      {"typed", {{"n", 1}, {"b", 0}, {"o", Json::object()}, {"a", Json::array()}}, "invalid args `b` for command `typed`: expected a boolean, found a number"},
      {"typed", {{"n", 1}, {"b", true}, {"o", Json::array()}, {"a", Json::array()}}, "invalid args `o` for command `typed`: expected an object, found an array"},
      {"typed", {{"n", 1}, {"b", true}, {"o", Json::object()}, {"a", "x"}}, "invalid args `a` for command `typed`: expected an array, found a string"},
      {"get_model_id", Json::array(), "invalid args for command `get_model_id`: expected an object of named arguments, found an array"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so an empty list proves that this very call ran nothing.
    Recorder recorder;
    auto commands = table(recorder);
    auto reply = call(commands, c.name, c.args);
    ASSERT_FALSE(reply) << c.name;
    EXPECT_EQ(reply.error().text, c.error);
    EXPECT_TRUE(recorder.ran.empty()) << c.name;
  }
}

// The routine's own text comes back with no command name added, unlike the errors from dispatch
// and from a thrown exception.
TEST(CommandTable, PassesARoutineErrorOnUnchanged) {
  Recorder recorder;
  auto commands = table(recorder);
  auto reply = call(commands, "fails", Json::object());
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().text, "No music!");
}

// The reply joins the command name and the exception's text. An exception that escaped on a worker
// thread would end the whole process, so it has to be caught before it leaves the routine's
// thread.
TEST(CommandTable, ARoutineThatThrowsIsRejectedNotFatal) {
  Recorder recorder;
  auto commands = table(recorder);
  auto reply = call(commands, "throws", Json::object());
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().text, "command throws failed: boom");
}

TEST(CommandTable, AsyncCommandsRunOffTheCallingThread) {
  Recorder recorder;
  auto commands = table(recorder);
  auto reply = call(commands, "later", Json::object());
  ASSERT_TRUE(reply);
  // The routine answers with a hash of its thread id, since JSON can carry a number but not an id.
  // Different hashes mean different threads.
  EXPECT_NE(reply->get<size_t>(), std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

// In-order calls never run on the caller's (main) thread, and run one at a time in
// arrival order; async calls wait their turn on a fixed set of workers, none dropped.
TEST(CommandTable, InOrderCallsRunOneAtATimeOffTheCallersThreadInArrivalOrder) {
  // Gives no "runs", so the test also holds the default to in-order running.
  auto specs = shell::parse_command_specs(R"({ "step": { "args": { "n": "number" } } })");
  ASSERT_TRUE(specs);
  std::mutex mutex;  // guards ran, threads
  std::vector<int> ran;
  std::set<std::thread::id> threads;
  std::atomic<int> running{0}, most_at_once{0};
  auto built = CommandTable::build(*specs, {{"step", [&](const Json& args, const shell::CallContext&) -> shell::Result<Json> {
    // Raises the count on entry and keeps the highest value seen. Two overlapping runs would make
    // it 2, while strict turns leave it at 1.
    most_at_once = std::max(most_at_once.load(), ++running);
    {
      std::lock_guard lock(mutex);
      ran.push_back(args["n"].get<int>());
      threads.insert(std::this_thread::get_id());
    }
    // Offers other threads a turn while this run still counts as running, so that an overlap would
    // have a chance to show.
    std::this_thread::yield();
    --running;
    return Json(nullptr);
  }}});
  ASSERT_TRUE(built);
  constexpr int calls = 2000;
  std::atomic<int> answered{0};
  std::promise<void> all;
  // One thread sends the calls, so n is also the arrival order.
  for (int n = 0; n < calls; ++n)
    built->dispatch("step", {{"n", n}}, {no_app(), "main"}, [&](shell::Result<Json> result) {
      EXPECT_TRUE(result);
      // The increment is atomic, so just one callback sees the final total and the promise is set
      // once.
      if (++answered == calls) all.set_value();
    });
  // Also keeps the locals alive: the routine and the callbacks hold them by reference until the
  // last reply.
  all.get_future().get();
  // The numbers 0 to 1999 in rising order; a dropped, repeated or overtaken call would make the
  // lists differ.
  std::vector<int> expected(calls);
  std::iota(expected.begin(), expected.end(), 0);
  std::lock_guard lock(mutex);
  EXPECT_EQ(ran, expected);
  EXPECT_EQ(most_at_once.load(), 1);
  EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
}

TEST(CommandTable, TenThousandAsyncCallsStayWithinAFixedNumberOfThreads) {
  auto specs = shell::parse_command_specs(R"({ "later": { "args": {}, "runs": "async" } })");
  ASSERT_TRUE(specs);
  std::mutex mutex;  // guards threads
  std::set<std::thread::id> threads;
  std::atomic<int> running{0}, most_at_once{0};
  auto built = CommandTable::build(*specs, {{"later", [&](const Json&, const shell::CallContext&) -> shell::Result<Json> {
    most_at_once = std::max(most_at_once.load(), ++running);
    {
      std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
    }
    // At 50 microseconds or more each, 10000 calls sleep for at least half a second in total,
    // shared among the workers. This keeps calls piling up, which would tempt a pool without a
    // limit to add threads.
    std::this_thread::sleep_for(std::chrono::microseconds(50));  // a routine that waits on something
    --running;
    return Json(nullptr);
  }}});
  ASSERT_TRUE(built);
  constexpr int calls = 10000;
  std::atomic<int> answered{0};
  std::promise<void> all;
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < calls; ++n)
    built->dispatch("later", Json::object(), {no_app(), "main"}, [&](shell::Result<Json> result) {
      EXPECT_TRUE(result);
      if (++answered == calls) all.set_value();
    });
  all.get_future().get();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // The time is printed and not checked, so a slow machine cannot fail the test.
  std::printf("%d async calls answered in %.2f s on %zu worker threads\n", calls, took.count(), threads.size());
  EXPECT_EQ(answered.load(), calls);
  // Two separate limits: how many different threads ever ran a routine, and how many routines were
  // seen running together.
  EXPECT_LE(threads.size(), shell::worker_pool_size);
  EXPECT_LE(most_at_once.load(), static_cast<int>(shell::worker_pool_size));
}

// Checks the match both ways: a command without a routine and a routine without a command each
// stop the build, and the error names the odd one. The specs are passed as copies because they are
// used twice.
TEST(CommandTable, BuildNeedsExactlyOneRoutinePerCommand) {
  auto specs = shell::parse_command_specs(R"({ "a": { "args": {} }, "b": { "args": {} } })");
  ASSERT_TRUE(specs);
  auto ok = [](const Json&, const shell::CallContext&) -> shell::Result<Json> { return Json(nullptr); };
  auto missing = CommandTable::build(*specs, {{"a", ok}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text, "command b has no routine");
  auto extra = CommandTable::build(*specs, {{"a", ok}, {"b", ok}, {"c", ok}});
  ASSERT_FALSE(extra);
  EXPECT_EQ(extra.error().text, "routine c has no command in the list");
}

TEST(CommandList, ParsesTheProgramsListFormatAndRejectsBadEntries) {
  auto specs = shell::parse_command_specs(R"({ "hide_notch": { "args": {}, "reply": "null", "runs": "async" },
                                               "set_music_app": { "args": { "app": "string" }, "reply": "null", "runs": "in_order" } })");
  ASSERT_TRUE(specs);
  ASSERT_EQ(specs->size(), 2u);
  EXPECT_EQ((*specs)[0].name, "hide_notch");
  EXPECT_EQ((*specs)[0].runs, shell::Runs::Async);
  ASSERT_EQ((*specs)[1].args.size(), 1u);
  EXPECT_EQ((*specs)[1].args[0].name, "app");
  EXPECT_EQ((*specs)[1].args[0].type, shell::ArgType::String);

  // Refused in turn: a list that is not an object, text that is not JSON, an entry that is not an
  // object, an unknown argument type, an unknown "runs" word, a "runs" that is not a string, and
  // "args" given as an array.
  for (const char* bad : {"[]", "not json", R"({"a": 1})", R"({"a": {"args": {"x": "text"}}})", R"({"a": {"runs": "later"}})",
                          R"({"a": {"runs": 1}})", R"({"a": {"args": []}})"})
    EXPECT_FALSE(shell::parse_command_specs(bad)) << bad;
}
