/*
 * Hands out web covers as data addresses without making the caller wait for a server. page_address
 * answers from kept_ or leaves the address in the single slot wanted_. The worker in run takes it,
 * fetches and converts it with mutex_ released, stores the outcome and, unless it is stopping,
 * calls on_ready_, so that asking again can find the entry.
 */
#include "src/remote_covers.hpp"

#include <algorithm>

#include "platform/log.hpp"
#include "platform/thread_name.hpp"
#include "src/artwork.hpp"

namespace vellumbar {

RemoteCovers::RemoteCovers(Fetch fetch, std::function<void()> on_ready)
    : fetch_(std::move(fetch)), on_ready_(std::move(on_ready)), thread_([this](std::stop_token stop) { run(stop); }) {}

RemoteCovers::~RemoteCovers() {
  thread_.request_stop();
  wake_.notify_all();
}

std::optional<std::string> RemoteCovers::page_address(std::string_view address) {
  std::lock_guard lock(mutex_);
  auto kept = std::ranges::find(kept_, address, &Kept::address);
  if (kept != kept_.end()) return kept->data_address;
  // Wanting the address already under way would fetch it twice.
  if (fetching_ != address) {
    wanted_ = std::string(address);
    wake_.notify_all();
  }
  return std::nullopt;
}

std::size_t RemoteCovers::fetches() const {
  std::lock_guard lock(mutex_);
  return fetches_;
}

void RemoteCovers::run(std::stop_token stop) {
  platform::name_this_thread("remote covers");
  while (true) {
    std::string address;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [&] { return wanted_.has_value(); })) return;
      address = std::move(*wanted_);
      wanted_.reset();
      fetching_ = address;
      ++fetches_;
    }
    auto bytes = fetch_(address);
    auto data = bytes ? image_as_data_address(*bytes) : platform::Result<std::string>(platform::fail(bytes.error()));
    if (!data) platform::log_error("Not showing the artwork ", address, ": ", data.error().text);
    {
      std::lock_guard lock(mutex_);
      fetching_.clear();
      // A refusal is kept as an empty string, so it is not retried until four newer outcomes push
      // it out.
      kept_.push_front({address, data ? std::move(*data) : std::string()});
      if (kept_.size() > kept_covers) kept_.pop_back();
    }
    if (stop.stop_requested()) return;
    on_ready_();
  }
}

}  // namespace vellumbar
