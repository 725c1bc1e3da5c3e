// The bridge's texts: a page's call read bounded, lone surrogate escapes read as U+FFFD, and the answer written.
#include <gtest/gtest.h>

#include "shell/bridge.hpp"

namespace {

TEST(BridgeText, LoneSurrogateEscapesBecomeTheReplacementCharacter) {
  struct Case {
    const char* text;
    const char* expected;
  };
  for (const auto& c : {
           Case{R"({"id":"\ud800"})", R"({"id":"\ufffd"})"},
           Case{R"({"id":"a\uDFFFb","x":"\udc00\ud800"})", R"({"id":"a\ufffdb","x":"\ufffd\ufffd"})"},
           Case{R"({"id":"\ud83d\ude00"})", R"({"id":"\ud83d\ude00"})"},               // a pair stays
           Case{R"({"id":"\ud83d\u0041"})", R"({"id":"\ufffd\u0041"})"},               // high, then no low
           Case{R"({"id":"\\ud800"})", R"({"id":"\\ud800"})"},                          // an escaped backslash
           Case{R"({"id":"\"\ud800"})", R"({"id":"\"\ufffd"})"},                        // an escaped quote
           Case{R"({"\ud800":1})", R"({"\ufffd":1})"},                                  // in a key
           Case{R"({"id":"\ud80"})", R"({"id":"\ud80"})"},                              // too short: the parser's to refuse
       }) {
    EXPECT_EQ(shell::replace_lone_surrogate_escapes(c.text), c.expected) << c.text;
  }
}

TEST(BridgeText, ACallWithLoneSurrogatesKeepsItsId) {
  auto call = shell::parse_call(R"({"id":"call\udbff","cmd":"play","args":{"t":"\udc00"}})");
  ASSERT_TRUE(call) << call.error();
  EXPECT_EQ(shell::call_id(*call), shell::Json("call\xEF\xBF\xBD"));
  EXPECT_EQ((*call)["args"]["t"], shell::Json("\xEF\xBF\xBD"));
}

TEST(BridgeText, DeepOrBrokenCallsAreRefusedWithAClearError) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  auto refused = shell::parse_call(R"({"id":1,"args":)" + deep + "}");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text.rfind("malformed call: JSON nested deeper than 64 levels", 0), 0u) << refused.error();
  auto broken = shell::parse_call("not json at all");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().text.rfind("malformed call: ", 0), 0u);
}

TEST(BridgeText, AnAnswerIsItsIdItsOutcomeAndItsValueOrError) {
  using shell::Json;
  struct Case {
    Json id;
    shell::Result<Json> result;
    std::string expected;
  };
  const Case cases[] = {
      {7, Json{{"b", 1}, {"a", Json::array({true, nullptr})}}, R"({"id":7,"ok":true,"value":{"b":1,"a":[true,null]}})"},
      {"call-1", Json(nullptr), R"({"id":"call-1","ok":true,"value":null})"},
      {nullptr, Json("\xC3\xA9"), "{\"id\":null,\"ok\":true,\"value\":\"\xC3\xA9\"}"},
      {"x", shell::fail("no \"such\" command"), R"({"id":"x","ok":false,"error":"no \"such\" command"})"},
      // Invalid UTF-8 becomes U+FFFD rather than an exception, in a value and in an error.
      {1, Json("a\xFF"), "{\"id\":1,\"ok\":true,\"value\":\"a\xEF\xBF\xBD\"}"},
      {2, shell::fail("b\xFF"), "{\"id\":2,\"ok\":false,\"error\":\"b\xEF\xBF\xBD\"}"},
  };
  for (const auto& c : cases) {
    const std::string text = shell::answer_text(c.id, c.result);
    EXPECT_EQ(text, c.expected);
    // The same text as serialising the whole answer as one value.
    Json whole = {{"id", c.id}, {"ok", c.result.has_value()}};
    if (c.result) {
      whole["value"] = *c.result;
    } else {
      whole["error"] = c.result.error().text;
    }
    EXPECT_EQ(text, shell::to_text(whole));
  }
}

}  // namespace
