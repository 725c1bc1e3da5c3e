#pragma once
// The call bridge's protocol, apart from any web view. The backend carries JSON texts
// between a page and this code:
//   page → core   {id, cmd, args}                     one call
//   core → page   {id, ok: true, value} | {id, ok: false, error}   its one answer
//   core → page   {event, payload}                    one event delivery
// `cmd` is a command of the program's table or a plugin operation "plugin:<p>|<op>".
#include <string>
#include <string_view>

#include "shell/commands.hpp"
#include "shell/grants.hpp"
#include "shell/json.hpp"
#include "shell/operations.hpp"

namespace shell {

class App;

// What a call is checked against and routed to.
struct BridgeTables {
  const CommandTable& commands;
  const OperationTable& operations;
  const Grants& grants;
};

// The call's id, or null when the text names none (the answer then carries null).
Json call_id(const Json& message);

// Reads a page's call text with the bounded reader. A page's JSON.stringify writes a
// lone UTF-16 surrogate as an escape that strict JSON refuses; each becomes U+FFFD, so
// such a call still parses, keeps its id and is answered.
Result<Json> parse_call(std::string_view text);

// `text` with every escaped surrogate that is not part of a pair ("\ud800" alone)
// written as "\ufffd". Everything else is left as it is.
std::string replace_lone_surrogate_escapes(std::string_view text);

// Routes one call, already parsed, from the window labelled `window_label`: a plugin
// operation runs only when granted to that window; a command's name and arguments are
// checked by the table. Answers through `reply` exactly once. The message is taken, so
// its arguments reach the routine without a copy.
void route_call(const BridgeTables& tables, App& app, std::string_view window_label, Json message, Reply reply);

// The JSON texts of an answer and of an event delivery. Invalid UTF-8 inside becomes
// U+FFFD instead of an exception.
std::string answer_text(const Json& id, const Result<Json>& result);
std::string delivery_text(std::string_view event, const Json& payload);
std::string to_text(const Json& value);

// Event names are letters, digits and - / : _ only.
Result<void> check_event_name(std::string_view event);

// True when `uri` is `origin` itself or a path under it.
bool is_under_origin(std::string_view origin, std::string_view uri);

}  // namespace shell
