/*
 * Writes one finished line to standard output or standard error under a single lock shared by
 * both.
 */
#include "platform/log.hpp"

#include <cstdio>
#include <mutex>

namespace platform::log_detail {

void write_line(bool to_standard_error, std::string_view line) {
  static std::mutex writing;  // one line at a time, whole
  std::FILE* stream = to_standard_error ? stderr : stdout;
  std::lock_guard guard(writing);
  // The length is passed because a string_view need not end in a zero byte.
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace platform::log_detail
