// The now-playing poller on the shell: events go to every window of the application, and
// the last record also to each page that starts listening later, since an unchanged track
// is never sent again.
#include "src/now_playing_task.hpp"

#include "src/bridge_records.hpp"
#include "src/music_backend.hpp"

namespace vellumbar {

void run_now_playing_poller(shell::App& app, std::stop_token stop) {
  music_backend().report_now_playing(
      [app](const Music& music) mutable { return app.emit_and_keep("music", music_json(music)); }, stop);
}

}  // namespace vellumbar
