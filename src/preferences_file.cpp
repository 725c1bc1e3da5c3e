// preferences.json: where it lives, its text as written and as read, and the atomic save.
#include <fcntl.h>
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
class PreferencesReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::optional<Preferences> result() const {
    if (!music_app_ || !accessibility_permission_) return std::nullopt;
    return Preferences{*music_app_, *accessibility_permission_};
  }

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
      return music_app_.has_value();
    }
    return scalar();
  }
  bool binary(binary_t&) override { return false; }

  bool start_object(std::size_t) override { return open_container(true); }
  bool end_object() override { return close_container(); }
  bool start_array(std::size_t) override { return open_container(false); }
  bool end_array() override { return close_container(); }

  bool key(string_t& name) override {
    if (depth_ == 1) {
      if (!seen_keys_.insert(name).second) return false;  // a key given twice
      key_ = name;
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool at_field_value() const { return depth_ == 1; }
  bool is_field(std::string_view name) const { return name == "music_app" || name == "accessibility_permission"; }

  // A value of the wrong type under one of the two keys, or a document that is not
  // an object, is an error; values of other keys are ignored.
  bool scalar() const {
    if (depth_ == 0) return false;
    return !(at_field_value() && is_field(key_));
  }
  bool open_container(bool object) {
    if (depth_ == 0 && !object) return false;
    if (at_field_value() && is_field(key_)) return false;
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

// Writes the temporary file and renames it over `target`; the temporary file is
// removed on every failure.
platform::Result<void> replace_file(const std::filesystem::path& target, std::string_view bytes) {
  const std::filesystem::path temporary =
      target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
  FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (file.get() < 0) return platform::fail(describe_errno(errno));

  auto discard = [&](std::string reason) {
    ::unlink(temporary.c_str());
    return platform::fail(std::move(reason));
  };
  if (auto written = write_all(file.get(), bytes); !written) return discard(written.error().text);
  if (::fsync(file.get()) != 0) return discard(describe_errno(errno));
  if (file.close() != 0) return discard(describe_errno(errno));
  if (::rename(temporary.c_str(), target.c_str()) != 0) return discard(describe_errno(errno));

  // The rename itself lasts only once the folder is on disk.
  FileDescriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0 || ::fsync(folder.get()) != 0) return platform::fail(describe_errno(errno));
  return {};
}

// Nothing when the file cannot be opened or read (a folder, no permission, an I/O error).
std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count == 0) return bytes;
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<size_t>(count));
  }
}

}  // namespace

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

std::optional<Preferences> parse_preferences(std::string_view text) {
  PreferencesReader reader;
  if (!platform::json::sax_parse(text, reader, "not a preferences record")) return std::nullopt;
  return reader.result();
}

Preferences load_preferences_from(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / preferences_file_name;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  auto bytes = read_whole_file(path);
  if (!bytes || !is_valid_utf8(*bytes)) return {};
  return parse_preferences(*bytes).value_or(Preferences{});
}

Preferences load_preferences() {
  const auto folder = preferences_folder();
  if (!folder) return {};
  return load_preferences_from(*folder);
}

platform::Result<void> write_preferences_file(const std::filesystem::path& folder, const Preferences& preferences) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) {
    if (auto prepared = platform::prepare_app_data_location(folder); !prepared) return prepared;
  }
  if (::stat(folder.c_str(), &status) != 0 && ::mkdir(folder.c_str(), 0777) != 0) {
    return platform::fail("cannot create the folder " + folder.string() + ": " + describe_errno(errno));
  }
  return replace_file(folder / preferences_file_name, preferences_text(preferences));
}

void Preferences::save_settings() const {
  const auto folder = preferences_folder();
  if (!folder) return;
  if (auto saved = write_preferences_file(*folder, *this); !saved) {
    platform::log_error("Failed to save the preferences to ", (*folder / preferences_file_name).string(), ": ",
                        saved.error());
  }
}

}  // namespace vellumbar
