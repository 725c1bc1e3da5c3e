#pragma once
// A mutual-exclusion lock that serves waiters in arrival order (a ticket lock).
// std::mutex makes no such promise: a thread that unlocks and at once locks again
// usually wins over one that has been waiting, which would let the hover tracker
// starve `hide_notch`.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

namespace vellumbar {

class FifoMutex {
 public:
  void lock() {
    std::unique_lock guard(state_);
    const uint64_t ticket = next_ticket_++;
    turn_changed_.wait(guard, [&] { return now_serving_ == ticket; });
  }

  void unlock() {
    {
      std::lock_guard guard(state_);
      ++now_serving_;
    }
    turn_changed_.notify_all();
  }

  // Threads holding or waiting for the lock.
  uint64_t holders_and_waiters() const {
    std::lock_guard guard(state_);
    return next_ticket_ - now_serving_;
  }

 private:
  mutable std::mutex state_;  // guards the two counters
  std::condition_variable turn_changed_;
  uint64_t next_ticket_ = 0;
  uint64_t now_serving_ = 0;
};

// A value that is reached only through a FifoMutex.
template <class T>
class FifoLocked {
 public:
  explicit FifoLocked(T value) : value_(std::move(value)) {}

  class Guard {
   public:
    explicit Guard(FifoLocked& owner) : owner_(&owner) { owner_->mutex_.lock(); }
    ~Guard() {
      if (owner_) owner_->mutex_.unlock();
    }
    Guard(Guard&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;

    T& operator*() const { return owner_->value_; }
    T* operator->() const { return &owner_->value_; }

   private:
    FifoLocked* owner_;
  };

  // Waits for its turn; the value is free again when the guard goes.
  Guard lock() { return Guard(*this); }

  const FifoMutex& mutex() const { return mutex_; }

 private:
  FifoMutex mutex_;
  T value_;
};

}  // namespace vellumbar
