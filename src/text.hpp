#pragma once
// Small text helpers for the output of child processes.
#include <string>
#include <string_view>

namespace vellumbar {

bool is_valid_utf8(std::string_view bytes);

// Decodes `bytes` as UTF-8, replacing each invalid sequence (its longest valid start)
// with U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

// `text` (valid UTF-8) without the characters that draw as boxes or reorder what follows:
// C0 controls other than tab, line feed, form feed and carriage return (which a page shows
// as white space), DEL, C1 controls and the bidirectional formatting characters (U+061C,
// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069). Invalid bytes pass unchanged.
std::string without_hidden_controls(std::string_view text);

// `text` (valid UTF-8) without Unicode white space at either end.
std::string_view trim_white_space(std::string_view text);

}  // namespace vellumbar
