#pragma once
// A worker of its own for the commands of one outside party (a media player) that must keep
// their order among themselves but must not hold every other in-order command while that
// party is slow to answer. Presses that pile up behind a slow call are merged: a call that
// names a merge group, arriving while the call waiting last (queued, not yet started) is of
// the same group, takes that call's place; the waiting call's caller then gets the answer of
// the call that ran. Only the last waiting call is ever replaced, so calls of other groups
// between them keep their order, and a call already under way is never touched.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/json.hpp"

namespace shell {

class PendingCalls {
 public:
  using Run = std::function<Result<Json>()>;
  using Answer = std::function<void(Result<Json>)>;

  struct Call {
    std::string merge_group;  // empty: never merged
    Run run;
    std::vector<Answer> answers;  // the callers that get this call's answer, oldest first
  };

  // Queues a call; true when it took the place of the call waiting last.
  bool add(std::string merge_group, Run run, Answer answer);
  // Takes out the oldest waiting call (from then on nothing merges into it); nothing when
  // none waits.
  std::optional<Call> take();
  size_t size() const { return calls_.size(); }

 private:
  std::deque<Call> calls_;
};

// A PendingCalls drained by one thread of its own, started on first use and never ended
// (like the in-order worker, it lives until the process ends).
class CallLane {
 public:
  CallLane() = default;
  CallLane(const CallLane&) = delete;
  CallLane& operator=(const CallLane&) = delete;

  void push(std::string merge_group, PendingCalls::Run run, PendingCalls::Answer answer);

 private:
  void work();

  std::mutex mutex_;  // guards pending_, started_
  std::condition_variable ready_;
  PendingCalls pending_;
  bool started_ = false;
};

// The process's lane named `name`, made on first use and never destroyed: a worker may
// still run a call while the process ends.
CallLane& call_lane(std::string_view name);

}  // namespace shell
