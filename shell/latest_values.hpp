#pragma once
// The newest value of each name that is still on its way, for values where only the
// newest matters (an event whose payload is its current value): a newer value replaces
// one not yet delivered instead of waiting beside it, so however fast they come, at most
// one value per name waits. Any thread.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace shell {

template <class Value>
class LatestValues {
 public:
  // Keeps `value` as the newest for `name`. True when nothing was waiting for it: the
  // caller then arranges one delivery, which takes whatever is newest by then.
  bool put(std::string_view name, Value value) {
    std::lock_guard lock(mutex_);
    auto [slot, added] = waiting_.try_emplace(std::string(name), std::move(value));
    if (!added) slot->second = std::move(value);
    return added;
  }

  // The newest value for `name`, which no longer waits; nothing when none waits.
  std::optional<Value> take(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto found = waiting_.find(name);
    if (found == waiting_.end()) return std::nullopt;
    std::optional<Value> value(std::move(found->second));
    waiting_.erase(found);
    return value;
  }

 private:
  std::mutex mutex_;  // guards waiting_
  std::map<std::string, Value, std::less<>> waiting_;
};

}  // namespace shell
