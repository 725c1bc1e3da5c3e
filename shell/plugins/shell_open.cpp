// "shell": hands http(s), mailto and tel addresses to the system's default handler.
#include "platform/log.hpp"
#include "platform/system_handler.hpp"
#include "shell/work_queue.hpp"
#include "shell/plugins/plugins.hpp"

namespace shell::plugins {
namespace {

// The default handler is waited for off the main thread, by at most two workers: a
// page that opens links in a burst queues them instead of starting a process each.
constexpr size_t concurrent_openings = 2;

WorkQueue& openings() {
  static auto* queue = new WorkQueue(concurrent_openings);  // never destroyed: workers outlive main()
  return *queue;
}

bool has_allowed_scheme(std::string_view address) {
  auto colon = address.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(address.substr(0, colon));
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme == "mailto" || scheme == "tel") return colon + 1 < address.size();
  return (scheme == "http" || scheme == "https") && address.substr(colon).starts_with("://") &&
         address.size() > colon + 3;
}

void open_address(const Json& args, const CallContext&, Reply reply) {
  auto path = args.find("path");
  if (path == args.end() || !path->is_string()) return reply(fail("plugin:shell|open: `path` must be a string"));
  std::string address = path->get<std::string>();
  if (!has_allowed_scheme(address))
    return reply(fail("plugin:shell|open: only http, https, mailto and tel addresses may be opened"));
  openings().push([address, reply] {
    auto opened = platform::open_with_default_handler(address);
    reply(opened ? Result<Json>(Json(nullptr)) : Result<Json>(fail(opened.error())));
  });
}

class ShellOpenPlugin : public Plugin {
 public:
  std::string_view name() const override { return "shell"; }

  std::vector<Operation> operations() const override { return {{"open", true, open_address}}; }

  Result<void> initialize(PluginContext& context) override {
    return context.set_external_link_handler([](const std::string& address) {
      if (!has_allowed_scheme(address)) return false;
      openings().push([address] {
        if (auto opened = platform::open_with_default_handler(address); !opened)
          platform::log_error("Failed to open ", address, ": ", opened.error());
      });
      return true;
    });
  }
};

}  // namespace

std::unique_ptr<Plugin> shell_open() { return std::make_unique<ShellOpenPlugin>(); }

}  // namespace shell::plugins
