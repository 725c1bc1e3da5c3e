// The desktop's colour-scheme preference from the portal's Settings interface, followed
// through its SettingChanged signal and handed to GTK on the UI thread.
#include <gtk/gtk.h>

#include <memory>
#include <mutex>
#include <optional>

#include "platform/desktop_portal.hpp"
#include "platform/linux/bus_thread.hpp"
#include "platform/log.hpp"
#include "platform/media_players.hpp"

namespace platform {
namespace {

constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* settings_interface = "org.freedesktop.portal.Settings";
constexpr const char* appearance_namespace = "org.freedesktop.appearance";

// 0 no preference, 1 dark, 2 light; anything else (or another type) is no preference.
ColourScheme scheme_of(GVariant* value) {
  // Read() wraps the value in one more variant than ReadOne() does.
  glib::Variant inner(g_variant_ref(value));
  while (g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_VARIANT)) inner.reset(g_variant_get_variant(inner.get()));
  if (!g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_UINT32)) return ColourScheme::NoPreference;
  switch (g_variant_get_uint32(inner.get())) {
    case 1: return ColourScheme::Dark;
    case 2: return ColourScheme::Light;
    default: return ColourScheme::NoPreference;
  }
}

class AppearanceFollower {
 public:
  AppearanceFollower(std::unique_ptr<BusThread> bus, std::function<void(ColourScheme)> changed)
      : bus_(std::move(bus)), changed_(std::move(changed)) {
    bus_->invoke([this] { follow(); });
  }

  // The subscription ends and the bus thread is joined before `changed_` is destroyed, so a
  // change arriving at exit never calls a destroyed function.
  ~AppearanceFollower() {
    bus_->invoke([this] {
      if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_->connection(), subscription_);
    });
    bus_.reset();
  }
  AppearanceFollower(const AppearanceFollower&) = delete;
  AppearanceFollower& operator=(const AppearanceFollower&) = delete;

 private:
  void follow() {
    subscription_ = g_dbus_connection_signal_subscribe(bus_->connection(), portal_name, settings_interface, "SettingChanged",
                                       portal_path, appearance_namespace, G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed,
                                       this, nullptr);
    read("ReadOne");
  }

  void read(const char* method) {
    g_dbus_connection_call(bus_->connection(), portal_name, portal_path, settings_interface, method,
                           g_variant_new("(ss)", appearance_namespace, "color-scheme"), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NONE, static_cast<int>(bus_call_timeout.count()), nullptr,
                           std::string_view(method) == "ReadOne" ? on_read_one : on_read, this);
  }

  static void on_read_one(GObject* source, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<AppearanceFollower*>(data);
    glib::ErrorPtr error;
    glib::Variant reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, glib::out(error)));
    // Portals before version 2 have only Read.
    if (!reply && g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) return self->read("Read");
    self->answered(reply.get(), error.get());
  }

  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    glib::ErrorPtr error;
    glib::Variant reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, glib::out(error)));
    static_cast<AppearanceFollower*>(data)->answered(reply.get(), error.get());
  }

  void answered(GVariant* reply, GError* error) {
    if (reply == nullptr) {
      log_error("No colour-scheme preference from the desktop portal (", bus_error_text(error),
                "); following the GTK theme");
      return;
    }
    glib::Variant value(g_variant_get_child_value(reply, 0));
    changed_(scheme_of(value.get()));
  }

  static void on_setting_changed(GDBusConnection*, const char*, const char*, const char*, const char*,
                                 GVariant* parameters, gpointer data) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
    const char* space = nullptr;
    const char* key = nullptr;
    GVariant* raw = nullptr;
    g_variant_get(parameters, "(&s&sv)", &space, &key, &raw);
    glib::Variant value(raw);
    if (std::string_view(space) != appearance_namespace || std::string_view(key) != "color-scheme") return;
    static_cast<AppearanceFollower*>(data)->changed_(scheme_of(value.get()));
  }

  std::unique_ptr<BusThread> bus_;
  std::function<void(ColourScheme)> changed_;
  guint subscription_ = 0;  // written and read on the bus thread only
};

// The follower lives as long as the process.
std::mutex follower_mutex;
std::unique_ptr<AppearanceFollower> follower;

struct ThemeChoice {
  ColourScheme scheme;
};

// On the UI thread: the first call remembers what the theme said, so that "no
// preference" can give it back.
gboolean apply_on_ui_thread(gpointer data) {
  std::unique_ptr<ThemeChoice> choice(static_cast<ThemeChoice*>(data));
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return G_SOURCE_REMOVE;
  static std::optional<gboolean> theme_prefers_dark;
  if (!theme_prefers_dark) {
    gboolean dark = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
    theme_prefers_dark = dark;
  }
  const gboolean dark = choice->scheme == ColourScheme::Dark    ? TRUE
                        : choice->scheme == ColourScheme::Light ? FALSE
                                                                : *theme_prefers_dark;
  g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
  return G_SOURCE_REMOVE;
}

}  // namespace

Result<void> follow_portal_colour_scheme(std::function<void(ColourScheme)> changed) {
  auto bus = BusThread::start("appearance");
  if (!bus) return fail(bus.error());
  std::lock_guard lock(follower_mutex);
  follower = std::make_unique<AppearanceFollower>(std::move(*bus), std::move(changed));
  return {};
}

Result<void> follow_desktop_colour_scheme() {
  return follow_portal_colour_scheme([](ColourScheme scheme) {
    g_main_context_invoke(nullptr, apply_on_ui_thread, new ThemeChoice{scheme});
  });
}

}  // namespace platform
