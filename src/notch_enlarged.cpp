/*
 * Defines the process-wide flag and the lock around it.
 */
#include "src/notch_enlarged.hpp"

namespace vellumbar {

FifoLocked<bool> NOTCH_ENLARGED{false};

}  // namespace vellumbar
