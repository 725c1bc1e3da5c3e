#pragma once
// For tests of real windows: runs GTK's loop until a condition holds, instead of sleeping.
#include <gtk/gtk.h>

#include <chrono>
#include <functional>

namespace testing_gtk {

// Runs GTK's loop until `done` holds; false when it did not within the bound.
inline bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < deadline) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    if (done()) return true;
    g_usleep(5'000);
  }
  return false;
}

}  // namespace testing_gtk
