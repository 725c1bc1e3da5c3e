#include "src/overlay_hiding.hpp"

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/log.hpp"
#include "platform/screen_visibility.hpp"
#include "shell/main_thread.hpp"
#include "src/notch_expansion.hpp"

namespace vellumbar {

namespace {

std::mutex reasons_mutex;  // guards running_reasons
OverlayHideReasons running_reasons;
std::atomic<bool> hidden_now{false};

}  // namespace

std::optional<bool> OverlayHideReasons::set(OverlayHideReason reason, bool holds) {
  const bool before = reasons_.any();
  reasons_.set(static_cast<std::size_t>(reason), holds);
  if (reasons_.any() == before) return std::nullopt;
  return reasons_.any();
}

bool overlay_hidden() { return hidden_now.load(); }

std::optional<bool> record_overlay_hide_reason(OverlayHideReason reason, bool holds) {
  std::lock_guard lock(reasons_mutex);
  const auto turned = running_reasons.set(reason, holds);
  // Set under the lock, so two changes racing leave the flag as the last one decided.
  if (turned) hidden_now = *turned;
  return turned;
}

void set_overlay_hidden(shell::App app, OverlayHideReason reason, bool holds) {
  const auto turned = record_overlay_hide_reason(reason, holds);
  if (!turned) return;
  const bool hidden = *turned;
  // The tracker sees the flag at its next cycle and expands nothing; an open panel is closed
  // now, so every page hears "notch_hovered" false before the window goes.
  if (hidden) shell::spawn([app]() mutable { hide_notch(app); });
  shell::post_to_main([app, hidden]() mutable {
    // A newer change may have turned it back since this was queued.
    if (overlay_hidden() != hidden) return;
    auto overlay = app.get_window("main");
    if (!overlay) return;
    if (auto done = overlay->set_visible(!hidden); !done) {
      platform::log_error("The overlay could not be ", hidden ? "hidden" : "shown again", ": ", done.error());
    }
  });
}

void hide_overlay_while_screen_unseen(shell::App app) {
  auto unseen = std::make_shared<platform::ScreenUnseen>();
  auto report = [app, unseen](platform::ScreenSource source, bool state) {
    if (auto turned = unseen->report(source, state)) {
      set_overlay_hidden(app, OverlayHideReason::ScreenUnseen, *turned);
    }
  };
  auto blanking = platform::follow_server_blanking(
      [report](bool blanked) { report(platform::ScreenSource::ServerBlanking, blanked); });
  if (!blanking && blanking.error().kind != platform::ErrorKind::NotSupported) {
    platform::log_error("Not following the screen's blanking: ", blanking.error());
  }
  shell::spawn([report] {
    if (auto followed = platform::follow_screen_sources_on_buses(report); !followed) {
      platform::log_error("Not following the screen's lock: ", followed.error());
    }
  });
}

}  // namespace vellumbar
