/*
 * Turns each requested key event into a short text and appends it to the log shared with the test,
 * in call order. Every override goes through record, which alone decides whether an event is
 * logged or refused.
 */
#include "platform/fake/recording_keystrokes.hpp"

namespace platform::fake {
namespace {

std::string name_of(Modifier modifier) { return modifier == Modifier::Command ? "Command" : "Shift"; }

// Encodes one code point by its size: U+20AC falls in the three-byte branch and gives e2 82 ac.
std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
  return out;
}

}  // namespace

Result<void> RecordingKeystrokeSimulator::key_down(Modifier modifier) { return record("down " + name_of(modifier)); }
Result<void> RecordingKeystrokeSimulator::key_up(Modifier modifier) { return record("up " + name_of(modifier)); }
Result<void> RecordingKeystrokeSimulator::click_character(char32_t character) {
  return record("click " + utf8(character));
}

Result<void> RecordingKeystrokeSimulator::click_key(NamedKey key) {
  return record(std::string("click ") + (key == NamedKey::Print ? "Print" : "?"));
}

Result<void> RecordingKeystrokeSimulator::record(std::string event) {
  // The whole text must match, and refuse stays set, so a repeat of that event fails again; an
  // unset refuse matches nothing.
  if (log_->refuse == event) return fail("refused " + event);
  log_->events.push_back(std::move(event));
  return {};
}

}  // namespace platform::fake
