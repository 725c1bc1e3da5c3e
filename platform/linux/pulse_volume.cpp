// The default output's volume through libpulse, which speaks to PulseAudio and to PipeWire's
// PulseAudio server alike. libpulse runs on a private GLib context on a thread of its own
// (its callbacks and its reconnection timers never touch the UI thread).
#include <pulse/glib-mainloop.h>
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/linux/context_thread.hpp"
#include "platform/log.hpp"
#include "platform/volume_watch.hpp"

namespace platform {
namespace {

// Waits before connecting again: doubled after each failed attempt, back to the first once connected.
constexpr unsigned first_retry_ms = 250;
constexpr unsigned longest_retry_ms = 8000;

class PulseVolumeWatch final : public VolumeWatch {
 public:
  explicit PulseVolumeWatch(VolumeWatchEvents events)
      : events_(std::move(events)), thread_("vb-volume", [this] { start(); }) {}

  ~PulseVolumeWatch() override {
    thread_.stop([this] {
      drop_context();
      if (mainloop_ != nullptr) pa_glib_mainloop_free(mainloop_);
      mainloop_ = nullptr;
    });
  }

 private:
  void start() {
    mainloop_ = pa_glib_mainloop_new(thread_.context());
    connect();
  }

  void connect() {
    context_ = pa_context_new(pa_glib_mainloop_get_api(mainloop_), "VellumBar");
    if (context_ == nullptr) {
      lost("cannot create a sound-server client");
      return;
    }
    pa_context_set_state_callback(context_, &PulseVolumeWatch::on_state, this);
    pa_context_set_subscribe_callback(context_, &PulseVolumeWatch::on_subscription, this);
    // No autospawn: a desktop without a sound server must not get one started by us.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      lost(pa_strerror(pa_context_errno(context_)));
    }
  }

  void drop_context() {
    if (context_ == nullptr) return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }

  // The server is not there (any more): said once per loss, then tried again after a while.
  void lost(const std::string& reason) {
    if (!said_lost_) {
      log_error(connected_once_ ? "Lost the sound server" : "No sound server", " (", reason,
                "): the volume is not shown until it comes back");
      said_lost_ = true;
    }
    if (retry_pending_) return;
    retry_pending_ = true;
    const unsigned wait = retry_ms_;
    retry_ms_ = std::min(retry_ms_ * 2, longest_retry_ms);
    thread_.after(wait, [this] {
      retry_pending_ = false;
      drop_context();
      connect();
    });
  }

  static void on_state(pa_context* context, void* self) {
    auto* watch = static_cast<PulseVolumeWatch*>(self);
    switch (pa_context_get_state(context)) {
      case PA_CONTEXT_READY:
        watch->ready();
        break;
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED:
        watch->lost(pa_strerror(pa_context_errno(context)));
        break;
      default:
        break;
    }
  }

  void ready() {
    if (said_lost_ && connected_once_) log_line("The sound server is back: following the volume again");
    said_lost_ = false;
    connected_once_ = true;
    retry_ms_ = first_retry_ms;
    events_.connected();
    auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER);
    if (pa_operation* subscribed = pa_context_subscribe(context_, mask, nullptr, nullptr)) pa_operation_unref(subscribed);
    read_default_output();
  }

  static void on_subscription(pa_context*, pa_subscription_event_type_t, uint32_t, void* self) {
    static_cast<PulseVolumeWatch*>(self)->read_default_output();
  }

  // Which output is the default, then its volume: both may have changed with any event.
  void read_default_output() {
    if (pa_operation* asked = pa_context_get_server_info(context_, &PulseVolumeWatch::on_server_info, this)) {
      pa_operation_unref(asked);
    }
  }

  static void on_server_info(pa_context* context, const pa_server_info* info, void* self) {
    auto* watch = static_cast<PulseVolumeWatch*>(self);
    if (context != watch->context_ || info == nullptr || info->default_sink_name == nullptr) return;
    if (pa_operation* asked =
            pa_context_get_sink_info_by_name(context, info->default_sink_name, &PulseVolumeWatch::on_sink_info, self)) {
      pa_operation_unref(asked);
    }
  }

  static void on_sink_info(pa_context* context, const pa_sink_info* info, int end_of_list, void* self) {
    auto* watch = static_cast<PulseVolumeWatch*>(self);
    if (context != watch->context_ || end_of_list != 0 || info == nullptr) return;
    const double average = pa_cvolume_avg(&info->volume);
    watch->events_.reading({.output = info->name,
                            .percent = static_cast<int>(std::lround(average * 100.0 / PA_VOLUME_NORM)),
                            .muted = info->mute != 0});
  }

  VolumeWatchEvents events_;
  pa_glib_mainloop* mainloop_ = nullptr;
  pa_context* context_ = nullptr;
  unsigned retry_ms_ = first_retry_ms;
  bool retry_pending_ = false;
  bool said_lost_ = false;
  bool connected_once_ = false;
  // Last: the thread starts in its constructor and uses the members above.
  ContextThread thread_;
};

}  // namespace

std::unique_ptr<VolumeWatch> watch_output_volume(VolumeWatchEvents events) {
  return std::make_unique<PulseVolumeWatch>(std::move(events));
}

}  // namespace platform
