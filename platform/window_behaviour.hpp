#pragma once
// How the notch overlay behaves among the desktop's windows: on which workspaces it
// shows, what it stacks above, whether it has a frame or a shadow, and whether it
// ever takes the keyboard focus. Described in AppKit's vocabulary (collection
// behaviour, shadow, centre, window level, activation policy); each backend makes
// each operation real or says that it cannot.
//
// Every operation takes the native toplevel as the shell hands it out (a GtkWindow*
// on Linux) and runs on the main thread. On Linux each operation has an X11 and a Wayland
// form, chosen by the display the window is on. Settings made before the window is mapped
// take effect when it maps; on a mapped window they take effect at once.
#include <cstdint>
#include <string>

#include "platform/result.hpp"

namespace platform {

// Collection-behaviour flags.
inline constexpr uint32_t can_join_all_spaces = 1u << 0;
inline constexpr uint32_t full_screen_auxiliary = 1u << 8;

// Platform-specific (X11): can_join_all_spaces makes the window sticky: on every
// workspace (_NET_WM_STATE_STICKY, _NET_WM_DESKTOP 0xFFFFFFFF). full_screen_auxiliary
// keeps it above every window, a focused full-screen one included: EWMH window managers
// stack that above any layer a client may ask for, so the window becomes override-redirect
// (outside the window manager's stacking, on every workspace, never focused by it; a
// mapped window is withdrawn and mapped again for that) and raises itself again whenever
// another top-level window is mapped or restacked over it. Without the flag it is managed
// again. Other flags fail.
// Platform-specific (Wayland): full_screen_auxiliary makes the window a layer surface on the
// overlay layer (the layer shell), which the compositor keeps above full-screen windows and
// on every workspace, with no exclusive zone and no frame; a shown window is hidden and shown
// again for that. A layer surface cannot become a toplevel again, and a toplevel cannot be on
// every workspace: both are not supported.
Result<void> set_collection_behaviour(void* native_window, uint32_t flags);

// Platform-specific (X11): the window manager draws no shadow on an undecorated
// window; without a shadow the window also draws none itself (no client-side
// decoration shadow) and announces no frame extents (_GTK_FRAME_EXTENTS).
// Platform-specific (Wayland): the window draws no shadow itself; the compositor draws none.
Result<void> set_has_shadow(void* native_window, bool has_shadow);

// Centres the window on the monitor that holds it.
// Platform-specific (Wayland): a layer surface is centred by dropping its anchors; the
// compositor places a toplevel itself, so that is not supported.
Result<void> center_window(void* native_window);

// Platform-specific (Wayland): keeps a layer surface at the top centre of the monitor named
// `monitor_name` (its connector, e.g. "eDP-1"; empty or unknown: the compositor's choice),
// anchored to the top edge alone, which the compositor keeps centred across it. Not
// supported on X11, where the caller places the window by its position.
Result<void> pin_to_top_centre(void* native_window, const std::string& monitor_name);

// Shows or hides the window (maps or unmaps it) without closing it; its page keeps running.
// Showing a shown window, or hiding a hidden one, does nothing.
Result<void> set_window_shown(void* native_window, bool shown);

// AppKit's window levels: normal 0, floating 3, main menu 24, status 25.
inline constexpr int normal_window_level = 0;
inline constexpr int main_menu_window_level = 24;

// Platform-specific (X11): a level above normal keeps the window above others
// (_NET_WM_STATE_ABOVE); from the main-menu level up the window is also typed as a
// panel (_NET_WM_WINDOW_TYPE_DOCK), the layer the desktop's own panels and menu
// bars live in, and it is raised to the top of that layer. Levels below normal keep
// it below (_NET_WM_STATE_BELOW).
// Platform-specific (Wayland): on a layer surface, from the main-menu level up the overlay
// layer, above normal the top layer, normal the bottom layer, below normal the background.
// A toplevel has no level: anything but normal is not supported.
Result<void> set_window_level(void* native_window, int level);

enum class ActivationPolicy { Regular, Accessory, Prohibited };

// Platform-specific (X11): there is no application-wide policy, so it applies to the
// given window. Prohibited: never given the keyboard focus (WM_HINTS input false, not
// focused when mapped) and left out of task bars and pagers. Accessory: left out of
// task bars and pagers, focusable. Regular: undoes both.
// Platform-specific (Wayland): a layer surface never takes the keyboard when Prohibited, and
// takes it when clicked otherwise. A toplevel is always focusable and listed: only Regular
// is supported.
Result<void> set_activation_policy(void* native_window, ActivationPolicy policy);

}  // namespace platform
