// "updater": checks the configured release manifest for a newer version.
//
// Nothing in the program starts a check; a page may call "check". With no endpoint
// configured every operation is refused with a text saying so. A check fetches the
// first endpoint, reads its JSON manifest ({version, notes, pub_date, platforms}) and
// answers null when the manifest's version is not newer than the program's, else
// {available, currentVersion, version, date, body}. Downloading and installing are not
// offered by this shell: they are refused with a text saying so.
#include <libsoup/soup.h>

#include <sstream>

#include "shell/app_state.hpp"
#include "shell/plugins/plugins.hpp"

namespace shell::plugins {
namespace {

constexpr const char* not_configured = "updates are not configured: no update endpoint is set";

// "1.2.3" → {1, 2, 3}; anything after a "-" or "+" is ignored.
std::vector<long> version_numbers(std::string version) {
  // Accepts tag-style versions: "v1.4.0" reads as "1.4.0".
  if (!version.empty() && version.front() == 'v') version.erase(0, 1);
  // Without a "-" or "+" the search gives npos, and the whole text is kept.
  version = version.substr(0, version.find_first_of("-+"));
  std::vector<long> numbers;
  std::stringstream parts(version);
  // A part that does not start with a number reads as 0. Short versions are then padded, so "1.2"
  // becomes {1, 2, 0} and equals "1.2.0".
  for (std::string part; std::getline(parts, part, '.');) numbers.push_back(std::strtol(part.c_str(), nullptr, 10));
  while (numbers.size() < 3) numbers.push_back(0);
  return numbers;
}

// Looks at the form of the decoded text only: it must open with minisign's comment line and
// contain a line break.
Result<void> check_pubkey(const std::string& pubkey) {
  gsize size = 0;
  guchar* decoded = g_base64_decode(pubkey.c_str(), &size);
  // Copied with its explicit size, since decoded bytes may contain zeros, and before the buffer is
  // freed.
  std::string key(reinterpret_cast<char*>(decoded), size);
  g_free(decoded);
  if (!key.starts_with("untrusted comment:") || key.find('\n') == std::string::npos)
    return fail("the update public key is not a base64-encoded minisign public key");
  return {};
}

// Carries one check from the request to `on_manifest`, which deletes it and releases the session
// reference it holds.
struct PendingCheck {
  Reply reply;
  std::string current_version;
  SoupSession* session;
};

// Ends a check. The branches below each answer through `reply` once, then all meet at the shared
// clean-up at the end.
void on_manifest(GObject* source, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<PendingCheck*>(data);
  GError* error = nullptr;
  GBytes* body = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &error);
  SoupMessage* message = soup_session_get_async_result_message(SOUP_SESSION(source), result);
  // No body means the transfer itself failed and `error` is set; an HTTP error status still comes
  // with a body and is handled next.
  if (!body) {
    pending->reply(fail(std::string("update check failed: ") + error->message));
    g_error_free(error);
  } else if (soup_message_get_status(message) != SOUP_STATUS_OK) {
    pending->reply(fail("update check failed: the endpoint answered HTTP " +
                        std::to_string(soup_message_get_status(message))));
  } else {
    gsize size = 0;
    auto* bytes = static_cast<const char*>(g_bytes_get_data(body, &size));
    // With exceptions off, malformed JSON gives a discarded value. That is not an object, so it
    // ends in the "no version" answer.
    Json manifest = Json::parse(std::string_view(bytes, size), nullptr, false);
    if (!manifest.is_object() || !manifest.contains("version") || !manifest["version"].is_string()) {
      pending->reply(fail("update check failed: the release manifest has no version"));
    } else {
      std::string version = manifest["version"].get<std::string>();
      // The lists compare number by number, so 1.10.0 is newer than 1.9.0, which a text comparison
      // would get wrong. As suffixes are cut, "1.3.0-beta" counts as equal to "1.3.0" and answers
      // null.
      if (version_numbers(version) <= version_numbers(pending->current_version)) {
        pending->reply(Json(nullptr));
      } else {
        // The date and notes are optional in the manifest and become null when absent.
        pending->reply(Json{{"available", true},
                            {"currentVersion", pending->current_version},
                            {"version", version},
                            {"date", manifest.value("pub_date", Json(nullptr))},
                            {"body", manifest.value("notes", Json(nullptr))}});
      }
    }
  }
  if (body) g_bytes_unref(body);
  // Held until now so that the session outlives its request.
  g_object_unref(pending->session);
  delete pending;
}

class UpdaterPlugin : public Plugin {
 public:
  std::string_view name() const override { return "updater"; }

  Result<void> initialize(AppState& state) override {
    const auto& config = state.config.updater;
    bool configured = !config.endpoints.empty();
    // The key and addresses are checked only when an endpoint is set, so a program without updates
    // needs no key.
    if (configured) {
      if (auto valid = check_pubkey(config.pubkey); !valid) return valid;
      for (const auto& endpoint : config.endpoints)
        if (!endpoint.starts_with("https://") && !endpoint.starts_with("http://"))
          return fail("the update endpoint \"" + endpoint + "\" is not an http(s) address");
    }
    // `state` is captured by reference and must outlive the handler; `configured` is copied and
    // stays as it was at start-up.
    state.operations["plugin:updater|check"] = [&state, configured](const Json&, const CallContext&, Reply reply) {
      if (!configured) return reply(fail(not_configured));
      SoupSession* session = soup_session_new_with_options("timeout", 30, nullptr);
      // `front()` is valid because `configured` means the list is not empty. Further endpoints are
      // checked at start-up but not tried here.
      SoupMessage* message = soup_message_new("GET", state.config.updater.endpoints.front().c_str());
      if (!message) {
        g_object_unref(session);
        return reply(fail("update check failed: the endpoint is not a valid address"));
      }
      // Returns at once; `reply` moves into the pending check and is answered from `on_manifest`.
      soup_session_send_and_read_async(session, message, G_PRIORITY_DEFAULT, nullptr, on_manifest,
                                       new PendingCheck{std::move(reply), state.config.version, session});
      // The session keeps its own reference to the message while the request runs.
      g_object_unref(message);
    };
    // Registered even though they always refuse, so the page gets a readable reason.
    for (const char* op : {"download", "install", "download_and_install"}) {
      state.operations[std::string("plugin:updater|") + op] = [configured](const Json&, const CallContext&,
                                                                          Reply reply) {
        if (!configured) return reply(fail(not_configured));
        reply(fail("installing updates is not supported by this build; download the new version by hand"));
      };
    }
    return {};
  }
};

}  // namespace

std::unique_ptr<Plugin> updater() { return std::make_unique<UpdaterPlugin>(); }

}  // namespace shell::plugins
