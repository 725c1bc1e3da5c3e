#pragma once
// Whether the notch is expanded. Only the hover tracker and `hide_notch` touch it;
// the tracker holds it from its decision through its pause, so a waiting
// `hide_notch` goes next.
#include "src/fifo_mutex.hpp"

namespace vellumbar {

// Starts false.
extern FifoLocked<bool> NOTCH_ENLARGED;

}  // namespace vellumbar
