#pragma once
// Reading JSON text that comes from outside the program: a page, a file, a child
// process or the network.
//
// nlohmann's parser itself is iterative, but copying, comparing, dumping and
// destroying a parsed value recurse once per level, so a few hundred kilobytes of
// "[[[[…" end the process with a stack overflow the first time the value is used.
// Every such text is therefore read through here: nesting deeper than max_depth is
// refused before any value is built, and every failure is an Error with a readable text.
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/result.hpp"

namespace platform::json {

// Far deeper than anything the program exchanges (its deepest record is two levels),
// far shallower than what recursion over a value can survive on a 512 KiB stack.
inline constexpr std::size_t default_max_depth = 64;

// Fails, naming the byte offset, when arrays and objects in `text` nest deeper than
// `max_depth` (a bare scalar is depth 0, "[]" depth 1). Brackets inside strings do not
// count. Scans at most up to the first offending byte; says nothing about whether the
// text is otherwise valid JSON.
Result<void> check_depth(std::string_view text, std::size_t max_depth = default_max_depth);

// One JSON document, nothing but white space around it, nesting at most `max_depth`.
// Invalid UTF-8 and unpaired surrogate escapes are refused, as the JSON grammar says.
// The error text is short even for huge input (the parser's echo of the offending
// token is cut).
Result<nlohmann::json> parse(std::string_view text, std::size_t max_depth = default_max_depth);
// The same, into a value that keeps the text's key order.
Result<nlohmann::ordered_json> parse_ordered(std::string_view text, std::size_t max_depth = default_max_depth);

// Runs a SAX reader over `text` after the same depth check; the reader's own refusal
// (a callback returning false) fails with `refused`.
template <class Reader>
Result<void> sax_parse(std::string_view text, Reader& reader, std::string_view refused,
                       std::size_t max_depth = default_max_depth) {
  if (auto depth = check_depth(text, max_depth); !depth) return depth;
  if (!nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, /*strict=*/true))
    return fail(std::string(refused));
  return {};
}

}  // namespace platform::json
