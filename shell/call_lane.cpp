/*
 * Runs each named lane's calls one at a time on that lane's own thread. A push stores the call
 * under the lane's lock; the worker takes the oldest, then runs and answers it unlocked, so calls
 * can queue and merge meanwhile. Lanes are found by name under a separate lock.
 */
#include "shell/call_lane.hpp"

#include <map>
#include <thread>

#include "shell/work_queue.hpp"

namespace shell {

bool PendingCalls::add(std::string merge_group, Run run, Answer answer) {
  // With one play_pause call waiting, a second leaves a single entry holding the newer run and
  // both answers; an unrelated call queued between them keeps them apart.
  if (!merge_group.empty() && !calls_.empty() && calls_.back().merge_group == merge_group) {
    calls_.back().run = std::move(run);
    calls_.back().answers.push_back(std::move(answer));
    return true;
  }
  calls_.push_back(Call{.merge_group = std::move(merge_group), .run = std::move(run), .answers = {}});
  calls_.back().answers.push_back(std::move(answer));
  return false;
}

std::optional<PendingCalls::Call> PendingCalls::take() {
  if (calls_.empty()) return std::nullopt;
  auto call = std::move(calls_.front());
  calls_.pop_front();
  return call;
}

void CallLane::push(std::string merge_group, PendingCalls::Run run, PendingCalls::Answer answer) {
  {
    std::lock_guard lock(mutex_);
    pending_.add(std::move(merge_group), std::move(run), std::move(answer));
    if (!started_) {
      started_ = true;
      std::thread([this] { work(); }).detach();
    }
  }
  ready_.notify_one();
}

void CallLane::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ready_.wait(lock, [this] { return pending_.size() > 0; });
    auto call = pending_.take();
    lock.unlock();
    run_logged([&call] {
      auto result = call->run();
      for (auto& answer : call->answers) answer(result);
    });
    call.reset();  // its captures are released outside the lock too
    lock.lock();
  }
}

CallLane& call_lane(std::string_view name) {
  static std::mutex mutex;  // guards lanes
  static auto* lanes = new std::map<std::string, CallLane, std::less<>>;
  std::lock_guard lock(mutex);
  auto found = lanes->find(name);
  // Built inside its map node, since a lane cannot be copied or moved; the returned reference
  // stays valid as other lanes are added.
  if (found == lanes->end()) found = lanes->try_emplace(std::string(name)).first;
  return found->second;
}

}  // namespace shell
