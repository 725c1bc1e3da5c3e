// "notification": desktop notifications, both for the page's standard Notification
// interface and for the plugin's own operations. The bus call runs on a worker of its
// own, one notification after another, so a notification service that is slow or never
// answers holds neither the UI thread nor a page's other calls.
#include "platform/desktop_notifications.hpp"
#include "platform/log.hpp"
#include "shell/gtk/app_state.hpp"
#include "shell/plugins/plugins.hpp"
#include "shell/work_queue.hpp"

namespace shell::plugins {
namespace {

// Never destroyed: a notification may still be waiting for the service when the process ends.
WorkQueue& notification_queue() {
  static auto* queue = new WorkQueue(1);
  return *queue;
}

// Shows the notification on the worker and hands the outcome to `done` there.
void show(const AppState& state, std::string title, std::string body, std::function<void(Result<void>)> done) {
  notification_queue().push([app_name = state.config.product_name, entry = state.config.identifier,
                             title = std::move(title), body = std::move(body), done = std::move(done)] {
    done(platform::show_desktop_notification(app_name, entry, title, body));
  });
}

void allow_own_origin(WebKitWebContext* context, gpointer data) {
  const auto* state = static_cast<const AppState*>(data);
  WebKitSecurityOrigin* own = webkit_security_origin_new_for_uri((state->config.pages.origin() + "/").c_str());
  GList* allowed = g_list_append(nullptr, own);
  webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
  g_list_free(allowed);
  webkit_security_origin_unref(own);
}

gboolean show_page_notification(WebKitWebView* view, WebKitNotification* notification, gpointer data) {
  const auto& state = *static_cast<const AppState*>(data);
  const char* uri = webkit_web_view_get_uri(view);
  // Swallowed: only the program's pages notify.
  if (!uri || !state.is_own_page(uri)) return TRUE;
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  // The page's Notification has no way to hear of a failure: it is logged.
  show(state, title ? title : "", body ? body : "", [](Result<void> shown) {
    if (!shown) platform::log_error(shown.error());
  });
  return TRUE;
}

void notify(const Json& args, const CallContext& context, Reply reply) {
  const Json& options = args.contains("options") ? args["options"] : args;
  if (!options.is_object() || !options.contains("title") || !options["title"].is_string())
    return reply(fail("plugin:notification|notify: `title` must be a string"));
  std::string body = options.contains("body") && options["body"].is_string() ? options["body"].get<std::string>() : "";
  show(state_of(context.app), options["title"].get<std::string>(), std::move(body), [reply](Result<void> shown) {
    if (!shown) platform::log_error(shown.error());
    reply(shown ? Result<Json>(Json(nullptr)) : Result<Json>(fail(shown.error())));
  });
}

class NotificationPlugin : public Plugin {
 public:
  std::string_view name() const override { return "notification"; }

  // The program's pages are always allowed to notify.
  std::vector<Operation> operations() const override {
    return {{"is_permission_granted", true, [](const Json&, const CallContext&, Reply reply) { reply(Json(true)); }},
            {"request_permission", true, [](const Json&, const CallContext&, Reply reply) { reply(Json("granted")); }},
            {"notify", true, notify}};
  }

  Result<void> initialize(PluginContext& context) override {
    AppState& state = state_of(context.app());
    g_signal_connect(state.web_context, "initialize-notification-permissions", G_CALLBACK(allow_own_origin), &state);
    state.web_view_hooks.push_back([&state](WebKitWebView* view, const std::string&) {
      g_signal_connect(view, "show-notification", G_CALLBACK(show_page_notification), &state);
    });
    return {};
  }
};

}  // namespace

std::unique_ptr<Plugin> notification() { return std::make_unique<NotificationPlugin>(); }

}  // namespace shell::plugins
