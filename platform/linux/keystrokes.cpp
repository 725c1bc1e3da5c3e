// Synthetic key events on X11 through the XTest extension; none under a Wayland compositor.
#include "platform/keystrokes.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/log.hpp"

namespace platform {
namespace {

// Latin-1 characters share their keysym with their code point; the rest use the
// Unicode keysym range.
KeySym keysym_for(char32_t character) {
  if ((character >= 0x20 && character <= 0x7e) || (character >= 0xa0 && character <= 0xff)) return character;
  return 0x01000000 | character;
}

std::string describe(char32_t character) {
  if (character >= 0x20 && character <= 0x7e) return std::string("'") + static_cast<char>(character) + "'";
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
  return text;
}

class XTestKeystrokeSimulator final : public KeystrokeSimulator {
 public:
  explicit XTestKeystrokeSimulator(Display* display) : display_(display) {}
  ~XTestKeystrokeSimulator() override { XCloseDisplay(display_); }

  Result<void> key_down(Modifier modifier) override { return post_modifier(modifier, true); }
  Result<void> key_up(Modifier modifier) override { return post_modifier(modifier, false); }

  Result<void> click_key(NamedKey key) override {
    const KeySym keysym = key == NamedKey::Print ? XK_Print : NoSymbol;
    const KeyCode keycode = XKeysymToKeycode(display_, keysym);
    if (keycode == 0) return fail("The keyboard map has no Print key");
    if (auto down = post(keycode, true); !down) return down;
    return post(keycode, false);
  }

  Result<void> click_character(char32_t character) override {
    auto keycode = keycode_typing(character);
    if (!keycode) return fail(keycode.error());
    if (auto down = post(*keycode, true); !down) return down;
    return post(*keycode, false);
  }

 private:
  Result<void> post_modifier(Modifier modifier, bool press) {
    // Command is the Super (logo) key on X11.
    const KeySym keysym = modifier == Modifier::Command ? XK_Super_L : XK_Shift_L;
    const KeyCode keycode = XKeysymToKeycode(display_, keysym);
    if (keycode == 0) {
      return fail(std::string("The keyboard map has no ") + (modifier == Modifier::Command ? "Super_L" : "Shift_L") + " key");
    }
    return post(keycode, press);
  }

  // The key whose unshifted or shifted symbol (first group) is `character`, read from
  // the current keyboard map.
  Result<KeyCode> keycode_typing(char32_t character) {
    const KeySym wanted = keysym_for(character);
    auto types_it = [&](KeyCode keycode) {
      return XkbKeycodeToKeysym(display_, keycode, 0, 0) == wanted ||
             XkbKeycodeToKeysym(display_, keycode, 0, 1) == wanted;
    };
    const KeyCode preferred = XKeysymToKeycode(display_, wanted);
    if (preferred != 0 && types_it(preferred)) return preferred;
    int min_keycode = 0;
    int max_keycode = 0;
    XDisplayKeycodes(display_, &min_keycode, &max_keycode);
    for (int keycode = min_keycode; keycode <= max_keycode; ++keycode) {
      if (types_it(static_cast<KeyCode>(keycode))) return static_cast<KeyCode>(keycode);
    }
    return fail("No key types " + describe(character) + " in the current keyboard layout");
  }

  Result<void> post(KeyCode keycode, bool press) {
    if (!XTestFakeKeyEvent(display_, keycode, press ? True : False, CurrentTime)) {
      return fail(std::string("The X server refused the key ") + (press ? "press" : "release") + " event for keycode " +
                  std::to_string(keycode));
    }
    // Each event reaches the server before the next is built, so a later failure
    // never strands an earlier press in the client's queue.
    XSync(display_, False);
    return {};
  }

  Display* display_;
};

bool under_wayland_compositor() {
  const char* session = std::getenv("XDG_SESSION_TYPE");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (session && std::string_view(session) == "wayland") || (wayland && *wayland);
}

}  // namespace

Result<std::unique_ptr<KeystrokeSimulator>> create_keystroke_simulator() {
  // Under a Wayland compositor there is no XTest that reaches it: XWayland's posts key events
  // to X programs only, never to the compositor's own shortcuts.
  if (under_wayland_compositor()) {
    static std::once_flag said;
    std::call_once(said, [] {
      log_error("Key events cannot be posted: the desktop runs a Wayland compositor, which lets no program "
                "press keys for another (there is no XTest)");
    });
    return not_supported("Wayland lets no program press keys for another (there is no XTest)");
  }
  const char* name = std::getenv("DISPLAY");
  const std::string display_name = name != nullptr ? name : "";
  // A connection of its own for each simulator, which the command that made it uses on its own
  // worker thread and then closes: Xlib is used from GTK's thread, the pointer reader's and the
  // keystroke posters', each on its own connection, never one connection from two threads, so
  // Xlib's per-display locking (XInitThreads) is not needed.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return fail("Cannot open the X display \"" + display_name + "\"");
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    XCloseDisplay(display);
    return fail("The X display \"" + display_name + "\" has no XTest extension");
  }
  return std::make_unique<XTestKeystrokeSimulator>(display);
}

}  // namespace platform
