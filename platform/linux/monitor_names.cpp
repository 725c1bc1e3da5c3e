#include "platform/monitor_names.hpp"

#include <gdk/gdk.h>
#include <gdk/gdkwayland.h>
#include <wayland-client.h>

#include <cstring>
#include <string>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace platform {

namespace {

// GTK 3 keeps the output's model but not its connector name, which only xdg-output carries.
// The question goes on a private event queue, so answering it dispatches none of GDK's own
// events in the middle of whatever the main thread is doing.
struct OutputNameQuery {
  zxdg_output_manager_v1* manager = nullptr;
  std::string name;
};

void on_global(void* data, wl_registry* registry, uint32_t id, const char* interface, uint32_t version) {
  auto* query = static_cast<OutputNameQuery*>(data);
  // The name event came with version 2.
  if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && version >= 2 && !query->manager) {
    query->manager = static_cast<zxdg_output_manager_v1*>(
        wl_registry_bind(registry, id, &zxdg_output_manager_v1_interface, version < 3 ? version : 3));
  }
}
void on_global_remove(void*, wl_registry*, uint32_t) {}

void on_logical_position(void*, zxdg_output_v1*, int32_t, int32_t) {}
void on_logical_size(void*, zxdg_output_v1*, int32_t, int32_t) {}
void on_done(void*, zxdg_output_v1*) {}
void on_name(void* data, zxdg_output_v1*, const char* name) { static_cast<OutputNameQuery*>(data)->name = name; }
void on_description(void*, zxdg_output_v1*, const char*) {}

std::string ask_compositor(GdkMonitor* monitor) {
  wl_display* display = gdk_wayland_display_get_wl_display(gdk_monitor_get_display(monitor));
  wl_output* output = gdk_wayland_monitor_get_wl_output(monitor);
  if (!display || !output) return {};
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* own_display = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(own_display), queue);
  OutputNameQuery query;
  static const wl_registry_listener registry_listener{on_global, on_global_remove};
  wl_registry* registry = wl_display_get_registry(own_display);
  wl_registry_add_listener(registry, &registry_listener, &query);
  wl_display_roundtrip_queue(display, queue);
  if (query.manager) {
    auto* own_output = static_cast<wl_output*>(wl_proxy_create_wrapper(output));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(own_output), queue);
    static const zxdg_output_v1_listener output_listener{on_logical_position, on_logical_size, on_done, on_name,
                                                         on_description};
    zxdg_output_v1* described = zxdg_output_manager_v1_get_xdg_output(query.manager, own_output);
    zxdg_output_v1_add_listener(described, &output_listener, &query);
    wl_display_roundtrip_queue(display, queue);
    zxdg_output_v1_destroy(described);
    wl_proxy_wrapper_destroy(own_output);
    zxdg_output_manager_v1_destroy(query.manager);
  }
  wl_registry_destroy(registry);
  wl_proxy_wrapper_destroy(own_display);
  wl_event_queue_destroy(queue);
  return query.name;
}

constexpr const char* connector_key = "vellumbar-connector";

}  // namespace

std::string monitor_connector(void* gdk_monitor) {
  if (!gdk_monitor || !GDK_IS_MONITOR(gdk_monitor)) return {};
  GdkMonitor* monitor = GDK_MONITOR(gdk_monitor);
  if (!GDK_IS_WAYLAND_DISPLAY(gdk_monitor_get_display(monitor))) {
    // GDK's X11 backend names a monitor's model after its RandR output.
    const char* model = gdk_monitor_get_model(monitor);
    return model ? model : "";
  }
  // An output keeps its name while it exists, and GDK keeps one monitor object per output.
  if (auto* known = static_cast<const char*>(g_object_get_data(G_OBJECT(monitor), connector_key))) return known;
  std::string name = ask_compositor(monitor);
  g_object_set_data_full(G_OBJECT(monitor), connector_key, g_strdup(name.c_str()), g_free);
  return name;
}

}  // namespace platform
