#pragma once
// Reading a file from the web for the program itself (a player's cover), within bounds:
// http and https only, no cookies sent or kept, no Referer, a size cap and a time limit.
#include <chrono>
#include <cstddef>
#include <string>

#include "platform/result.hpp"

namespace platform {

// The body of `address` when it answers 2xx with at most `max_bytes` within `time_limit`
// (redirects followed, among http(s) addresses only). Blocks the calling thread; any
// thread may call it. Fails (Timeout kind when the limit ended it) otherwise.
Result<std::string> fetch_bounded(const std::string& address, std::size_t max_bytes,
                                  std::chrono::milliseconds time_limit);

}  // namespace platform
