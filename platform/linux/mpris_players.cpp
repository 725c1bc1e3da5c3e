// The MPRIS players on the session bus, followed through their NameOwnerChanged and
// PropertiesChanged signals on a bus thread of our own: the state is read once when a
// player appears and then only when the player says it changed.
#include <gio/gdesktopappinfo.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <set>

#include "platform/linux/bus_thread.hpp"
#include "platform/log.hpp"
#include "platform/media_players.hpp"

namespace platform {
namespace {

// Keeps a map of the media players on the session bus and calls one handler when it changes.
// follow subscribes to the signals and lists the names already present; both routes end in
// appeared, which records the player and its owner and starts a property read for each of two
// interfaces. players() shows an entry once its player-interface read has finished, well or badly,
// and later PropertiesChanged signals update the same entry. The bus thread does the updating
// while other threads may call in, so the map, the clock and the handler are touched under the
// mutex, which is released before bus calls and before the handler runs.
constexpr std::string_view mpris_prefix = "org.mpris.MediaPlayer2.";
constexpr const char* mpris_path = "/org/mpris/MediaPlayer2";
constexpr const char* root_interface = "org.mpris.MediaPlayer2";
constexpr const char* player_interface = "org.mpris.MediaPlayer2.Player";
constexpr const char* properties_interface = "org.freedesktop.DBus.Properties";

int timeout_ms() { return static_cast<int>(bus_call_timeout.count()); }

bool is_player_name(std::string_view name) {
  // The name must go on past the prefix: "org.mpris.MediaPlayer2.vlc" passes, the bare prefix does
  // not. The NameOwnerChanged match also lets through "org.mpris.MediaPlayer2" itself, which this
  // rejects.
  return name.size() > mpris_prefix.size() && name.substr(0, mpris_prefix.size()) == mpris_prefix;
}

std::string type_of(GVariant* value) { return g_variant_get_type_string(value); }

// What is known of one bus name. The whole entry is replaced when the name gets a new owner, so a
// restarted player begins unloaded, and its problems may be logged again.
struct Tracked {
  MediaPlayer state;
  std::string owner;  // the unique name that sends its signals
  bool loaded = false;
  std::set<std::string> reported;  // problems already logged, each once per player
};

class MprisPlayers final : public MediaPlayers {
 public:
  explicit MprisPlayers(std::unique_ptr<BusThread> bus) : bus_(std::move(bus)) {
    // GDBus delivers signals and replies to the main context that was the thread's default when
    // they were asked for, so the subscriptions have to be made on the bus thread for the
    // callbacks to run there.
    bus_->invoke([this] { follow(); });
  }

  ~MprisPlayers() override {
    // The thread ends first, so no callback can run on a half-destroyed object.
    GDBusConnection* connection = bus_->connection();
    bus_->invoke([this, connection] {
      for (guint id : subscriptions_) g_dbus_connection_signal_unsubscribe(connection, id);
    });
    // The explicit reset matters: bus_ is declared first and so would be destroyed last, leaving
    // the thread running after the mutex, the map and the handler are gone.
    bus_.reset();
  }

  std::vector<MediaPlayer> players() const override {
    std::lock_guard lock(mutex_);
    std::vector<MediaPlayer> loaded;
    // The states are copied, so the caller can use them without the lock. The map runs in name
    // order, hence the sort by arrival afterwards.
    for (const auto& [name, player] : players_) {
      if (player.loaded) loaded.push_back(player.state);
    }
    std::ranges::sort(loaded, {}, &MediaPlayer::appeared);
    return loaded;
  }

  Result<void> call(const std::string& bus_name, PlayerMethod method) override {
    // Raise belongs to the root interface; the playback methods belong to the player one.
    const char* interface = method == PlayerMethod::Raise ? root_interface : player_interface;
    const std::string name(method_name(method));
    auto reply = call_bus(bus_->connection(), bus_name.c_str(), mpris_path, interface, name.c_str(), nullptr, nullptr);
    if (!reply) {
      // A timeout goes back as it is, so the caller can still recognise it by its kind; other
      // failures are put into a text naming the method and the player.
      if (reply.error().kind == ErrorKind::Timeout) return fail(reply.error());
      return fail(name + " failed on " + bus_name + ": " + reply.error().text);
    }
    return {};
  }

  void on_change(std::function<void()> handler) override {
    std::lock_guard lock(mutex_);
    // changed() runs a copy of the handler, so a call already under way on the bus thread can
    // still reach the old one after this returns.
    handler_ = std::move(handler);
  }

  void request_update() override {
    // Reads nothing from the players; it only runs the handler, on the bus thread like every other
    // notification.
    bus_->invoke([this] { changed(); });
  }

 private:
  // Everything below runs on the bus thread.

  void follow() {
    GDBusConnection* connection = bus_->connection();
    subscriptions_.push_back(g_dbus_connection_signal_subscribe(
        connection, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
        "org.mpris.MediaPlayer2", G_DBUS_SIGNAL_FLAGS_MATCH_ARG0_NAMESPACE, on_name_owner_changed, this, nullptr));
    // No sender is given, so this hears the signal from any program using the MPRIS path.
    // properties_changed then drops senders that own no tracked player.
    subscriptions_.push_back(g_dbus_connection_signal_subscribe(connection, nullptr, properties_interface,
                                                                "PropertiesChanged", mpris_path, nullptr,
                                                                G_DBUS_SIGNAL_FLAGS_NONE, on_properties_changed,
                                                                this, nullptr));
    // Subscribed first, so a player appearing while the list is read is not missed.
    g_dbus_connection_call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "ListNames", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, timeout_ms(),
                           nullptr, on_names_listed, this);
  }

  static void on_names_listed(GObject* source, GAsyncResult* result, gpointer data) {
    auto* self = static_cast<MprisPlayers*>(data);
    glib::ErrorPtr error;
    glib::Variant reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, glib::out(error)));
    if (!reply) {
      log_error("Cannot list the media players on the session bus: ", bus_error_text(error.get()));
      // The handler is told even on failure, so whoever waits for the first answer gets an empty
      // list and not silence.
      self->changed();
      return;
    }
    glib::Variant names(g_variant_get_child_value(reply.get(), 0));
    bool any = false;
    for (gsize i = 0; i < g_variant_n_children(names.get()); ++i) {
      glib::Variant name(g_variant_get_child_value(names.get(), i));
      const char* text = g_variant_get_string(name.get(), nullptr);
      if (!is_player_name(text)) continue;
      any = true;
      self->ask_owner(text);
    }
    // With no player there will be no property read to trigger the first notification, so it is
    // sent here.
    if (!any) self->changed();
  }

  // Context of one asynchronous call. It is allocated with new when the call starts, and the
  // callback takes it into a unique_ptr, which frees it on every return path.
  struct Pending {
    MprisPlayers* self;
    std::string name;
    std::string owner;
  };

  // ListNames tells the name but not who holds it. Signals carry the sender's unique name, such as
  // ":1.42", so the owner is needed to match them to a player.
  void ask_owner(const std::string& name) {
    g_dbus_connection_call(bus_->connection(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", name.c_str()),
                           G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, timeout_ms(), nullptr, on_owner,
                           new Pending{this, name, {}});
  }

  static void on_owner(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    glib::ErrorPtr error;
    glib::Variant reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, glib::out(error)));
    // A player gone before it could be asked is simply not there.
    if (!reply) return;
    const char* owner = nullptr;
    // "&s" borrows the text from the reply, which outlives the call to appeared, where it is
    // copied.
    g_variant_get(reply.get(), "(&s)", &owner);
    pending->self->appeared(pending->name, owner);
  }

  static void on_name_owner_changed(GDBusConnection*, const char*, const char*, const char*, const char*,
                                    GVariant* parameters, gpointer data) {
    auto* self = static_cast<MprisPlayers*>(data);
    const char* name = nullptr;
    const char* old_owner = nullptr;
    const char* new_owner = nullptr;
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) return;
    g_variant_get(parameters, "(&s&s&s)", &name, &old_owner, &new_owner);
    if (!is_player_name(name)) return;
    // An empty new owner means the name was given up. A handover from ":1.5" to ":1.9" arrives as
    // one signal with both filled in, and goes to appeared, which replaces the entry.
    if (*new_owner == '\0') {
      self->vanished(name);
    } else {
      self->appeared(name, new_owner);
    }
  }

  void appeared(const std::string& name, const std::string& owner) {
    {
      std::lock_guard lock(mutex_);
      // Creates an empty entry for a new name. Its owner is "", which equals no real owner, so the
      // check below lets it through.
      Tracked& player = players_[name];
      if (player.owner == owner) return;  // the listing and the signal both told us
      // Drops all that the former owner reported. loaded falls back to false, so players() hides
      // the entry until the new owner has been read.
      player = Tracked{};
      player.owner = owner;
      player.state.bus_name = name;
      // Arrival and playing share one counter, so they can be compared: if A appears (1), B
      // appears (2) and A then plays (3), A's last_playing is later than B's arrival.
      player.state.appeared = ++clock_;
    }
    read_all(name, owner, player_interface);
    read_all(name, owner, root_interface);
  }

  void vanished(const std::string& name) {
    {
      std::lock_guard lock(mutex_);
      // A name that was not tracked changes nothing, so the handler is not called.
      if (players_.erase(name) == 0) return;
    }
    changed();
  }

  struct Reading : Pending {
    // Must be player_interface or root_interface itself: read() compares the address, not the
    // text.
    const char* interface;
  };

  void read_all(const std::string& name, const std::string& owner, const char* interface) {
    // Addressed to the unique name, not the well-known one, so the answer comes from the very
    // process recorded in the entry and never from a successor.
    g_dbus_connection_call(bus_->connection(), owner.c_str(), mpris_path, properties_interface, "GetAll",
                           g_variant_new("(s)", interface), G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NONE,
                           timeout_ms(), nullptr, on_read_all, new Reading{{this, name, owner}, interface});
  }

  static void on_read_all(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Reading> reading(static_cast<Reading*>(data));
    glib::ErrorPtr error;
    glib::Variant reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, glib::out(error)));
    // On failure the reply is null and the error is set; read() handles both outcomes, so that a
    // player which cannot be read is still marked loaded.
    reading->self->read(*reading, reply.get(), error.get());
  }

  void read(const Reading& reading, GVariant* reply, GError* error) {
    const bool of_player = reading.interface == player_interface;
    {
      std::lock_guard lock(mutex_);
      auto found = players_.find(reading.name);
      // Gone, or replaced by a new owner, while the call was under way.
      if (found == players_.end() || found->second.owner != reading.owner) return;
      Tracked& player = found->second;
      if (reply == nullptr) {
        // The "read " prefix keeps this key apart from the property names that expect() uses in
        // the same set.
        report(player, std::string("read ") + reading.interface,
               "Cannot read the media player " + reading.name + ": " + bus_error_text(error));
      } else {
        // The reply is a tuple holding one dictionary, "(a{sv})"; apply takes the dictionary
        // alone.
        glib::Variant properties(g_variant_get_child_value(reply, 0));
        apply(player, properties.get());
      }
      if (!of_player) return;
      // A player that cannot be read still counts as there, with nothing playing.
      player.loaded = true;
    }
    changed();
  }

  static void on_properties_changed(GDBusConnection*, const char* sender, const char*, const char*, const char*,
                                    GVariant* parameters, gpointer data) {
    static_cast<MprisPlayers*>(data)->properties_changed(sender, parameters);
  }

  void properties_changed(const char* sender, GVariant* parameters) {
    // The type is checked before unpacking, because g_variant_get needs a value that fits its
    // format string, and any program can send this signal.
    if (sender == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
    const char* interface = nullptr;
    GVariant* changed_properties = nullptr;
    const char** invalidated = nullptr;
    // The three parts are owned differently: the interface is borrowed, the dictionary is a new
    // reference, and the list is a fresh array of borrowed strings. The next two lines take over
    // the dictionary and the array, and no string is freed.
    g_variant_get(parameters, "(&s@a{sv}^a&s)", &interface, &changed_properties, &invalidated);
    glib::Variant owned_changes(changed_properties);
    std::unique_ptr<const char*, glib::Free> owned_list(invalidated);

    std::string name;
    std::string owner;
    bool notify = false;
    bool reread = false;
    {
      std::lock_guard lock(mutex_);
      // The map is keyed by well-known name while the signal carries the unique one, so the entry
      // is found by its owner.
      auto found = std::ranges::find_if(players_, [&](const auto& entry) { return entry.second.owner == sender; });
      if (found == players_.end()) return;
      Tracked& player = found->second;
      // Copied because the entry may not be used once the lock is released, and read_all needs
      // both afterwards.
      name = found->first;
      owner = player.owner;
      const bool of_player = std::string_view(interface) == player_interface;
      if (!of_player && std::string_view(interface) != root_interface) return;
      apply(player, changed_properties);
      // Invalidated properties are named without their new value. For these two the value is
      // fetched again with GetAll.
      for (const char** each = invalidated; each != nullptr && *each != nullptr; ++each) {
        reread = reread || std::string_view(*each) == "Metadata" || std::string_view(*each) == "PlaybackStatus";
      }
      // When a reread follows, read() notifies once its reply is in, so the handler is not called
      // first with a stale value. A player not yet loaded is notified by its first read.
      notify = of_player && player.loaded && !reread;
    }
    if (reread) read_all(name, owner, player_interface);
    if (notify) changed();
  }

  // With the lock held.
  void apply(Tracked& player, GVariant* properties) {
    // Only the keys present are changed, since PropertiesChanged carries just some of the
    // properties; the rest keep their values.
    GVariantIter iter;
    g_variant_iter_init(&iter, properties);
    const char* key = nullptr;
    GVariant* raw = nullptr;
    while (g_variant_iter_next(&iter, "{&sv}", &key, &raw)) {
      // Each round yields a new reference to the value, released here even when the loop continues
      // early. The key is borrowed from the dictionary.
      glib::Variant value(raw);
      const std::string_view property(key);
      if (property == "PlaybackStatus") {
        // A value of the wrong type leaves the previous status in place.
        if (!expect(player, key, value.get(), "s")) continue;
        player.state.playback_status = g_variant_get_string(value.get(), nullptr);
        // Advances at each report of "Playing", even if the player was playing already, so the
        // highest last_playing marks the player that reported it most recently.
        if (player.state.playback_status == "Playing") player.state.last_playing = ++clock_;
      } else if (property == "Metadata") {
        if (!expect(player, key, value.get(), "a{sv}")) continue;
        apply_metadata(player, value.get());
      } else if (property == "CanGoPrevious") {
        if (expect(player, key, value.get(), "b")) player.state.can_go_previous = g_variant_get_boolean(value.get());
      } else if (property == "CanGoNext") {
        if (expect(player, key, value.get(), "b")) player.state.can_go_next = g_variant_get_boolean(value.get());
      } else if (property == "Identity") {
        if (expect(player, key, value.get(), "s")) player.state.identity = g_variant_get_string(value.get(), nullptr);
      } else if (property == "CanRaise") {
        if (expect(player, key, value.get(), "b")) player.state.can_raise = g_variant_get_boolean(value.get());
      } else if (property == "DesktopEntry") {
        if (expect(player, key, value.get(), "s")) player.state.desktop_entry = g_variant_get_string(value.get(), nullptr);
      }
    }
  }

  // Metadata describes the whole track, so the old fields are cleared first. Otherwise a track
  // sent without an album would show the album of the one before.
  void apply_metadata(Tracked& player, GVariant* metadata) {
    MediaPlayer& state = player.state;
    state.title.reset();
    state.album.clear();
    state.artists.clear();
    state.track_number.reset();
    state.art_url.clear();
    GVariantIter iter;
    g_variant_iter_init(&iter, metadata);
    const char* key = nullptr;
    GVariant* raw = nullptr;
    while (g_variant_iter_next(&iter, "{&sv}", &key, &raw)) {
      glib::Variant value(raw);
      const std::string_view field(key);
      if (field == "xesam:title") {
        if (expect(player, key, value.get(), "s")) state.title = g_variant_get_string(value.get(), nullptr);
      } else if (field == "xesam:album") {
        if (expect(player, key, value.get(), "s")) state.album = g_variant_get_string(value.get(), nullptr);
      } else if (field == "xesam:artist") {
        if (!expect(player, key, value.get(), "as")) continue;
        GVariantIter artists;
        g_variant_iter_init(&artists, value.get());
        const char* artist = nullptr;
        while (g_variant_iter_next(&artists, "&s", &artist)) state.artists.emplace_back(artist);
      } else if (field == "xesam:trackNumber") {
        if (auto number = integer(value.get())) {
          // Overwrites a number taken from the lower-case key, while that branch only fills an
          // empty one. A 5 here and a "7" there thus give 5 in either order.
          state.track_number = number;
        } else {
          // Called only for its log line: the value is no integer of any kind, so the comparison
          // with "i" fails and the mismatch is reported.
          expect(player, key, value.get(), "i");
        }
      } else if (field == "xesam:tracknumber") {
        // VLC's key, in lower case and as text ("5"); the proper key wins where both are sent.
        if (!expect(player, key, value.get(), "s")) continue;
        const auto number = decimal(g_variant_get_string(value.get(), nullptr));
        if (!number) {
          // Uses the same key as a type mismatch of this field, so the two problems together give
          // one line per player.
          report(player, key,
                 "Ignoring " + std::string(key) + " of the media player " + state.bus_name + ": \"" +
                     g_variant_get_string(value.get(), nullptr) + "\" is not a whole number");
        } else if (!state.track_number) {
          state.track_number = number;
        }
      } else if (field == "mpris:artUrl") {
        if (expect(player, key, value.get(), "s")) state.art_url = g_variant_get_string(value.get(), nullptr);
      }
    }
  }

  // A whole decimal number and nothing else ("7", not "7/12" or "seven").
  static std::optional<std::int64_t> decimal(std::string_view text) {
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character it cannot use, so for "7/12" the end falls short of
    // the text. It also takes no leading space or plus sign, and reports a number too large for 64
    // bits as an error; "-3" is accepted.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return number;
  }

  // Players disagree on the integer type of the track number; any integer will do.
  static std::optional<std::int64_t> integer(GVariant* value) {
    switch (g_variant_classify(value)) {
      case G_VARIANT_CLASS_INT32: return g_variant_get_int32(value);
      case G_VARIANT_CLASS_UINT32: return g_variant_get_uint32(value);
      case G_VARIANT_CLASS_INT64: return g_variant_get_int64(value);
      case G_VARIANT_CLASS_UINT64: return static_cast<std::int64_t>(g_variant_get_uint64(value));
      case G_VARIANT_CLASS_INT16: return g_variant_get_int16(value);
      case G_VARIANT_CLASS_UINT16: return g_variant_get_uint16(value);
      case G_VARIANT_CLASS_BYTE: return g_variant_get_byte(value);
      // Text, floating-point and container values end here and count as no number.
      default: return std::nullopt;
    }
  }

  // True when `value` has the type MPRIS gives `key`; otherwise the field is left
  // empty and one line says so (once per player and field).
  bool expect(Tracked& player, const char* key, GVariant* value, const char* type) {
    // The match is exact, and callers read the value only after it succeeds: the typed getters,
    // such as g_variant_get_string, require a value of their own type.
    if (type_of(value) == type) return true;
    report(player, key,
           "Ignoring " + std::string(key) + " of the media player " + player.state.bus_name + ": it is of type " +
               type_of(value) + ", not " + type);
    return false;
  }

  static void report(Tracked& player, const std::string& problem, const std::string& line) {
    // insert reports true only the first time, so a player repeating a bad value with each track
    // does not fill the log.
    if (player.reported.insert(problem).second) log_error(line);
  }

  void changed() {
    std::function<void()> handler;
    {
      std::lock_guard lock(mutex_);
      // Copied under the lock and run without it: the handler may call players() or on_change(),
      // which take the same mutex and would otherwise deadlock.
      handler = handler_;
    }
    if (handler) handler();
  }

  std::unique_ptr<BusThread> bus_;
  std::vector<guint> subscriptions_;  // bus thread only
  mutable std::mutex mutex_;          // guards the three below
  std::map<std::string, Tracked> players_;
  // A counter, not a time: it is raised before each use, so the first value given out is 1 and 0
  // is never handed to a player.
  std::uint64_t clock_ = 0;
  std::function<void()> handler_;
};

}  // namespace

// These are the D-Bus member names, sent as they stand by call(), so their spelling and capitals
// matter.
std::string_view method_name(PlayerMethod method) {
  switch (method) {
    case PlayerMethod::Play: return "Play";
    case PlayerMethod::Pause: return "Pause";
    case PlayerMethod::Next: return "Next";
    case PlayerMethod::Previous: return "Previous";
    case PlayerMethod::Raise: return "Raise";
  }
  // Reached only by a value that is none of the cases above.
  return "Play";
}

Result<std::unique_ptr<MediaPlayers>> watch_media_players() {
  auto bus = BusThread::start("media players");
  if (!bus) return fail(bus.error());
  // The constructor only queues the first listing on the bus thread, so players() may be empty at
  // first; the handler tells when there is something to read.
  return std::make_unique<MprisPlayers>(std::move(*bus));
}

Result<void> launch_desktop_app(const std::string& desktop_id) {
  // The id includes the suffix, as in "vlc.desktop", whereas the DesktopEntry an MPRIS player
  // reports comes without it.
  glib::Object<GDesktopAppInfo> app(g_desktop_app_info_new(desktop_id.c_str()));
  if (!app) return fail("No desktop file " + desktop_id + " is installed");
  glib::ErrorPtr error;
  // Started with no files and no launch context. Success means the launch was accepted, not that a
  // window is up.
  if (!g_app_info_launch(G_APP_INFO(app.get()), nullptr, nullptr, glib::out(error))) {
    return fail("Cannot start " + desktop_id + ": " + glib::message_or(error, "unknown error"));
  }
  return {};
}

std::optional<std::string> default_audio_player() {
  glib::Object<GAppInfo> app(g_app_info_get_default_for_type("audio/mpeg", FALSE));
  // GIO can describe an application that has no desktop file and so no id; that counts as having
  // no default player.
  if (!app || g_app_info_get_id(app.get()) == nullptr) return std::nullopt;
  // Copied, since the id belongs to the app object, which is released on return. The result has
  // the form launch_desktop_app takes.
  return std::string(g_app_info_get_id(app.get()));
}

}  // namespace platform
