#pragma once
// The program's start as a timeline, for the benchmark (bench/bridge_bench.mjs). With
// VELLUMBAR_TRACE_START set to anything but an empty text, each step prints one line on
// standard error:
//   vellumbar-start <step> <time>
// where <time> is the wall clock in milliseconds since the Unix epoch, to the microsecond:
// the clock the pages' `performance.timeOrigin` and the benchmark's own clock read, so the
// three sides' times line up. Unset, a step costs the test of one flag.
#include <string_view>

namespace platform {

void mark_start_step(std::string_view step);

}  // namespace platform
