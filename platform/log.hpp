#pragma once
// The program's diagnostics: single plain lines, notes on standard output and failures
// on standard error, each written whole and flushed at once, so lines from different
// threads never mix and a reader of a pipe sees each line as it happens. There is no
// log file and no log level.
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace platform {

namespace log_detail {

inline std::string_view piece(std::string_view text) { return text; }
inline std::string_view piece(const std::string& text) { return text; }
inline std::string_view piece(const char* text) { return text; }
inline std::string_view piece(const Error& error) { return error.text; }

template <class... Pieces>
std::string joined(const Pieces&... pieces) {
  std::string line;
  (line.append(piece(pieces)), ...);
  return line;
}

void write_line(bool to_standard_error, std::string_view line);

}  // namespace log_detail

// One line on standard output from its pieces (texts and Errors), e.g.
// log_line("Failed to emit event: ", sent.error()).
template <class... Pieces>
void log_line(const Pieces&... pieces) {
  log_detail::write_line(false, log_detail::joined(pieces...));
}

// One line on standard error.
template <class... Pieces>
void log_error(const Pieces&... pieces) {
  log_detail::write_line(true, log_detail::joined(pieces...));
}

}  // namespace platform
