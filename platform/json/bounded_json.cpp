// The depth pre-scan and the bounded parse.
#include "platform/json/bounded_json.hpp"

#include <string>

namespace platform::json {
namespace {

// Long enough to show where the text went wrong, short enough for one log line.
constexpr std::size_t max_error_length = 200;

std::string shortened(std::string text) {
  if (text.size() > max_error_length) {
    text.resize(max_error_length);
    text += "…";
  }
  return text;
}

// nlohmann's messages start with "[json.exception.parse_error.101] ", which says
// nothing to a reader of the log.
std::string without_exception_tag(std::string text) {
  if (!text.empty() && text.front() == '[') {
    if (auto end = text.find("] "); end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

}  // namespace

Result<void> check_depth(std::string_view text, std::size_t max_depth) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (in_string) {
      if (c == '\\') {
        ++at;  // the escaped character can be neither a quote that ends the string nor a bracket
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"': in_string = true; break;
      case '[':
      case '{':
        if (++depth > max_depth)
          return fail("JSON nested deeper than " + std::to_string(max_depth) + " levels (at byte " +
                      std::to_string(at) + ")");
        break;
      case ']':
      case '}':
        // An unbalanced closer is the parser's to report; it must not lower the count below zero.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return {};
}

namespace {

template <class Value>
Result<Value> parse_into(std::string_view text, std::size_t max_depth) {
  if (auto depth = check_depth(text, max_depth); !depth) return fail(depth.error());
  try {
    return Value::parse(text);
  } catch (const nlohmann::json::exception& error) {
    return fail(shortened(without_exception_tag(error.what())));
  }
}

}  // namespace

Result<nlohmann::json> parse(std::string_view text, std::size_t max_depth) {
  return parse_into<nlohmann::json>(text, max_depth);
}

Result<nlohmann::ordered_json> parse_ordered(std::string_view text, std::size_t max_depth) {
  return parse_into<nlohmann::ordered_json>(text, max_depth);
}

}  // namespace platform::json
