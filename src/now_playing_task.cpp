// The now-playing poller on the shell: events go to every window of the application.
#include <thread>

#include "src/now_playing_task.hpp"

#include "src/bridge_records.hpp"
#include "src/now_playing_poller.hpp"

namespace vellumbar {

void run_now_playing_poller(shell::App& app) {
  NowPlayingPoller poller([&app](const Music& music) { return app.emit("music", music_json(music)); },
                          [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); });
  poller.run();
}

}  // namespace vellumbar
