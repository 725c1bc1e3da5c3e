// Saves the preferences in a loop, switching the player each time, until killed: the
// process the crash-safety test kills at random moments. It writes one byte to
// standard output once the first save is done, so the test kills it mid-run.
#include <unistd.h>

#include "src/settings.hpp"

int main() {
  bool told = false;
  for (unsigned long round = 0;; ++round) {
    if (!vellumbar::set_music_app(round % 2 == 0 ? "spotify" : "music")) return 1;
    if (!told) {
      told = ::write(1, "s", 1) == 1;
      if (!told) return 1;
    }
  }
}
