#pragma once
// The static configuration a program hands to the shell: identity, the declared
// window, plugin settings and permission grants.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/json.hpp"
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
// Grants `permissions` to the pages of `windows`. Window operations act on the calling
// window; one may name another window ("label") only when that label is listed in
// `other_windows` of a capability that grants the operation to the caller.
struct Capability {
  std::string identifier;
  std::vector<std::string> windows;
  std::vector<std::string> permissions;
  std::vector<std::string> other_windows;
};

// The program's own names for its pages and its side of the bridge. The shell has none
// of its own: every name a page or a web view sees comes from here.
struct PageNames {
  std::string scheme;           // the pages live at <scheme>://localhost/
  std::string call_event;       // DOM event on document, page → shell: {id, cmd, args}
  std::string reply_event;      // shell → page: {id, ok: true, value} | {id, ok: false, error}
  std::string delivery_event;   // shell → page: {event, payload}
  std::string message_handler;  // the script message handler that carries the calls
  std::string script_world;     // the isolated script world it lives in
  // Image sources the pages may show besides their own files and data: addresses
  // (CSP source expressions, for example "https:" for artwork on the web).
  std::vector<std::string> image_sources;

  std::string origin() const { return scheme + "://localhost"; }
  // The Content-Security-Policy every page is served with: scripts, styles, fonts and
  // connections from the program's own pages only, no eval, no plugins, no frames of
  // others; images also from data: and `image_sources`; media also from the camera.
  std::string content_security_policy() const;
  // Fails, naming the field, when a name is empty or holds more than the characters a
  // URI scheme, a DOM event or a script identifier may (they are written into scripts).
  Result<void> check() const;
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
  PageNames pages;
};

}  // namespace shell
