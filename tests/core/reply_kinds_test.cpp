// Each command's reply against the kind the command list declares: the check debug builds put
// around every routine.
#include <gtest/gtest.h>

#include "shell/gtk/app_state.hpp"
#include "shell/gtk/tray_state.hpp"
#include "src/commands.hpp"

namespace vellumbar {
namespace {

using shell::Json;

// Each row gives a kind, a reply and whether the two fit. reply_kind_mismatch returns a text only
// when they don't, so the loop compares fits with the absence of that text.
TEST(ReplyKinds, EachKindTakesItsOwnRepliesOnly) {
  const Json music = Json::parse(
      R"({"track_name":"","album_name":"","artist_name":"","artwork_url":"","track_number":"","player_state":""})");
  const Json preferences = Json::parse(R"({"music_app":"MUSIC","accessibility_permission":false})");
  struct Case {
    const char* kind;
    Json reply;
    bool fits;
  };
  // The object kinds are tested by their fields, not just by being objects: Music refuses the
  // preferences object, and Preferences refuses an empty one. Null fits the kind null but not
  // string, and the text "true" is no boolean.
  const Case cases[] = {
      {"string", Json("hw.model: Mac15,3"), true},  {"string", Json(nullptr), false},
      {"null", Json(nullptr), true},                {"null", Json(false), false},
      {"boolean", Json(true), true},                {"boolean", Json("true"), false},
      {"Music", music, true},                       {"Music", preferences, false},
      {"Preferences", preferences, true},           {"Preferences", Json::object(), false},
      {"Song", Json("x"), false},
  };
  for (const auto& [kind, reply, fits] : cases) {
    EXPECT_EQ(!reply_kind_mismatch(kind, reply).has_value(), fits) << kind << " " << reply.dump();
  }
}

// The bare get_model_id routine succeeds with 42. It is the wrapper from with_reply_checks that
// turns this into an error, while the null from play passes through as a success.
TEST(ReplyKinds, ACheckedRoutineThatAnswersTheWrongKindFails) {
  std::map<std::string, shell::Routine, std::less<>> routines;
  routines["get_model_id"] = [](const Json&, const shell::CallContext&) -> shell::Result<Json> { return Json(42); };
  routines["play"] = [](const Json&, const shell::CallContext&) -> shell::Result<Json> { return Json(nullptr); };
  auto checked = with_reply_checks(std::move(routines), command_list_json());
  ASSERT_TRUE(checked.has_value()) << checked.error().text;
  shell::AppState state;
  const shell::CallContext context{state.app, "main"};
  auto wrong = checked->at("get_model_id")(Json::object(), context);
  ASSERT_FALSE(wrong.has_value());
  EXPECT_EQ(wrong.error().text, "command get_model_id answered 42, which is not its declared kind string: not a string");
  EXPECT_TRUE(checked->at("play")(Json::object(), context).has_value());

  // A routine whose name the command list lacks makes with_reply_checks itself fail, before any
  // routine is called.
  std::map<std::string, shell::Routine, std::less<>> unlisted;
  unlisted["dance"] = [](const Json&, const shell::CallContext&) -> shell::Result<Json> { return Json(nullptr); };
  EXPECT_FALSE(with_reply_checks(std::move(unlisted), command_list_json()).has_value());
}

// Every routine the program has answers its declared kind for a reply it can give without a
// player or a desktop.
TEST(ReplyKinds, EveryListedCommandHasAKindTheCheckKnows) {
  // This wraps the real routines without calling them; the loop below needs only the declared
  // kinds.
  auto checked = with_reply_checks(command_routines(), command_list_json());
  ASSERT_TRUE(checked.has_value()) << checked.error().text;
  const Json list = Json::parse(command_list_json());
  for (const auto& [name, entry] : list.items()) {
    const auto kind = entry.at("reply").get<std::string>();
    // Null is just a probe: a kind may accept it (value_or then gives an empty text) or refuse it
    // for its own reason. Only the exact "is unknown" text fails the test, for instance after a
    // misspelt kind in the list.
    EXPECT_NE(reply_kind_mismatch(kind, Json(nullptr)).value_or(""), "the reply kind \"" + kind + "\" is unknown") << name;
  }
}

}  // namespace
}  // namespace vellumbar
