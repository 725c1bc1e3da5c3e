// preferences.json: where it lives, its text as written and as read, and the atomic save.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/app_data.hpp"
#include "platform/json/bounded_json.hpp"
#include "platform/log.hpp"
#include "src/settings.hpp"
#include "src/text.hpp"

namespace vellumbar {
namespace {

std::string hyphenate_spaces(std::string_view part) {
  std::string text(part);
  for (char& c : text) {
    if (c == ' ') c = '-';
  }
  return text;
}

// Reads the top-level object event by event, so a duplicate key is seen (a parsed
// object would keep only one) and no document is built from a huge or deep file.
// A refusal leaves its reason, for the one line that tells the user why the file
// was not used.
class PreferencesReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  platform::Result<Preferences> result() const {
    if (!reason_.empty()) return platform::fail(reason_);
    if (!music_app_) return platform::fail("the key \"music_app\" is missing");
    if (!accessibility_permission_) return platform::fail("the key \"accessibility_permission\" is missing");
    return Preferences{*music_app_, *accessibility_permission_};
  }

  bool refused() const { return !reason_.empty(); }

  bool null() override { return scalar(); }
  bool boolean(bool value) override {
    if (at_field_value() && key_ == "accessibility_permission") {
      accessibility_permission_ = value;
      return true;
    }
    return scalar();
  }
  bool number_integer(number_integer_t) override { return scalar(); }
  bool number_unsigned(number_unsigned_t) override { return scalar(); }
  bool number_float(number_float_t, const string_t&) override { return scalar(); }
  bool string(string_t& value) override {
    if (at_field_value() && key_ == "music_app") {
      music_app_ = music_app_from_text(value);
      if (!music_app_) return refuse("\"music_app\" is not one of \"SPOTIFY\", \"MUSIC\", \"UNSET\"");
      return true;
    }
    return scalar();
  }
  bool binary(binary_t&) override { return refuse("binary data"); }

  bool start_object(std::size_t) override { return open_container(true); }
  bool end_object() override { return close_container(); }
  bool start_array(std::size_t) override { return open_container(false); }
  bool end_array() override { return close_container(); }

  bool key(string_t& name) override {
    if (depth_ == 1) {
      if (!seen_keys_.insert(name).second) return refuse("a key is given twice");
      key_ = name;
    }
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    return refuse("not valid JSON (at byte " + std::to_string(position) + ")");
  }

 private:
  bool at_field_value() const { return depth_ == 1; }
  bool is_field(std::string_view name) const { return name == "music_app" || name == "accessibility_permission"; }

  bool refuse(std::string reason) {
    if (reason_.empty()) reason_ = std::move(reason);
    return false;
  }
  std::string wrong_type() const {
    return key_ == "music_app" ? "\"music_app\" is not a string" : "\"accessibility_permission\" is not a boolean";
  }

  // A value of the wrong type under one of the two keys, or a document that is not
  // an object, is an error; values of other keys are ignored.
  bool scalar() {
    if (depth_ == 0) return refuse("not a JSON object");
    if (at_field_value() && is_field(key_)) return refuse(wrong_type());
    return true;
  }
  bool open_container(bool object) {
    if (depth_ == 0 && !object) return refuse("not a JSON object");
    if (at_field_value() && is_field(key_)) return refuse(wrong_type());
    ++depth_;
    return true;
  }
  bool close_container() {
    --depth_;
    return true;
  }

  std::size_t depth_ = 0;
  std::string key_;
  std::set<std::string> seen_keys_;
  std::optional<MusicApp> music_app_;
  std::optional<bool> accessibility_permission_;
  std::string reason_;
};

std::string describe_errno(int error) { return std::strerror(error); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now, reporting the error a deferred write may only show here.
  int close() {
    const int status = ::close(fd_);
    fd_ = -1;
    return status;
  }

 private:
  int fd_;
};

platform::Result<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return platform::fail(describe_errno(errno));
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return {};
}

std::string temporary_name(const std::filesystem::path& target) {
  return "." + target.filename().string() + "." + std::to_string(::getpid()) + ".tmp";
}

// Writes the temporary file and renames it over `target`; the temporary file is
// removed on every failure. It is locked while it is written, so a later start can
// tell a temporary file whose writer died (no lock) from one being written now.
platform::Result<void> replace_file(const std::filesystem::path& target, std::string_view bytes) {
  const std::filesystem::path temporary = target.parent_path() / temporary_name(target);
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (file.get() < 0) return platform::fail(describe_errno(errno));

  auto discard = [&](std::string reason) {
    ::unlink(temporary.c_str());
    return platform::fail(std::move(reason));
  };
  if (::flock(file.get(), LOCK_EX) != 0) return discard(describe_errno(errno));
  if (auto written = write_all(file.get(), bytes); !written) return discard(written.error().text);
  if (::fsync(file.get()) != 0) return discard(describe_errno(errno));
  if (::rename(temporary.c_str(), target.c_str()) != 0) return discard(describe_errno(errno));
  if (file.close() != 0) return platform::fail(describe_errno(errno));

  // The rename itself lasts only once the folder is on disk.
  FileDescriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0 || ::fsync(folder.get()) != 0) return platform::fail(describe_errno(errno));
  return {};
}

// The file a save must replace: preferences.json itself, or, when it is a symbolic
// link (a configuration kept in a dotfile repository), the file the links lead to,
// so the link stays a link. A link that leads to anything but a regular file (or to
// nothing yet) is refused: replacing a device or a FIFO named by a link would reach
// outside the program's folder.
platform::Result<std::filesystem::path> save_target(const std::filesystem::path& path) {
  std::filesystem::path target = path;
  for (int hops = 0;; ++hops) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) {
      if (errno == ENOENT) return target;
      return platform::fail(describe_errno(errno));
    }
    if (!S_ISLNK(status.st_mode)) {
      if (target != path && !S_ISREG(status.st_mode))
        return platform::fail("it is a link to " + target.string() + ", which is not a regular file");
      return target;
    }
    if (hops == 40) return platform::fail(describe_errno(ELOOP));
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(target, error);
    if (error) return platform::fail(error.message());
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

}  // namespace

platform::Result<std::optional<std::string>> read_small_text_file(const std::filesystem::path& path) {
  // Never blocks (a FIFO) and never reads more than the cap (a link to /dev/zero).
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return platform::fail(describe_errno(errno));
  }
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return platform::fail(describe_errno(errno));
  if (!S_ISREG(status.st_mode)) return platform::fail("not a regular file");
  const auto too_large = "larger than " + std::to_string(max_preferences_file_size) + " bytes";
  if (static_cast<std::uintmax_t>(status.st_size) > max_preferences_file_size) return platform::fail(too_large);

  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      return platform::fail(describe_errno(errno));
    }
    bytes.append(buffer, static_cast<size_t>(count));
    if (bytes.size() > max_preferences_file_size) return platform::fail(too_large);  // it grew while read
  }
  if (!is_valid_utf8(bytes)) return platform::fail("not UTF-8 text");
  return std::optional<std::string>(std::move(bytes));
}

FileReading read_preferences_file(const std::filesystem::path& path) {
  auto unreadable = [](std::string reason) { return FileReading{FileReading::State::Unreadable, {}, std::move(reason)}; };
  auto bytes = read_small_text_file(path);
  if (!bytes) return unreadable(bytes.error().text);
  if (!*bytes) return {FileReading::State::Missing, {}, {}};
  auto record = parse_preferences(**bytes);
  if (!record) return unreadable(record.error().text);
  return {FileReading::State::Record, *record, {}};
}

void remove_stale_temporary_files(const std::filesystem::path& folder, std::string_view file_name) {
  const std::string prefix = "." + std::string(file_name) + ".";
  std::error_code error;
  for (std::filesystem::directory_iterator entries(folder, error), end; !error && entries != end;
       entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
    const std::string_view pid(name.data() + prefix.size(), name.size() - prefix.size() - 4);
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string_view::npos) continue;
    // A writer holds its lock until the rename: a file nobody holds is left by a
    // process that died mid-save.
    FileDescriptor file(::open(entries->path().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0 || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
    if (::unlink(entries->path().c_str()) != 0)
      platform::log_error("Failed to remove ", entries->path().string(), ": ", describe_errno(errno));
  }
}

static platform::Result<void> keep_unreadable_file(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return {};  // the save fails on it anyway
  // A hard link keeps the old file under the new name while preferences.json still
  // names it, so the save that follows replaces it in one step as always.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path kept =
        path.string() + ".invalid" + (attempt == 0 ? std::string() : "." + std::to_string(attempt));
    if (::link(path.c_str(), kept.c_str()) == 0) {
      platform::log_error("Kept the unreadable preferences file as ", kept.string());
      return {};
    }
    if (errno == EEXIST) continue;
    if (errno != EPERM && errno != EXDEV && errno != EMLINK && errno != ENOTSUP)
      return platform::fail("cannot keep the unreadable file as " + kept.string() + ": " + describe_errno(errno));
    // A file system without hard links: move it aside (for a moment there is no file).
    if (::rename(path.c_str(), kept.c_str()) != 0)
      return platform::fail("cannot keep the unreadable file as " + kept.string() + ": " + describe_errno(errno));
    platform::log_error("Kept the unreadable preferences file as ", kept.string());
    return {};
  }
  return platform::fail("cannot keep the unreadable file: too many " + path.filename().string() + ".invalid files");
}

std::string_view music_app_text(MusicApp app) {
  switch (app) {
    case MusicApp::SPOTIFY: return "SPOTIFY";
    case MusicApp::MUSIC: return "MUSIC";
    case MusicApp::UNSET: return "UNSET";
  }
  return "UNSET";
}

std::optional<MusicApp> music_app_from_text(std::string_view text) {
  for (MusicApp app : {MusicApp::SPOTIFY, MusicApp::MUSIC, MusicApp::UNSET}) {
    if (music_app_text(app) == text) return app;
  }
  return std::nullopt;
}

std::string project_folder_name(std::string_view qualifier, std::string_view organization,
                                std::string_view application) {
  std::string name;
  for (const std::string& part :
       {std::string(qualifier), hyphenate_spaces(organization), hyphenate_spaces(application)}) {
    if (part.empty()) continue;
    if (!name.empty()) name += '.';
    name += part;
  }
  return name;
}

std::optional<std::filesystem::path> preferences_folder() {
  return platform::app_data_dir(project_folder_name("com", "vellumbar", "Amber Lagoon"));
}

std::string preferences_text(const Preferences& preferences) {
  return std::string("{\n  \"music_app\": \"") + std::string(music_app_text(preferences.music_app)) +
         "\",\n  \"accessibility_permission\": " + (preferences.accessibility_permission ? "true" : "false") + "\n}";
}

platform::Result<Preferences> parse_preferences(std::string_view text) {
  PreferencesReader reader;
  auto parsed = platform::json::sax_parse(text, reader, "not a preferences record");
  if (!parsed && !reader.refused()) return platform::fail(parsed.error());  // refused before the reader saw it (depth)
  return reader.result();
}

Preferences load_preferences_from(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / preferences_file_name;
  FileReading reading = read_preferences_file(path);
  if (reading.state == FileReading::State::Unreadable) {
    platform::log_error("Ignoring the preferences file ", path.string(), ": ", reading.reason,
                        "; using the defaults (the first save keeps it as ", std::string(preferences_file_name),
                        ".invalid)");
  }
  return reading.record;
}

// Neither XDG_CONFIG_HOME nor HOME names a folder and the user database knows no home.
constexpr std::string_view no_folder_reason =
    "there is no folder for them (XDG_CONFIG_HOME and HOME are unset, and the user database has no home for this user)";

Preferences load_preferences() {
  const auto folder = preferences_folder();
  if (!folder) {
    platform::log_error("Cannot read the preferences: ", std::string(no_folder_reason),
                        "; using the defaults, kept in memory only");
    return {};
  }
  remove_stale_temporary_files(*folder);
  return load_preferences_from(*folder);
}

// The folder made when it is missing (its parent is not).
static platform::Result<void> ensure_folder(const std::filesystem::path& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) {
    if (auto prepared = platform::prepare_app_data_location(folder); !prepared) return prepared;
  }
  if (::stat(folder.c_str(), &status) != 0 && ::mkdir(folder.c_str(), 0777) != 0) {
    return platform::fail("cannot create the folder " + folder.string() + ": " + describe_errno(errno));
  }
  return {};
}

platform::Result<void> write_preferences_file(const std::filesystem::path& folder, const Preferences& preferences) {
  if (auto made = ensure_folder(folder); !made) return made;
  auto target = save_target(folder / preferences_file_name);
  if (!target) return platform::fail(target.error());
  // A file the program could not read may be hand-written: it is never replaced
  // without a copy.
  if (read_preferences_file(*target).state == FileReading::State::Unreadable) {
    if (auto kept = keep_unreadable_file(*target); !kept) return kept;
  }
  return replace_file(*target, preferences_text(preferences));
}

platform::Result<void> write_file_in_folder(const std::filesystem::path& folder, std::string_view name,
                                            std::string_view bytes) {
  if (auto made = ensure_folder(folder); !made) return made;
  auto target = save_target(folder / name);
  if (!target) return platform::fail(target.error());
  return replace_file(*target, bytes);
}

platform::Result<void> Preferences::save_settings() const {
  const auto folder = preferences_folder();
  if (!folder) {
    auto failed = platform::fail("Failed to save the preferences: " + std::string(no_folder_reason));
    platform::log_error(failed.error().text);
    return failed;
  }
  auto saved = write_preferences_file(*folder, *this);
  if (!saved) {
    saved = platform::fail("Failed to save the preferences to " + (*folder / preferences_file_name).string() + ": " +
                           saved.error().text);
    platform::log_error(saved.error().text);
  }
  return saved;
}

}  // namespace vellumbar
