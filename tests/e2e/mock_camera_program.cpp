// The program exactly as shipped, but its pages see WebKit's generated camera instead of a
// device: the mirror tab is tested with a picture on machines without a camera.
#include "src/app.hpp"

int main() {
  return vellumbar::run([](shell::AppConfig& config) { config.mock_capture_devices = true; });
}
