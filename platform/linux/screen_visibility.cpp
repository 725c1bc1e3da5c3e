// The session's lock and screen saver, followed on the session and system buses.
#include "platform/screen_visibility.hpp"

#include <gio/gio.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/bus_thread.hpp"
#include "platform/log.hpp"
#include "platform/media_players.hpp"

namespace platform {

// Keeps one flag per source and answers only when the screen as a whole turns seen or unseen. From
// all clear, lock on returns true; screen saver on then returns nothing; lock off still returns
// nothing, as the saver's flag stays set; saver off returns false. The mutex makes setting and
// comparing one step, so two threads reporting together cannot both claim the same flip or both
// miss it.
std::optional<bool> ScreenUnseen::report(ScreenSource source, bool unseen) {
  std::lock_guard lock(mutex_);
  const bool before = sources_.any();
  sources_.set(static_cast<std::size_t>(source), unseen);
  const bool after = sources_.any();
  if (before == after) return std::nullopt;
  return after;
}

namespace {

// A screen-saver service: its well-known name, interface and path. The name is watched, so a
// service that starts later is read when it appears, and one that ends while active stops
// counting.
struct ScreenSaverService {
  ScreenSource source;
  // Serves as the bus name and as the interface name, in the subscription and in the GetActive
  // call, so a service whose two names differ does not fit this struct.
  const char* name;
  const char* path;
};

// One watch is made for each row, and it keeps a reference to its row, so the table needs static
// storage. Each row has a source of its own, so one service ending clears only its own flag.
constexpr ScreenSaverService screen_savers[] = {
    {ScreenSource::ScreenSaver, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
    {ScreenSource::GnomeScreenSaver, "org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
};

constexpr const char* logind_name = "org.freedesktop.login1";
constexpr const char* logind_session_interface = "org.freedesktop.login1.Session";

using Report = std::function<void(ScreenSource, bool)>;

// One screen-saver service on the session bus thread.
class ScreenSaverWatch {
 public:
  // Runs on the session bus thread, because GDBus delivers callbacks to the main context that was
  // the thread's default at registration. Both registrations hold this as a plain pointer, so the
  // object must stay at one address, hence no copies.
  ScreenSaverWatch(GDBusConnection* connection, const ScreenSaverService& service, const Report& report)
      : connection_(connection), service_(service), report_(report) {
    // Only the name's owner is heard: GDBus matches the well-known name to its owner.
    subscription_ = g_dbus_connection_signal_subscribe(connection, service.name, service.name, "ActiveChanged",
                                                       service.path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                       on_active_changed, this, nullptr);
    // Comes after the subscription, so a change that follows the GetActive answer is already being
    // heard. GDBus also calls one of the two handlers for the state it finds at the start, so a
    // service already running is read the same way as a later one.
    watch_ = g_bus_watch_name_on_connection(connection, service.name, G_BUS_NAME_WATCHER_FLAGS_NONE, on_appeared,
                                            on_vanished, this, nullptr);
  }
  ~ScreenSaverWatch() {
    g_bus_unwatch_name(watch_);
    g_dbus_connection_signal_unsubscribe(connection_, subscription_);
  }
  ScreenSaverWatch(const ScreenSaverWatch&) = delete;
  ScreenSaverWatch& operator=(const ScreenSaverWatch&) = delete;

 private:
  static void on_active_changed(GDBusConnection*, const char*, const char*, const char*, const char*,
                                GVariant* parameters, gpointer data) {
    // A signal's arguments are whatever its sender put in, and g_variant_get must not be given a
    // format that does not match them.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
    // The "b" format writes a gboolean, which is as wide as an int; a C++ bool would be too small
    // for it.
    gboolean active = FALSE;
    g_variant_get(parameters, "(b)", &active);
    auto* self = static_cast<ScreenSaverWatch*>(data);
    self->report_(self->service_.source, active != FALSE);
  }

  // ActiveChanged tells only of changes, so the current state is asked for once for each new owner
  // of the name. The call does not wait: on_get_active takes the answer later on this same thread.
  static void on_appeared(GDBusConnection* connection, const char*, const char*, gpointer data) {
    auto* self = static_cast<ScreenSaverWatch*>(data);
    g_dbus_connection_call(connection, self->service_.name, self->service_.path, self->service_.name, "GetActive",
                           nullptr, G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                           static_cast<int>(bus_call_timeout.count()), nullptr, on_get_active, self);
  }

  // A failed read reports nothing and leaves the source as it was; later ActiveChanged signals are
  // still taken.
  static void on_get_active(GObject* source, GAsyncResult* result, gpointer data) {
    glib::ErrorPtr error;
    glib::Variant reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, glib::out(error)));
    auto* self = static_cast<ScreenSaverWatch*>(data);
    if (!reply) {
      // A service that has the name but not the method (some desktops only inhibit through it).
      log_error("Cannot read whether the screen saver ", self->service_.name,
                " is active: ", bus_error_text(error.get()));
      return;
    }
    gboolean active = FALSE;
    // Needs no type check: the call named "(b)" as its reply type, and GDBus turns any other reply
    // into an error.
    g_variant_get(reply.get(), "(b)", &active);
    self->report_(self->service_.source, active != FALSE);
  }

  // Also runs at the start when nobody owns the name, so an absent service is reported as not
  // active.
  static void on_vanished(GDBusConnection*, const char*, gpointer data) {
    auto* self = static_cast<ScreenSaverWatch*>(data);
    self->report_(self->service_.source, false);
  }

  GDBusConnection* connection_;
  // This and the report are references: the table row and the follower's report_ must both outlive
  // the watch.
  const ScreenSaverService& service_;
  const Report& report_;
  unsigned subscription_ = 0;
  unsigned watch_ = 0;
};

// logind's LockedHint of this program's session, on the system bus thread.
class SessionLockWatch {
 public:
  // Starts a chain of asynchronous steps: GetSession gives the session's object path, on_session
  // subscribes on that path and calls read(), and on_read reports the first value. Nothing can be
  // subscribed earlier, as the path is not known.
  SessionLockWatch(GDBusConnection* connection, const Report& report) : connection_(connection), report_(report) {
    // XDG_SESSION_ID names the session the desktop started us in; "auto" asks logind for the
    // caller's session, or the user's graphical one when the caller is in none.
    const char* id = std::getenv("XDG_SESSION_ID");
    // An empty XDG_SESSION_ID counts as unset and also becomes "auto".
    g_dbus_connection_call(connection, logind_name, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                           "GetSession", g_variant_new("(s)", id != nullptr && *id != '\0' ? id : "auto"),
                           G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                           static_cast<int>(bus_call_timeout.count()), nullptr, on_session, this);
  }
  ~SessionLockWatch() {
    // Still 0 when GetSession failed or has not answered; GDBus gives out no subscription with
    // that number.
    if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(connection_, subscription_);
  }
  SessionLockWatch(const SessionLockWatch&) = delete;
  SessionLockWatch& operator=(const SessionLockWatch&) = delete;

 private:
  // On failure this watch stays without a subscription and never reports, so the lock does not
  // count while the screen savers still do.
  static void on_session(GObject* source, GAsyncResult* result, gpointer data) {
    glib::ErrorPtr error;
    glib::Variant reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, glib::out(error)));
    auto* self = static_cast<SessionLockWatch*>(data);
    if (!reply) {
      log_error("Not following the session's lock: logind knows no session of ours (", bus_error_text(error.get()),
                ")");
      return;
    }
    const char* path = nullptr;
    g_variant_get(reply.get(), "(&o)", &path);
    // "&o" only lends a pointer into the reply, which is freed when this function returns, so the
    // path is copied for read() to use later.
    self->path_ = path;
    // Subscribed before the first read, so a lock that changes while the read is under way still
    // arrives as a signal. The interface name given as the first argument leaves out changes to
    // the session object's other interfaces.
    self->subscription_ = g_dbus_connection_signal_subscribe(
        self->connection_, logind_name, "org.freedesktop.DBus.Properties", "PropertiesChanged", self->path_.c_str(),
        logind_session_interface, G_DBUS_SIGNAL_FLAGS_NONE, on_properties_changed, self, nullptr);
    self->read();
  }

  // Asks for the current value, both at the start and when logind says the value changed without
  // giving it.
  void read() {
    g_dbus_connection_call(connection_, logind_name, path_.c_str(), "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", logind_session_interface, "LockedHint"), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, static_cast<int>(bus_call_timeout.count()), nullptr,
                           on_read, this);
  }

  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    glib::ErrorPtr error;
    glib::Variant reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, glib::out(error)));
    auto* self = static_cast<SessionLockWatch*>(data);
    if (!reply) {
      log_error("Cannot read the session's lock from logind: ", bus_error_text(error.get()));
      return;
    }
    // The answer is wrapped twice: the tuple (v) holds a variant, and that variant holds the
    // boolean. The call checked only the outer type, so the inner one is tested before it is read.
    glib::Variant boxed(g_variant_get_child_value(reply.get(), 0));
    glib::Variant value(g_variant_get_variant(boxed.get()));
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN)) {
      self->report_(ScreenSource::SessionLock, g_variant_get_boolean(value.get()) != FALSE);
    }
  }

  // The signal carries the interface name, a dictionary of new values and a list of names whose
  // values changed but are not sent. A LockedHint in the dictionary is reported at once; one in
  // the list costs a fresh read.
  static void on_properties_changed(GDBusConnection*, const char*, const char*, const char*, const char*,
                                    GVariant* parameters, gpointer data) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
    auto* self = static_cast<SessionLockWatch*>(data);
    glib::Variant changed(g_variant_get_child_value(parameters, 1));
    // Gives null both when LockedHint is not in the dictionary and when it is not a boolean.
    glib::Variant locked(g_variant_lookup_value(changed.get(), "LockedHint", G_VARIANT_TYPE_BOOLEAN));
    if (locked) {
      self->report_(ScreenSource::SessionLock, g_variant_get_boolean(locked.get()) != FALSE);
      return;
    }
    glib::Variant invalidated(g_variant_get_child_value(parameters, 2));
    const gsize count = g_variant_n_children(invalidated.get());
    for (gsize i = 0; i < count; ++i) {
      glib::Variant name(g_variant_get_child_value(invalidated.get(), i));
      if (std::string_view(g_variant_get_string(name.get(), nullptr)) == "LockedHint") return self->read();
    }
  }

  GDBusConnection* connection_;
  const Report& report_;
  std::string path_;
  unsigned subscription_ = 0;
};

// Lives as long as the process. The report is declared first, so it outlives the threads
// that call it: they are joined (and the watches gone) before it is destroyed.
class ScreenFollower {
 public:
  explicit ScreenFollower(Report report) : report_(std::move(report)) {}

  // The thread is stored before the closure is handed over, since the closure takes its connection
  // from the member. The watches are made inside it so that their callbacks run on that bus
  // thread.
  void watch_session(std::unique_ptr<BusThread> bus) {
    session_bus_ = std::move(bus);
    session_bus_->invoke([this] {
      for (const auto& service : screen_savers) {
        saver_watches_.push_back(std::make_unique<ScreenSaverWatch>(session_bus_->connection(), service, report_));
      }
    });
  }

  void watch_system(std::unique_ptr<BusThread> bus) {
    system_bus_ = std::move(bus);
    system_bus_->invoke(
        [this] { lock_watch_ = std::make_unique<SessionLockWatch>(system_bus_->connection(), report_); });
  }

  // Either pointer is null when its bus could not be started.
  ~ScreenFollower() {
    // The watches are dropped on their own threads, which then end.
    if (session_bus_) session_bus_->invoke([this] { saver_watches_.clear(); });
    if (system_bus_) system_bus_->invoke([this] { lock_watch_.reset(); });
    session_bus_.reset();
    system_bus_.reset();
  }

 private:
  // Called from both bus threads, so the function must bear two calls at once. The watches refer
  // to this very member, so the follower must not move; it is held by pointer throughout.
  const Report report_;
  std::vector<std::unique_ptr<ScreenSaverWatch>> saver_watches_;  // session bus thread only
  std::unique_ptr<SessionLockWatch> lock_watch_;                    // system bus thread only
  std::unique_ptr<BusThread> session_bus_;
  std::unique_ptr<BusThread> system_bus_;
};

std::mutex follower_mutex;
std::unique_ptr<ScreenFollower> follower;

}  // namespace

// Fails only when neither bus thread starts. With one of them missing, the reason is logged and
// the other's sources are followed alone.
Result<void> follow_screen_sources_on_buses(std::function<void(ScreenSource, bool)> report) {
  auto session = BusThread::start("screen saver");
  auto system = BusThread::start("session lock", G_BUS_TYPE_SYSTEM);
  if (!session && !system) return fail(session.error().text + "; " + system.error().text);
  if (!session) log_error("Not following the screen saver: ", session.error());
  if (!system) log_error("Not following the session's lock: ", system.error());
  auto made = std::make_unique<ScreenFollower>(std::move(report));
  if (session) made->watch_session(std::move(*session));
  if (system) made->watch_system(std::move(*system));
  std::lock_guard lock(follower_mutex);
  // A second call replaces the follower: the new one is already watching while the old one is torn
  // down here, under the mutex, so for a moment both reports may be called.
  follower = std::move(made);
  return {};
}

}  // namespace platform
