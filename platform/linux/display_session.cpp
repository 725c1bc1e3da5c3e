/*
 * Decides whether GDK runs on Wayland or X11, and tells later which one is in use. A backend named
 * by the user wins; otherwise, with a Wayland compositor named in the environment, Wayland is
 * taken only when that compositor announces the layer shell, and the X server is the fallback.
 * choose_display_backend has to run before GDK opens its display, because the allowed backends are
 * read then; the two functions at the end look at the display that was opened.
 */
#include "platform/display_session.hpp"

#include <gdk/gdk.h>
#include <gdk/gdkwayland.h>
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/log.hpp"

namespace platform {

namespace {

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Whether the compositor announces the layer shell, the protocol overlays and panels are
// made with. Asked on a connection of our own that ends before the toolkit opens its own.
struct LayerShellQuery {
  bool found = false;
};

void on_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) static_cast<LayerShellQuery*>(data)->found = true;
}
// libwayland aborts on an event whose listener entry is null, so the event ignored here needs a
// function too.
void on_global_remove(void*, wl_registry*, uint32_t) {}

// Nothing when no compositor answers.
std::optional<bool> compositor_has_layer_shell() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return std::nullopt;
  LayerShellQuery query;
  static const wl_registry_listener listener{on_global, on_global_remove};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &query);
  // on_global runs inside this roundtrip, which returns once the compositor has sent its globals,
  // so `query` is settled here and can live on the stack.
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) return std::nullopt;
  return query.found;
}

}  // namespace

Result<DisplayBackend> choose_display_backend() {
  // The user's own choice stands; the toolkit reports it if it cannot be had.
  if (const auto named = environment("GDK_BACKEND"); !named.empty()) {
    // Only the start of the value counts: "wayland,x11" gives Wayland, "x11,wayland" gives X11.
    return named.starts_with("wayland") ? DisplayBackend::Wayland : DisplayBackend::X11;
  }
  const bool x_server = !environment("DISPLAY").empty();
  if (environment("WAYLAND_DISPLAY").empty()) {
    // x_server is not consulted here: the choice is X11 even with DISPLAY empty, and a failure to
    // open it is left to the toolkit.
    gdk_set_allowed_backends("x11");
    return DisplayBackend::X11;
  }
  const auto layer_shell = compositor_has_layer_shell();
  // No answer and no layer shell are treated alike here; the messages below tell them apart.
  if (layer_shell.value_or(false)) {
    gdk_set_allowed_backends("wayland");
    return DisplayBackend::Wayland;
  }
  if (!x_server) {
    if (!layer_shell) {
      return fail("cannot connect to the Wayland compositor \"" + std::string(environment("WAYLAND_DISPLAY")) +
                  "\", and no X server is reachable (DISPLAY is not set)");
    }
    return fail("the Wayland compositor offers no layer shell (zwlr_layer_shell_v1) for the overlay, and no X "
                "server (XWayland) is reachable (DISPLAY is not set)");
  }
  if (layer_shell) {
    log_error("The Wayland compositor offers no layer shell (zwlr_layer_shell_v1); using its X server ",
              std::string(environment("DISPLAY")), " (XWayland)");
  } else {
    log_error("Cannot connect to the Wayland compositor \"", std::string(environment("WAYLAND_DISPLAY")),
              "\"; using the X server ", std::string(environment("DISPLAY")));
  }
  gdk_set_allowed_backends("x11");
  return DisplayBackend::X11;
}

DisplayBackend current_display_backend() {
  GdkDisplay* display = gdk_display_get_default();
  return display && GDK_IS_WAYLAND_DISPLAY(display) ? DisplayBackend::Wayland : DisplayBackend::X11;
}

bool pointer_seen_only_over_own_windows() {
  GdkDisplay* display = gdk_display_get_default();
  if (display && GDK_IS_WAYLAND_DISPLAY(display)) return true;
  // An X11 client in a Wayland session runs through XWayland, which has the same limit, so the
  // environment decides when GDK itself is not on Wayland.
  return environment("XDG_SESSION_TYPE") == "wayland" || !environment("WAYLAND_DISPLAY").empty();
}

}  // namespace platform
