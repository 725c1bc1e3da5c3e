/*
 * Prints a start step's name and wall-clock time through log_error when an environment variable
 * switches it on.
 */
#include "platform/start_trace.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/log.hpp"

namespace platform {

namespace {

bool tracing() {
  // Read once, on the first call; later changes to the environment have no effect.
  static const bool on = [] {
    const char* value = std::getenv("VELLUMBAR_TRACE_START");
    return value != nullptr && *value != '\0';
  }();
  return on;
}

}  // namespace

void mark_start_step(std::string_view step) {
  if (!tracing()) return;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count();
  char time[32];
  // The remainder is padded to three digits: 1234005 microseconds gives "1234.005", not "1234.5".
  std::snprintf(time, sizeof time, "%lld.%03lld", static_cast<long long>(micros / 1000),
                static_cast<long long>(micros % 1000));
  log_error("vellumbar-start ", step, " ", time);
}

}  // namespace platform
