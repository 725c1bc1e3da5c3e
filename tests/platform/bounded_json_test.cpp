// The bounded JSON reader: what it accepts, what it refuses and how it says so.
#include "platform/json/bounded_json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::json::check_depth;
using platform::json::default_max_depth;
using platform::json::parse;
using platform::json::parse_ordered;

// Depth 2 gives "[[]]", so the bracket opening level n is at byte n - 1, which the expected error
// offsets below rely on.
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Depth 2 gives {"a":{"a":1}}. Each level adds five bytes before the next brace, so the brace
// opening level n + 1 is at byte 5 * n.
std::string nested_objects(std::size_t depth) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
  text += "1";
  text += std::string(depth, '}');
  return text;
}

TEST(BoundedJson, AcceptsNestingUpToTheBound) {
  for (const auto& text : {nested_arrays(default_max_depth), nested_objects(default_max_depth)}) {
    auto parsed = parse(text);
    // gtest evaluates what is streamed after an assertion only when it fails, so error() is not
    // read from a successful result.
    ASSERT_TRUE(parsed) << parsed.error();
    // Copying and dumping recurse per level: fine at the bound.
    nlohmann::json copy = *parsed;
    // dump() without an indent writes no whitespace, so the texts compare equal only because the
    // helpers write none either.
    EXPECT_EQ(copy.dump(), text);
  }
}

TEST(BoundedJson, RefusesDeeperNestingWithAClearError) {
  struct Case {
    std::string name;
    std::string text;
    // Zero-based offset of the bracket that opens level 65. In the plain arrays 64 brackets fill
    // bytes 0 to 63, so it is 64; in the objects it is 5 * 64 = 320. In the call the outer object
    // is already level 1, so the 64th array bracket offends, 63 bytes after the prefix ends.
    std::size_t offending_byte;
  };
  const Case cases[] = {
      {"one level too deep", nested_arrays(default_max_depth + 1), default_max_depth},
      {"objects one level too deep", nested_objects(default_max_depth + 1), 5 * default_max_depth},
      // A page's whole attack: without the bound, copying this value overflows the stack.
      {"100,000 levels", nested_arrays(100'000), default_max_depth},
      {"unterminated", std::string(100'000, '['), default_max_depth},
      {"deep inside a call", R"({"id":1,"cmd":"x","args":)" + nested_arrays(100'000) + "}",
       std::string(R"({"id":1,"cmd":"x","args":)").size() + default_max_depth - 1},
  };
  for (const auto& c : cases) {
    auto parsed = parse(c.text);
    ASSERT_FALSE(parsed) << c.name;
    // The bound is spelled out as 64 here, so a new default_max_depth needs this text changed too.
    EXPECT_EQ(parsed.error().text,
              "JSON nested deeper than 64 levels (at byte " + std::to_string(c.offending_byte) + ")")
        << c.name;
  }
}

TEST(BoundedJson, BracketsInsideStringsDoNotCount) {
  // The escaped quote in the middle does not end the string. A scan that took it for the end would
  // count the 1000 braces after it.
  const std::string deep_text = "\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"";
  // As JSON this is ["\\", [[1]]]: the backslash is itself escaped, so the next quote does close
  // the string. The arrays after it count and reach exactly the bound of 3.
  const std::string escaped_backslash_then_quote = "[\"\\\\\", [[1]]]";
  for (const auto& text : {deep_text, escaped_backslash_then_quote, std::string(R"(["]]]]", "{{{"])")}) {
    EXPECT_TRUE(check_depth(text, 3)) << text;
    auto parsed = parse(text, 3);
    EXPECT_TRUE(parsed) << text << ": " << parsed.error();
  }
  // Closers inside strings must not lower the count either.
  EXPECT_FALSE(check_depth(R"([[["]]]]]]"[[1]]]]])", 4));
}

TEST(BoundedJson, ARefusedTextIsNeverBuilt) {
  // An unbalanced closer first cannot hide the depth that follows it.
  EXPECT_FALSE(check_depth("]]]]" + nested_arrays(65)));
  // Stray closers leave the count at zero. At -4, the 65 openers above would reach only 61 and
  // pass. Success here speaks for depth alone, not for well-formed JSON.
  EXPECT_TRUE(check_depth("]]]]" + nested_arrays(64)));
}

TEST(BoundedJson, RefusesMalformedTextWithAShortReadableError) {
  const std::string huge_string = "\"" + std::string(10 * 1024 * 1024, 'x');  // 10 MB, never closed
  const std::string lone_surrogate = R"({"id":"\ud800"})";
  const std::string invalid_utf8 = "{\"id\":\"\xff\xfe\"}";
  struct Case {
    std::string name;
    std::string text;
    std::string error_part;
  };
  const Case cases[] = {
      {"empty", "", "unexpected end of input"},
      {"garbage", "hello", "syntax error"},
      {"trailing text", "{} {}", "expected end of input"},
      {"truncated", R"({"music_app": "MUS)", "missing closing quote"},
      {"10 MB unterminated string", huge_string, "syntax error"},
      {"lone surrogate", lone_surrogate, "surrogate"},
      {"invalid UTF-8", invalid_utf8, "ill-formed UTF-8"},
  };
  for (const auto& c : cases) {
    auto parsed = parse(c.text);
    ASSERT_FALSE(parsed) << c.name;
    EXPECT_NE(parsed.error().text.find(c.error_part), std::string::npos) << c.name << ": " << parsed.error();
    EXPECT_EQ(parsed.error().text.find("json.exception"), std::string::npos) << c.name;
    // The parser's own message quotes the text it last read, which for the unterminated string
    // would be megabytes long.
    EXPECT_LE(parsed.error().text.size(), 210u) << c.name;
  }
}

TEST(BoundedJson, ReadsOrdinaryValues) {
  auto parsed = parse(R"( {"id": 7, "cmd": "play", "args": {"app": "Music", "n": [1, 2.5, true, null]}} )");
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ((*parsed)["args"]["app"], "Music");
  EXPECT_EQ((*parsed)["args"]["n"][1], 2.5);
  const std::string ten_megabytes(10 * 1024 * 1024, 'x');
  auto big = parse("\"" + ten_megabytes + "\"");
  ASSERT_TRUE(big) << big.error();
  EXPECT_EQ(big->get<std::string>().size(), ten_megabytes.size());
}

TEST(BoundedJson, TheOrderedReaderKeepsKeyOrderAndRefusesWhatTheOtherRefuses) {
  const std::string text = R"({"z":1,"a":{"y":[2,"x"],"b":null}})";
  auto ordered = parse_ordered(text);
  ASSERT_TRUE(ordered) << ordered.error();
  // nlohmann::json sorts its keys and would write "a" before "z"; equality with the source text
  // shows that the order was kept at both levels.
  EXPECT_EQ(ordered->dump(), text);
  for (const std::string& refused : {nested_arrays(default_max_depth + 1), std::string("{\"a\":"), std::string("[1,]")}) {
    auto plain = parse(refused);
    auto kept = parse_ordered(refused);
    ASSERT_FALSE(plain) << refused.substr(0, 20);
    ASSERT_FALSE(kept) << refused.substr(0, 20);
    EXPECT_EQ(kept.error().text, plain.error().text);
  }
}

}  // namespace
