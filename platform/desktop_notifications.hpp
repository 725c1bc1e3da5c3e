#pragma once
// Desktop notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus).
#include <string_view>

#include "platform/result.hpp"

namespace platform {

// Shows one notification in the name of `app_name`, the program's desktop entry
// `desktop_entry` (its icon and settings on the desktop). Waits for the service's answer,
// at most bus_call_timeout: a service that never answers fails the call with a
// ErrorKind::Timeout error instead of holding the caller. The service may be started by
// the bus for the call. Any thread but the UI thread.
Result<void> show_desktop_notification(std::string_view app_name, std::string_view desktop_entry,
                                       std::string_view title, std::string_view body);

}  // namespace platform
