// Accessibility trust on Linux/X11.
#include "platform/accessibility.hpp"

namespace platform {

// X11 lets any client read the pointer and post XTest input: there is nothing to grant.
bool is_accessibility_trusted(bool /*prompt*/) { return true; }

}  // namespace platform
