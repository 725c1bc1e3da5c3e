#pragma once
// Operations that can fail return their value or an Error: a text for people and a
// kind for code. Callers pass the text on unchanged (a command's rejection is exactly
// this text) and decide by the kind, never by comparing texts.
#include <expected>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

enum class ErrorKind {
  Failed,        // the operation was tried and did not succeed
  NotSupported,  // this platform or build cannot do it at all; trying again will not help
  Timeout,       // it did not finish within its bound and was stopped
};

std::string_view to_string(ErrorKind kind);

struct Error {
  ErrorKind kind = ErrorKind::Failed;
  std::string text;

  bool operator==(const Error&) const = default;
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string text) {
  return std::unexpected(Error{ErrorKind::Failed, std::move(text)});
}
// Passes an error on with its kind.
inline std::unexpected<Error> fail(Error error) { return std::unexpected(std::move(error)); }
inline std::unexpected<Error> not_supported(std::string text) {
  return std::unexpected(Error{ErrorKind::NotSupported, std::move(text)});
}
inline std::unexpected<Error> timed_out(std::string text) {
  return std::unexpected(Error{ErrorKind::Timeout, std::move(text)});
}

// The same error with `context` put before its text, e.g. "the command list: ".
inline Error with_context(std::string_view context, Error error) {
  error.text.insert(0, context);
  return error;
}

inline std::string_view to_string(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Failed: return "failed";
    case ErrorKind::NotSupported: return "not supported";
    case ErrorKind::Timeout: return "timeout";
  }
  return "failed";
}

// For test messages: "timeout: osascript did not finish within 10 s and was stopped".
inline std::ostream& operator<<(std::ostream& out, const Error& error) {
  return out << to_string(error.kind) << ": " << error.text;
}

}  // namespace platform
