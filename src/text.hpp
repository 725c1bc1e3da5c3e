#pragma once
// Small text helpers for the output of child processes.
#include <string>
#include <string_view>

namespace vellumbar {

bool is_valid_utf8(std::string_view bytes);

// Decodes `bytes` as UTF-8, replacing each invalid sequence (its longest valid start)
// with U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

// `text` (valid UTF-8) without Unicode white space at either end.
std::string_view trim_white_space(std::string_view text);

}  // namespace vellumbar
