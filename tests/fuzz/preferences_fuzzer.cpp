// The preferences file's text as the loader reads it: UTF-8 first, then the record's
// rules. Whatever the text, the answer is a record or a short reason; a record read
// back from its own written form is the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "src/settings.hpp"
#include "src/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!vellumbar::is_valid_utf8(text)) return 0;
  auto record = vellumbar::parse_preferences(text);
  if (!record) {
    if (record.error().text.empty() || record.error().text.size() > 200) std::abort();
    return 0;
  }
  auto again = vellumbar::parse_preferences(vellumbar::preferences_text(*record));
  if (!again || *again != *record) std::abort();
  return 0;
}
