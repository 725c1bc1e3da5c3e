// The call bridge between the pages and the core.
//
// The message handler lives in an isolated script world, "vellumbar-bridge", that only
// the program's own top-level pages get. A user script in that world relays between
// the page and the handler with DOM events whose detail is JSON text:
//   page → core   "vellumbar:call"   {id, cmd, args}
//   core → page   "vellumbar:reply"  {id, ok: true, value} | {id, ok: false, error}
//   core → page   "vellumbar:event"  {event, payload}
// The page's own world and every sub-frame never see the handler.
#include <cstdio>

#include "shell/app_state.hpp"
#include "shell/main_thread.hpp"

namespace shell {
namespace {

constexpr const char* bridge_world = "vellumbar-bridge";
constexpr const char* handler_name = "vellumbar";

constexpr const char* bridge_script = R"js((() => {
  const handler = window.webkit.messageHandlers.vellumbar;
  const send = (name, text) => document.dispatchEvent(new CustomEvent(name, { detail: text }));
  document.addEventListener('vellumbar:call', (event) => {
    const text = typeof event.detail === 'string' ? event.detail : '';
    handler.postMessage(text).then(
      (reply) => send('vellumbar:reply', reply),
      (error) => {
        let id = null;
        try { id = JSON.parse(text).id ?? null; } catch (_) {}
        send('vellumbar:reply', JSON.stringify({ id, ok: false, error: String((error && error.message) || error) }));
      });
  });
  window.__vellumbarDeliver = (text) => send('vellumbar:event', text);
})();)js";

std::string to_text(const Json& value) {
  // Invalid UTF-8 from a routine becomes U+FFFD instead of an exception.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Holds a page's pending call until it is answered; answers exactly once, on the main
// thread, and only while the window that asked still shows a page. The last owner may
// be a worker thread: the WebKit objects are then released on the main thread.
class PendingReply {
 public:
  PendingReply(std::weak_ptr<WindowHost> host, WebKitScriptMessageReply* reply, JSCContext* context, Json id)
      : call_{std::move(host), webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(context)),
              std::move(id)} {}
  PendingReply(const PendingReply&) = delete;
  ~PendingReply() {
    auto finish = [call = std::move(call_)]() mutable {
      if (!call.answered) send(call, fail("the call ended without an answer"));
      webkit_script_message_reply_unref(call.reply);
      g_object_unref(call.context);
    };
    if (on_main_thread()) {
      finish();
    } else {
      post_to_main(std::move(finish));
    }
  }

  void answer(const Result<Json>& result) { send(call_, result); }  // main thread

 private:
  struct Call {
    std::weak_ptr<WindowHost> host;
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    Json id;
    bool answered = false;
  };

  static void send(Call& call, const Result<Json>& result) {
    if (call.answered) return;
    call.answered = true;
    auto host = call.host.lock();
    if (!host || host->closing) return;  // the window closed meanwhile: dropped
    Json message = {{"id", call.id}, {"ok", result.has_value()}};
    if (result) {
      message["value"] = *result;
    } else {
      message["error"] = result.error().text;
    }
    JSCValue* value = jsc_value_new_string(call.context, to_text(message).c_str());
    webkit_script_message_reply_return_value(call.reply, value);
    g_object_unref(value);
  }

  Call call_;
};

// A reply callback safe to call from any thread, any number of times (the first wins).
Reply make_reply(std::shared_ptr<PendingReply> pending) {
  return [pending = std::move(pending)](Result<Json> result) {
    if (on_main_thread()) return pending->answer(result);
    post_to_main([pending, result = std::move(result)] { pending->answer(result); });
  };
}

void dispatch_call(AppState& state, WindowHost& host, const Json& message, Reply reply) {
  if (!message.is_object()) return reply(fail("malformed call: expected a JSON object"));
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) return reply(fail("malformed call: \"cmd\" must be a text"));
  std::string name = cmd->get<std::string>();
  auto args_field = message.find("args");
  Json args = args_field == message.end() ? Json::object() : *args_field;
  CallContext context{state.app, host.label};

  if (name.starts_with("plugin:")) {
    auto operation = state.operations.find(name);
    if (!is_known_operation(name) || operation == state.operations.end())
      return reply(fail(CommandTable::not_found_error(name)));
    if (!state.grants.allows(host.label, name)) return reply(fail(Grants::refusal(name, host.label)));
    if (!args.is_object()) return reply(fail("invalid args for " + name + ": expected an object of named arguments"));
    try {
      return operation->second(args, context, reply);
    } catch (const std::exception& error) {
      return reply(fail(name + " failed: " + error.what()));
    }
  }
  state.commands->dispatch(name, args, std::move(context), std::move(reply));
}

struct BridgeRef {
  AppState* state;
  std::weak_ptr<WindowHost> host;
};

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* ref = static_cast<BridgeRef*>(data);
  auto host = ref->host.lock();
  if (!host || host->closing) return FALSE;

  Json message;
  Json id = nullptr;
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    message = Json::parse(text, nullptr, false);
    g_free(text);
    if (message.is_object() && message.contains("id")) id = message["id"];
  }
  auto pending = std::make_shared<PendingReply>(host, reply, jsc_value_get_context(value), id);
  auto answer = make_reply(pending);

  // The handler world is injected only into the program's pages; the address is checked
  // again here so that nothing else ever runs a command.
  const char* uri = webkit_web_view_get_uri(host->view);
  if (!uri || !is_own_page(uri)) {
    answer(fail("calls are accepted only from the program's own pages"));
    return TRUE;
  }
  if (message.is_discarded() || !jsc_value_is_string(value)) {
    answer(fail("malformed call: not JSON text"));
    return TRUE;
  }
  dispatch_call(*ref->state, *host, message, answer);
  return TRUE;
}

}  // namespace

void attach_bridge(AppState& state, const std::shared_ptr<WindowHost>& host, WebKitUserContentManager* content) {
  webkit_user_content_manager_register_script_message_handler_with_reply(content, handler_name, bridge_world);
  const char* allow[] = {"vellumbar://localhost/*", nullptr};
  WebKitUserScript* script = webkit_user_script_new_for_world(
      bridge_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, bridge_world,
      allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect_data(content, "script-message-with-reply-received::vellumbar", G_CALLBACK(on_message),
                        new BridgeRef{&state, host},
                        [](gpointer data, GClosure*) { delete static_cast<BridgeRef*>(data); }, GConnectFlags(0));
}

Result<void> check_event_name(std::string_view event) {
  if (event.empty()) return fail("an event name must not be empty");
  for (char c : event)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '/' || c == ':'))
      return fail("event name \"" + std::string(event) +
                  "\" may contain only letters, digits and the characters - / : _");
  return {};
}

void deliver_event(WindowHost& host, std::string_view event, const Json& payload) {
  Json message = {{"event", event}, {"payload", payload}};
  // ASCII-only JSON text is also a valid script string literal.
  std::string literal = Json(to_text(message)).dump(-1, ' ', true, Json::error_handler_t::replace);
  std::string script = "__vellumbarDeliver(" + literal + ")";
  webkit_web_view_evaluate_javascript(host.view, script.c_str(), static_cast<gssize>(script.size()), bridge_world,
                                      nullptr, nullptr, nullptr, nullptr);
}

void broadcast_event(AppState& state, std::string_view event, const Json& payload,
                     std::optional<std::string_view> target) {
  for (auto& [label, host] : state.windows) {
    if (host->closing || (target && label != *target)) continue;
    auto listened = host->listened_events.find(event);
    if (listened != host->listened_events.end() && listened->second > 0) deliver_event(*host, event, payload);
  }
}

}  // namespace shell
