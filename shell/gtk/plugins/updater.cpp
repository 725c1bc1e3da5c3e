// "updater": checks the configured release manifest for a newer version.
//
// Nothing in the program starts a check; a page may call "check". With no endpoint
// configured every operation is refused with a text saying so. A check fetches the
// first endpoint, reads its JSON manifest ({version, notes, pub_date, platforms}) and
// answers null when the manifest's version is not newer than the program's, else
// {available, currentVersion, version, date, body}; with the configuration's `dialog`
// on, it also shows the user a dialog naming the new version. Downloading and
// installing are not offered by this shell: they are refused with a text saying so.
#include <libsoup/soup.h>

#include <sstream>

#include "platform/glib/owned.hpp"
#include "platform/json/bounded_json.hpp"
#include "shell/gtk/app_state.hpp"
#include "shell/plugins/plugins.hpp"

namespace shell::plugins {
namespace {

constexpr const char* not_configured = "updates are not configured: no update endpoint is set";

// "1.2.3" → {1, 2, 3}; anything after a "-" or "+" is ignored.
std::vector<long> version_numbers(std::string version) {
  if (!version.empty() && version.front() == 'v') version.erase(0, 1);
  version = version.substr(0, version.find_first_of("-+"));
  std::vector<long> numbers;
  std::stringstream parts(version);
  for (std::string part; std::getline(parts, part, '.');) numbers.push_back(std::strtol(part.c_str(), nullptr, 10));
  while (numbers.size() < 3) numbers.push_back(0);
  return numbers;
}

Result<void> check_pubkey(const std::string& pubkey) {
  gsize size = 0;
  platform::glib::String decoded(reinterpret_cast<char*>(g_base64_decode(pubkey.c_str(), &size)));
  std::string key(decoded.get(), size);
  if (!key.starts_with("untrusted comment:") || key.find('\n') == std::string::npos)
    return fail("the update public key is not a base64-encoded minisign public key");
  return {};
}

// With the updater's own dialog on, a newer version is also shown to the user, who
// installs it by hand (this build installs nothing).
void show_update_dialog(const AppConfig& config, const std::string& version, const Json& notes) {
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_INFO, GTK_BUTTONS_OK,
                                             "%s %s is available", config.product_name.c_str(), version.c_str());
  const std::string details = (notes.is_string() ? notes.get<std::string>() + "\n\n" : std::string()) +
                              "You have version " + config.version + ". Download the new version and install it by hand.";
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", details.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), (config.product_name + " update").c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(dialog);
}

struct PendingCheck {
  Reply reply;
  const AppConfig* config;
  platform::glib::Object<SoupSession> session;
};

void on_manifest(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingCheck> pending(static_cast<PendingCheck*>(data));
  platform::glib::ErrorPtr error;
  platform::glib::Bytes body(soup_session_send_and_read_finish(SOUP_SESSION(source), result, platform::glib::out(error)));
  SoupMessage* message = soup_session_get_async_result_message(SOUP_SESSION(source), result);
  if (!body) return pending->reply(fail("update check failed: " + platform::glib::message_or(error, "no answer")));
  if (soup_message_get_status(message) != SOUP_STATUS_OK)
    return pending->reply(fail("update check failed: the endpoint answered HTTP " +
                               std::to_string(soup_message_get_status(message))));
  gsize size = 0;
  auto* bytes = static_cast<const char*>(g_bytes_get_data(body.get(), &size));
  auto parsed = platform::json::parse(std::string_view(bytes, size));
  if (!parsed) return pending->reply(fail("update check failed: the release manifest: " + parsed.error().text));
  Json manifest = std::move(*parsed);
  if (!manifest.is_object() || !manifest.contains("version") || !manifest["version"].is_string())
    return pending->reply(fail("update check failed: the release manifest has no version"));
  const std::string version = manifest["version"].get<std::string>();
  const std::string& current = pending->config->version;
  if (version_numbers(version) <= version_numbers(current)) return pending->reply(Json(nullptr));
  const Json notes = manifest.value("notes", Json(nullptr));
  pending->reply(Json{{"available", true},
                      {"currentVersion", current},
                      {"version", version},
                      {"date", manifest.value("pub_date", Json(nullptr))},
                      {"body", notes}});
  if (pending->config->updater.dialog) show_update_dialog(*pending->config, version, notes);
}

void check_for_update(const Json&, const CallContext& context, Reply reply) {
  const AppConfig& config = context.app.config();
  if (config.updater.endpoints.empty()) return reply(fail(not_configured));
  platform::glib::Object<SoupSession> session(soup_session_new_with_options("timeout", 30, nullptr));
  platform::glib::Object<SoupMessage> message(soup_message_new("GET", config.updater.endpoints.front().c_str()));
  if (!message) return reply(fail("update check failed: the endpoint is not a valid address"));
  SoupSession* asking = session.get();
  soup_session_send_and_read_async(asking, message.get(), G_PRIORITY_DEFAULT, nullptr, on_manifest,
                                   new PendingCheck{std::move(reply), &config, std::move(session)});
}

void refuse_to_install(const Json&, const CallContext& context, Reply reply) {
  if (context.app.config().updater.endpoints.empty()) return reply(fail(not_configured));
  reply(not_supported("installing updates is not supported by this build; download the new version by hand"));
}

class UpdaterPlugin : public Plugin {
 public:
  std::string_view name() const override { return "updater"; }

  std::vector<Operation> operations() const override {
    return {{"check", true, check_for_update},
            {"download", true, refuse_to_install},
            {"install", true, refuse_to_install},
            {"download_and_install", true, refuse_to_install}};
  }

  Result<void> initialize(PluginContext& context) override {
    const auto& config = context.config().updater;
    if (config.endpoints.empty()) return {};
    if (auto valid = check_pubkey(config.pubkey); !valid) return valid;
    for (const auto& endpoint : config.endpoints)
      if (!endpoint.starts_with("https://") && !endpoint.starts_with("http://"))
        return fail("the update endpoint \"" + endpoint + "\" is not an http(s) address");
    return {};
  }
};

}  // namespace

std::unique_ptr<Plugin> updater() { return std::make_unique<UpdaterPlugin>(); }

}  // namespace shell::plugins
