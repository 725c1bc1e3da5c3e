// The call bridge on WebKitGTK.
//
// The message handler lives in an isolated script world that only the program's own
// top-level pages get (its name, the handler's and the DOM events' come from the
// configuration's page names). A user script in that world relays between the page and
// the handler with DOM events on document whose detail is JSON text (shell/bridge.hpp);
// the page's own world and every sub-frame never see the handler.
#include "platform/glib/owned.hpp"
#include "shell/gtk/app_state.hpp"
#include "shell/guard.hpp"
#include "shell/main_thread.hpp"

namespace shell {
namespace {

// In the bridge's world only, so no page can call or replace it.
constexpr const char* deliver_function = "__shellDeliver";

// The relay, with the configured names filled in (PageNames::check allows only
// characters that need no quoting in a script).
std::string bridge_script(const PageNames& names) {
  std::string script = R"js((() => {
  const handler = window.webkit.messageHandlers.@HANDLER@;
  const send = (name, text) => document.dispatchEvent(new CustomEvent(name, { detail: text }));
  document.addEventListener('@CALL@', (event) => {
    const text = typeof event.detail === 'string' ? event.detail : '';
    handler.postMessage(text).then(
      (reply) => send('@REPLY@', reply),
      (error) => {
        let id = null;
        try { id = JSON.parse(text).id ?? null; } catch (_) {}
        send('@REPLY@', JSON.stringify({ id, ok: false, error: String((error && error.message) || error) }));
      });
  });
  window.@DELIVER@ = (text) => send('@DELIVERY@', text);
})();)js";
  auto fill = [&script](std::string_view marker, const std::string& value) {
    for (size_t at = script.find(marker); at != std::string::npos; at = script.find(marker, at + value.size()))
      script.replace(at, marker.size(), value);
  };
  fill("@HANDLER@", names.message_handler);
  fill("@CALL@", names.call_event);
  fill("@REPLY@", names.reply_event);
  fill("@DELIVERY@", names.delivery_event);
  fill("@DELIVER@", deliver_function);
  return script;
}

// Holds a page's pending call until it is answered; answers exactly once, on the main
// thread, and only while the window that asked still shows a page. The WebKit objects are
// released on the main thread as soon as the call is answered; when the last owner is a
// worker thread and the call was never answered, that happens in a task posted there.
class PendingReply {
 public:
  PendingReply(std::weak_ptr<WindowHost> host, WebKitScriptMessageReply* reply, JSCContext* context, Json id)
      : call_{std::move(host), webkit_script_message_reply_ref(reply), platform::glib::add_ref(context),
              std::move(id)} {}
  PendingReply(const PendingReply&) = delete;
  ~PendingReply() {
    if (!call_.reply) return;  // answered and released already
    auto finish = [call = std::make_shared<Call>(std::move(call_))] {
      send(*call, answer_text(call->id, fail("the call ended without an answer")));
    };
    if (on_main_thread()) {
      finish();
    } else {
      post_to_main(std::move(finish));
    }
  }

  // The call's id; set once when the call arrives, so readable from any thread.
  const Json& id() const { return call_.id; }

  void answer(const std::string& text) { send(call_, text); }  // main thread

 private:
  struct Call {
    std::weak_ptr<WindowHost> host;
    WebKitScriptMessageReply* reply;  // null once released
    platform::glib::Object<JSCContext> context;
    Json id;
  };

  static void send(Call& call, const std::string& text) {
    if (!call.reply) return;  // answered before: the first answer wins
    auto host = call.host.lock();
    if (host && !host->closing) {  // else the window closed meanwhile: dropped
      platform::glib::Object<JSCValue> value(jsc_value_new_string(call.context.get(), text.c_str()));
      webkit_script_message_reply_return_value(call.reply, value.get());
    }
    webkit_script_message_reply_unref(call.reply);
    call.reply = nullptr;
    call.context.reset();
  }

  Call call_;
};

// A reply callback safe to call from any thread, any number of times (the first wins).
// The answer's text is written on the thread that answers, so the main thread only hands
// it to the page.
Reply make_reply(std::shared_ptr<PendingReply> pending) {
  return [pending = std::move(pending)](Result<Json> result) {
    std::string text = answer_text(pending->id(), result);
    if (on_main_thread()) return pending->answer(text);
    post_to_main([pending, text = std::move(text)] { pending->answer(text); });
  };
}

struct BridgeRef {
  AppState* state;
  std::weak_ptr<WindowHost> host;
};

gboolean receive_call(JSCValue* value, WebKitScriptMessageReply* reply, BridgeRef* ref) {
  auto host = ref->host.lock();
  if (!host || host->closing) return FALSE;

  Result<Json> message = fail("malformed call: not JSON text");
  if (jsc_value_is_string(value)) {
    platform::glib::String text(jsc_value_to_string(value));
    message = parse_call(text.get() ? std::string_view(text.get()) : std::string_view());
  }
  auto pending = std::make_shared<PendingReply>(host, reply, jsc_value_get_context(value),
                                                message ? call_id(*message) : Json(nullptr));
  auto answer = make_reply(pending);

  // The handler world is injected only into the program's pages; the address is checked
  // again here so that nothing else ever runs a command.
  const char* uri = webkit_web_view_get_uri(host->view);
  if (!uri || !ref->state->is_own_page(uri)) {
    answer(fail("calls are accepted only from the program's own pages"));
    return TRUE;
  }
  if (!message) {
    answer(fail(message.error()));
    return TRUE;
  }
  route_call(ref->state->bridge_tables(), ref->state->app, host->label, std::move(*message), std::move(answer));
  return TRUE;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  // When the call's code throws, its pending reply (already made, or not yet) still
  // answers once: with "the call ended without an answer", or WebKit's own error.
  gboolean taken = FALSE;
  guarded("a page call", [&] { taken = receive_call(value, reply, static_cast<BridgeRef*>(data)); });
  return taken;
}

}  // namespace

void attach_bridge(AppState& state, const std::shared_ptr<WindowHost>& host, WebKitUserContentManager* content) {
  const PageNames& names = state.config.pages;
  webkit_user_content_manager_register_script_message_handler_with_reply(content, names.message_handler.c_str(),
                                                                          names.script_world.c_str());
  const std::string own_pages = names.origin() + "/*";
  const char* allow[] = {own_pages.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new_for_world(
      bridge_script(names).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      names.script_world.c_str(), allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  const std::string signal = "script-message-with-reply-received::" + names.message_handler;
  g_signal_connect_data(content, signal.c_str(), G_CALLBACK(on_message), new BridgeRef{&state, host},
                        [](gpointer data, GClosure*) { delete static_cast<BridgeRef*>(data); }, GConnectFlags(0));
}

namespace {

std::string delivery_script(std::string_view event, const Json& payload) {
  // ASCII-only JSON text is also a valid script string literal.
  std::string literal = Json(delivery_text(event, payload)).dump(-1, ' ', true, Json::error_handler_t::replace);
  return std::string(deliver_function) + "(" + literal + ")";
}

// A kept event's script that the page has in hand, until its web process says it ran it
// (or could not: a page that ends fails its scripts).
struct KeptInHand {
  App app;
  std::weak_ptr<WindowHost> host;
  std::string event;
  unsigned document;
};

void kept_event_taken(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<KeptInHand> delivery(static_cast<KeptInHand*>(data));
  // The page's answer itself is of no use; a failed script was the page's to report.
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  if (value != nullptr) g_object_unref(value);
  AppState* state = delivery->app.live_state();
  auto host = delivery->host.lock();
  if (!state || !host || host->closing || host->document != delivery->document) return;
  auto found = host->kept_in_hand.find(delivery->event);
  if (found == host->kept_in_hand.end()) return;
  std::optional<Json> waiting = std::move(found->second);
  host->kept_in_hand.erase(found);
  if (waiting) deliver_kept_event(*state, *host, delivery->event, *waiting);
}

}  // namespace

void deliver_event(AppState& state, WindowHost& host, std::string_view event, const Json& payload) {
  std::string script = delivery_script(event, payload);
  webkit_web_view_evaluate_javascript(host.view, script.c_str(), static_cast<gssize>(script.size()),
                                      state.config.pages.script_world.c_str(), nullptr, nullptr, nullptr, nullptr);
}

void deliver_kept_event(AppState& state, WindowHost& host, std::string_view event, const Json& payload) {
  auto [in_hand, idle] = host.kept_in_hand.try_emplace(std::string(event));
  if (!idle) {
    in_hand->second = payload;
    return;
  }
  std::string script = delivery_script(event, payload);
  webkit_web_view_evaluate_javascript(
      host.view, script.c_str(), static_cast<gssize>(script.size()), state.config.pages.script_world.c_str(), nullptr,
      nullptr, kept_event_taken,
      new KeptInHand{.app = state.app, .host = host.weak_from_this(), .event = std::string(event), .document = host.document});
}

void broadcast_kept_event(AppState& state, std::string_view event, const Json& payload) {
  for (auto& [label, host] : state.windows) {
    if (host->closing) continue;
    auto listened = host->listened_events.find(event);
    if (listened != host->listened_events.end() && listened->second > 0) deliver_kept_event(state, *host, event, payload);
  }
}

void forget_document(WindowHost& host) {
  host.listened_events.clear();
  host.kept_in_hand.clear();
  ++host.document;
}

void broadcast_event(AppState& state, std::string_view event, const Json& payload,
                     std::optional<std::string_view> target) {
  for (auto& [label, host] : state.windows) {
    if (host->closing || (target && label != *target)) continue;
    auto listened = host->listened_events.find(event);
    if (listened != host->listened_events.end() && listened->second > 0) deliver_event(state, *host, event, payload);
  }
}

}  // namespace shell
