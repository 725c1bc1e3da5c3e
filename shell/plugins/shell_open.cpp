// "shell": hands http(s), mailto and tel addresses to the system's default handler.
#include "platform/log.hpp"
#include "platform/system_handler.hpp"
#include "shell/app_state.hpp"
#include "shell/main_thread.hpp"
#include "shell/plugins/plugins.hpp"

namespace shell::plugins {
namespace {

bool has_allowed_scheme(std::string_view address) {
  auto colon = address.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(address.substr(0, colon));
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme == "mailto" || scheme == "tel") return colon + 1 < address.size();
  return (scheme == "http" || scheme == "https") && address.substr(colon).starts_with("://") &&
         address.size() > colon + 3;
}

class ShellOpenPlugin : public Plugin {
 public:
  std::string_view name() const override { return "shell"; }

  Result<void> initialize(AppState& state) override {
    state.operations["plugin:shell|open"] = [](const Json& args, const CallContext&, Reply reply) {
      auto path = args.find("path");
      if (path == args.end() || !path->is_string()) return reply(fail("plugin:shell|open: `path` must be a string"));
      std::string address = path->get<std::string>();
      if (!has_allowed_scheme(address))
        return reply(fail("plugin:shell|open: only http, https, mailto and tel addresses may be opened"));
      // The handler is waited for off the main thread.
      spawn([address, reply] {
        auto opened = platform::open_with_default_handler(address);
        reply(opened ? Result<Json>(Json(nullptr)) : Result<Json>(fail(opened.error())));
      });
    };
    state.open_external_link = [](const std::string& address) {
      if (!has_allowed_scheme(address)) return false;
      spawn([address] {
        if (auto opened = platform::open_with_default_handler(address); !opened)
          platform::log_error("Failed to open ", address, ": ", opened.error());
      });
      return true;
    };
    return {};
  }
};

}  // namespace

std::unique_ptr<Plugin> shell_open() { return std::make_unique<ShellOpenPlugin>(); }

}  // namespace shell::plugins
