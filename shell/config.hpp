#pragma once
// The static configuration a program hands to the shell: identity, the declared
// window, plugin settings and permission grants.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/window.hpp"

namespace shell {

struct UpdaterConfig {
  std::vector<std::string> endpoints;  // release-manifest addresses; empty: updates are not offered
  std::string pubkey;                  // minisign public key, base64; a setting, never a secret
  bool dialog = true;
};

// One capability: a set of permissions granted to the windows with these labels.
// Permission identifiers name a plugin and an operation set, e.g. "core:default",
// "core:window:allow-close", "dialog:default" (see shell/grants.hpp).
struct Capability {
  std::string identifier;
  std::vector<std::string> windows;
  std::vector<std::string> permissions;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;                // bundle identifier
  std::string frontend_entry = "index.html";
  std::vector<std::string> bundle_icons; // in order; the first PNG is the default window icon
  std::vector<uint8_t> window_icon_png;  // that first PNG's bytes, compiled in
  std::vector<WindowOptions> windows;    // declared windows, created before the set-up hook runs
  UpdaterConfig updater;
  std::vector<Capability> capabilities;
};

}  // namespace shell
