#pragma once
// Operations that can fail return their value or an error text; callers pass the
// text on unchanged (a command's rejection is exactly this text).
#include <expected>
#include <string>

namespace platform {

template <class T>
using Result = std::expected<T, std::string>;

using Error = std::unexpected<std::string>;

inline Error fail(std::string text) { return Error(std::move(text)); }

}  // namespace platform
