#include "shell/bridge.hpp"

#include <cctype>
#include <exception>

#include "platform/json/bounded_json.hpp"

namespace shell {

namespace {

// The code unit of a "\uXXXX" escape starting at `at` (the backslash), or -1.
int escaped_unit(std::string_view text, size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  int unit = 0;
  for (size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool is_high_surrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string replace_lone_surrogate_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool in_string = false;
  for (size_t at = 0; at < text.size();) {
    const char c = text[at];
    if (!in_string) {
      in_string = c == '"';
      out += c;
      ++at;
      continue;
    }
    if (c == '"') {
      in_string = false;
    } else if (c == '\\') {
      const int unit = escaped_unit(text, at);
      if (is_high_surrogate(unit) && is_low_surrogate(escaped_unit(text, at + 6))) {
        out.append(text.substr(at, 12));
        at += 12;
        continue;
      }
      if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
        out += "\\ufffd";
        at += 6;
        continue;
      }
      // Any other escape: its two characters, so an escaped quote or backslash is skipped whole.
      out.append(text.substr(at, 2));
      at += 2;
      continue;
    }
    out += c;
    ++at;
  }
  return out;
}

Result<Json> parse_call(std::string_view text) {
  // Read straight into the bridge's own kind of value. A text without any "\u" escape
  // has no surrogate to mend, and is read without a copy.
  auto parsed = text.find("\\u") == std::string_view::npos
                    ? platform::json::parse_ordered(text)
                    : platform::json::parse_ordered(replace_lone_surrogate_escapes(text));
  if (!parsed) return fail(platform::with_context("malformed call: ", parsed.error()));
  return std::move(*parsed);
}

Json call_id(const Json& message) {
  if (message.is_object()) {
    if (auto id = message.find("id"); id != message.end()) return *id;
  }
  return nullptr;
}

void route_call(const BridgeTables& tables, App& app, std::string_view window_label, Json message, Reply reply) {
  if (!message.is_object()) return reply(fail("malformed call: expected a JSON object"));
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return reply(fail("malformed call: \"cmd\" must be a text"));
  const std::string& name = cmd->get_ref<const std::string&>();
  // The call's arguments are taken out of the message, not copied.
  auto args_field = message.find("args");
  Json args = args_field == message.end() ? Json::object() : std::move(*args_field);
  CallContext context{app, std::string(window_label)};

  if (name.starts_with("plugin:")) {
    const Operation* operation = tables.operations.find(name);
    if (!operation) return reply(fail(CommandTable::not_found_error(name)));
    if (!tables.grants.allows(window_label, name)) return reply(fail(Grants::refusal(name, window_label)));
    if (!args.is_object()) return reply(fail("invalid args for " + name + ": expected an object of named arguments"));
    try {
      return operation->handler(args, context, reply);
    } catch (const std::exception& error) {
      return reply(fail(name + " failed: " + error.what()));
    }
  }
  tables.commands.dispatch(name, std::move(args), std::move(context), std::move(reply));
}

std::string to_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string answer_text(const Json& id, const Result<Json>& result) {
  // Written piece by piece rather than built as one value and serialised: the reply's
  // value is not copied into a message first. The text is what serialising
  // {"id", "ok", "value" | "error"} in that order gives.
  std::string text = "{\"id\":";
  text += to_text(id);
  if (result) {
    text += ",\"ok\":true,\"value\":";
    text += to_text(*result);
  } else {
    text += ",\"ok\":false,\"error\":";
    text += to_text(Json(result.error().text));
  }
  text += '}';
  return text;
}

std::string delivery_text(std::string_view event, const Json& payload) {
  return to_text(Json{{"event", event}, {"payload", payload}});
}

Result<void> check_event_name(std::string_view event) {
  if (event.empty()) return fail("an event name must not be empty");
  for (char c : event)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '/' || c == ':'))
      return fail("event name \"" + std::string(event) +
                  "\" may contain only letters, digits and the characters - / : _");
  return {};
}

bool is_under_origin(std::string_view origin, std::string_view uri) {
  return uri == origin || (uri.starts_with(origin) && uri.size() > origin.size() && uri[origin.size()] == '/');
}

}  // namespace shell
