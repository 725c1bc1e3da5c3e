// How the application ends when its session does: a signal (logout, Ctrl+C), the display
// or the session bus going away. Each ends it as App::exit does, so children are stopped
// and the run's folders removed, and what was lost is said in one line first.
#include "shell/gtk/session_end.hpp"

#include <glib-unix.h>
#include <signal.h>

#include "platform/app_instance.hpp"
#include "platform/bus_watch.hpp"
#include "platform/display_loss.hpp"
#include "platform/log.hpp"

namespace shell {
namespace {

gboolean on_end_signal(gpointer data) {
  // Handled in the loop (g_unix_signal_add), not in a raw handler: ending does file work.
  static_cast<AppState*>(data)->app.exit(0);
}

}  // namespace

void end_with_the_session(AppState& state) {
  g_unix_signal_add(SIGTERM, on_end_signal, &state);
  g_unix_signal_add(SIGINT, on_end_signal, &state);
  platform::on_display_lost([&state](const std::string& reason) {
    platform::log_error("Lost the display (", reason, "); ending");
    state.app.exit(1);
  });
  platform::watch_session_bus([&state](const std::string& reason) {
    platform::log_error("Lost the session bus (", reason, "); ending");
    state.app.exit(1);
  });
}

Result<bool> claim_single_instance(AppState& state, std::function<void(App&)> on_activate) {
  const std::string& name = state.config.identifier;
  auto claim = platform::claim_instance_name(name, [&state, on_activate = std::move(on_activate)] {
    on_activate(state.app);
  });
  if (!claim) {
    platform::log_error("Cannot make sure that only one ", state.config.product_name, " runs (", claim.error(),
                        "); starting anyway");
    return true;
  }
  if (claim->held) {
    state.instance_name = std::move(claim->held);
    return true;
  }
  if (!claim->activated)
    return fail(platform::with_context(state.config.product_name + " is already running (" + name +
                                           " on the session bus) and cannot be asked to come forward: ",
                                       claim->activated.error()));
  platform::log_line(state.config.product_name, " is already running (", name,
                     " on the session bus); asked it to come forward");
  return false;
}

}  // namespace shell
