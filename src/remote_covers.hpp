#pragma once
// Covers on the web, fetched by the core itself so that the pages need no remote images
// and a cover from the web has the same bounds as a local one: at most max_artwork_bytes,
// fetched within remote_cover_time_limit, at most max_artwork_pixels, handed on scaled.
// The fetch runs on a thread of its own, so the player's updates never wait for a server:
// the record goes out without the cover, and again with it once it is there.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/result.hpp"

namespace vellumbar {

inline constexpr std::chrono::milliseconds remote_cover_time_limit{10000};

class RemoteCovers {
 public:
  // Fetches an address's bytes within the bounds (platform::fetch_bounded in the program).
  using Fetch = std::function<platform::Result<std::string>(const std::string& address)>;

  // `on_ready` runs on the fetching thread each time a cover has been fetched (or refused).
  RemoteCovers(Fetch fetch, std::function<void()> on_ready);
  ~RemoteCovers();  // ends the fetching thread once a fetch under way has ended
  RemoteCovers(const RemoteCovers&) = delete;
  RemoteCovers& operator=(const RemoteCovers&) = delete;

  // The data: address of the cover at `address` once fetched ("" when it was refused).
  // Nothing while it is not: it is then the one to fetch next, in place of any other that
  // waited (only the current track's cover matters).
  std::optional<std::string> page_address(std::string_view address);
  // How many fetches were made, for tests.
  std::size_t fetches() const;

 private:
  void run(std::stop_token stop);

  struct Kept {
    std::string address;
    std::string data_address;
  };
  static constexpr std::size_t kept_covers = 4;

  Fetch fetch_;
  std::function<void()> on_ready_;
  mutable std::mutex mutex_;  // guards the members below
  std::condition_variable_any wake_;
  std::deque<Kept> kept_;  // newest first
  std::optional<std::string> wanted_;
  std::string fetching_;
  std::size_t fetches_ = 0;
  std::jthread thread_;  // last: it ends before the members it uses
};

}  // namespace vellumbar
