// "notification": desktop notifications through libnotify, both for the page's
// standard Notification interface and for the plugin's own operations.
#include <libnotify/notify.h>

#include "platform/log.hpp"
#include "shell/app_state.hpp"
#include "shell/plugins/plugins.hpp"

namespace shell::plugins {
namespace {

// Shared by the page's Notification interface and the "notify" operation; the caller decides
// whether a failure is logged or sent back to the page.
Result<void> show(const std::string& title, const std::string& body) {
  // An empty body is passed as null, which libnotify takes as no body text.
  NotifyNotification* note = notify_notification_new(title.c_str(), body.empty() ? nullptr : body.c_str(), nullptr);
  GError* error = nullptr;
  bool shown = notify_notification_show(note, &error);
  // Drops this function's reference whether or not the call worked; `error` is separate and is
  // still read below.
  g_object_unref(note);
  if (shown) return {};
  // The error may be unset even on failure, hence the fallback text.
  std::string text = error ? error->message : "the notification service did not answer";
  if (error) g_error_free(error);
  return fail("cannot show the notification: " + text);
}

// Tells WebKit in advance that the program's own origin may notify, so its pages start out with
// the permission granted; the denied list stays empty.
void allow_own_origin(WebKitWebContext* context, gpointer) {
  WebKitSecurityOrigin* own = webkit_security_origin_new_for_uri("vellumbar://localhost/");
  GList* allowed = g_list_append(nullptr, own);
  webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
  // Frees the list cells only; the origin they pointed to is released on the next line.
  g_list_free(allowed);
  webkit_security_origin_unref(own);
}

// Returning TRUE tells WebKit the notification is handled, which keeps it from showing its own.
// That holds even when showing fails, and the failure is then only logged.
gboolean show_page_notification(WebKitWebView* view, WebKitNotification* notification, gpointer) {
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri || !is_own_page(uri)) return TRUE;  // swallowed: only the program's pages notify
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  if (auto shown = show(title ? title : "", body ? body : ""); !shown)
    platform::log_error(shown.error());
  return TRUE;
}

class NotificationPlugin : public Plugin {
 public:
  std::string_view name() const override { return "notification"; }

  Result<void> initialize(AppState& state) override {
    // libnotify's state is process-wide, so it is initialised only if nothing has done so yet.
    if (!notify_is_initted() && !notify_init(state.config.product_name.c_str()))
      return fail("libnotify could not be initialised");
    g_signal_connect(state.web_context, "initialize-notification-permissions", G_CALLBACK(allow_own_origin), nullptr);
    // Connected through a hook because the signal belongs to a single web view, not to the
    // context.
    state.web_view_hooks.push_back([](WebKitWebView* view, const std::string&) {
      g_signal_connect(view, "show-notification", G_CALLBACK(show_page_notification), nullptr);
    });

    // The program's pages are always allowed to notify.
    state.operations["plugin:notification|is_permission_granted"] = [](const Json&, const CallContext&, Reply reply) {
      reply(Json(true));
    };
    state.operations["plugin:notification|request_permission"] = [](const Json&, const CallContext&, Reply reply) {
      reply(Json("granted"));
    };
    state.operations["plugin:notification|notify"] = [](const Json& args, const CallContext&, Reply reply) {
      // Both {"options": {"title": "Hi"}} and a bare {"title": "Hi"} are accepted.
      const Json& options = args.contains("options") ? args["options"] : args;
      if (!options.is_object() || !options.contains("title") || !options["title"].is_string())
        return reply(fail("plugin:notification|notify: `title` must be a string"));
      // A missing body, or one that is not a string, counts as empty instead of failing the call.
      std::string body = options.contains("body") && options["body"].is_string() ? options["body"].get<std::string>() : "";
      auto shown = show(options["title"].get<std::string>(), body);
      reply(shown ? Result<Json>(Json(nullptr)) : Result<Json>(fail(shown.error())));
    };
    return {};
  }
};

}  // namespace

std::unique_ptr<Plugin> notification() { return std::make_unique<NotificationPlugin>(); }

}  // namespace shell::plugins
