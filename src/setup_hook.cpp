#include "src/setup_hook.hpp"

#include <memory>

#include "platform/desktop_portal.hpp"
#include "platform/display_session.hpp"
#include "platform/log.hpp"
#include "platform/pointer.hpp"
#include "platform/window_behaviour.hpp"
#include "shell/main_thread.hpp"
#include "src/dimensions.hpp"
#include "src/display_options.hpp"
#include "src/hover_tracker.hpp"
#include "src/monitor_board.hpp"
#include "src/overlay_follower.hpp"
#include "src/overlay_monitor.hpp"
#include "src/hover_zones.hpp"
#include "src/notch_expansion.hpp"
#include "src/overlay_hiding.hpp"
#include "src/now_playing_task.hpp"
#include "src/settings.hpp"
#include "src/settings_window.hpp"
#include "src/stoppable_tasks.hpp"
#include "src/tray_menu.hpp"

namespace vellumbar {

namespace {

shell::Result<void> open_setup_window(shell::App& app) {
  shell::WindowOptions options;
  options.label = "setup";
  options.route = "/setup";
  options.title = "Setup";
  options.fullscreen = false;
  options.size = {270, 300};  // created at its size, so the centring holds
  options.center = true;
  auto setup = app.create_window(options);
  if (!setup) return shell::fail(setup.error());
  if (auto sized = setup->set_size({270, 300}); !sized) return sized;
  if (auto handled = setup->on_window_event(setup_window_close_rule(app)); !handled) return handled;
  return setup->set_focus();
}

// The overlay's monitor as the display now has it and the user chose it
// (choose_overlay_monitor); the designed figures when none can be had.
OverlayMonitor overlay_monitor_of(const shell::Window& window, bool built_in_first, const DisplayOptions& options) {
  auto all = window.monitors();
  if (!all) {
    platform::log_line("Failed to get the monitor: ", all.error());
    return {};
  }
  auto primary = window.primary_monitor();
  if (!primary) {
    platform::log_line("Failed to get the monitor: ", primary.error());
    return {};
  }
  return choose_overlay_monitor(*all, *primary, built_in_first, options.show_on, options.monitor)
      .value_or(OverlayMonitor{});
}

// The top centre of the monitor. The window's size is the same for every model, so it is
// placed without waiting for the model.
shell::PhysicalPosition overlay_position(const MonitorArea& monitor) {
  return {monitor.origin_x + overlay_x(monitor.physical_width, Dimensions{}.window_width, monitor.scale),
          monitor.origin_y};
}

// The overlay joins every workspace, casts no shadow, starts centred, stays out of the
// task switcher and takes the focus.
shell::Result<void> set_overlay_behaviour(shell::Window& overlay, void* native) {
  if (auto done = platform::set_collection_behaviour(
          native, platform::can_join_all_spaces | platform::full_screen_auxiliary);
      !done) {
    return done;
  }
  if (auto done = platform::set_has_shadow(native, false); !done) return done;
  if (auto done = platform::center_window(native); !done) return done;
  // Without it the overlay still works; it only shows up where the user switches tasks.
  (void)platform::set_activation_policy(native, platform::ActivationPolicy::Prohibited);
  return overlay.set_focus();
}

// Until the accessibility permission is recorded, the set-up window asks for it.
shell::Result<void> open_setup_window_on_first_run(shell::App& app) {
  if (PREFERENCES.copy().accessibility_permission) return {};
  return open_setup_window(app);
}

// At the top centre of the monitor: pinned there where the compositor places windows,
// moved there everywhere else.
shell::Result<void> move_overlay_to(shell::Window& overlay, void* native, const OverlayMonitor& monitor) {
  auto pinned = platform::pin_to_top_centre(native, monitor.name);
  if (pinned || pinned.error().kind != platform::ErrorKind::NotSupported) return pinned;
  return overlay.set_position(overlay_position(monitor.area));
}

// The overlay over the top centre of its monitor, at the notch's window size, above the
// menu bar.
shell::Result<void> place_overlay(shell::Window& overlay, void* native, const OverlayMonitor& monitor) {
  if (auto done = move_overlay_to(overlay, native, monitor); !done) return done;
  const Dimensions dimensions;
  if (auto done = overlay.set_size({dimensions.window_width, dimensions.window_height}); !done) {
    return done;
  }
  return platform::set_window_level(native, platform::main_menu_window_level + 1);
}

void start_now_playing_poller(shell::App app) {
  // The application handle is a copyable pointer to the running application.
  background_tasks().start([app](std::stop_token stop) mutable { run_now_playing_poller(app, stop); });
}

// Light and dark as the desktop prefers. Connecting to the bus may wait, so it is done
// off the UI thread.
void follow_desktop_appearance() {
  shell::spawn([] {
    if (auto followed = platform::follow_desktop_colour_scheme(); !followed) {
      platform::log_error("Not following the desktop's colour scheme: ", followed.error());
    }
  });
}

// Where the desktop shows the program the pointer only over its own windows, the tracker
// reads it from the overlay's events, and the overlay takes the pointer over the notch's
// zone even while collapsed, so that the pointer's arrival there is seen at all.
std::function<platform::Result<std::unique_ptr<platform::PointerReader>>()> overlay_pointer(
    shell::App app, const HoverZones& zones, NotchOutputs outputs) {
  return [app, zones, outputs]() mutable -> platform::Result<std::unique_ptr<platform::PointerReader>> {
    auto reader = shell::run_on_main([&]() -> platform::Result<std::unique_ptr<platform::PointerReader>> {
      auto overlay = app.get_window("main");
      if (!overlay) return platform::fail("the \"main\" window does not exist");
      auto native = overlay->native_window();
      if (!native) return platform::fail(native.error());
      return platform::create_window_pointer_reader(*native);
    });
    if (!reader) return reader;
    const Dimensions dimensions;
    set_overlay_input({.collapsed = notch_zone_in_window(zones, dimensions.window_width),
                       .expanded = panel_zone_in_window(zones, dimensions.window_width)});
    // Nothing has expanded the notch before its tracker runs.
    outputs.set_clickable(false);
    return reader;
  };
}

// Click-through until the pointer reaches the notch, then the tracker on a background
// thread. Its zones' sizes follow the machine's model, which the tracker waits for there.
void start_hover_tracker(shell::App& app, shell::Window& overlay, std::shared_ptr<const MonitorBoard> monitor,
                         bool pointer_only_over_overlay) {
  // A failure here is not fatal.
  (void)overlay.set_ignore_cursor_events(true);

  background_tasks().start([app, monitor = std::move(monitor), outputs = notch_outputs(app),
                            pointer_only_over_overlay](std::stop_token stop) {
    const auto model = machine_model().wait(stop);
    if (!model) return;
    const Dimensions dimensions = Dimensions::for_model(*model);
    HoverTrackerStart tracker{
        .zones = {.notch_width = dimensions.notch_width,
                  .notch_height = dimensions.notch_height,
                  .focused_width = dimensions.focused_width,
                  .focused_height = dimensions.focused_height},
        .monitor = monitor,
        .permission_recorded = [] { return PREFERENCES.copy().accessibility_permission; },
        .outputs = outputs,
    };
    if (pointer_only_over_overlay) tracker.open_pointer = overlay_pointer(app, tracker.zones, outputs);
    run_hover_tracker(tracker, stop);
  });
}

// The overlay follows its monitor and the display options (OverlayFollower): when the
// monitor is resized, moved, rescaled or replaced while the program runs (or the chosen one
// comes back), or the user chooses another, it moves to the top centre of the one it now
// belongs on and the tracker's zones go with it. Runs on the main thread.
void follow_overlay_monitor(shell::App& app, shell::Window overlay, std::shared_ptr<MonitorBoard> board,
                            OverlayMonitor placed, bool built_in_first) {
  auto follower = std::make_shared<OverlayFollower>(
      overlay, std::move(board), std::move(placed),
      [overlay, built_in_first](const DisplayOptions& options) {
        return overlay_monitor_of(overlay, built_in_first, options);
      },
      [overlay](const OverlayMonitor& monitor) mutable -> shell::Result<void> {
        auto native = overlay.native_window();
        if (!native) return shell::fail(native.error());
        return move_overlay_to(overlay, *native, monitor);
      });
  auto followed = app.on_monitors_changed([follower] { follower->follow(DISPLAY_OPTIONS.copy()); });
  if (!followed) platform::log_error("Not following monitor changes: ", followed.error());
  // A choice made in the settings window arrives on the command worker.
  DISPLAY_OPTIONS.on_change([follower](const DisplayOptions& options) {
    shell::post_to_main([follower, options] { follower->follow(options); });
  });
  // The full-screen watch starts when the option is on from the start.
  follower->follow(DISPLAY_OPTIONS.copy());
}

}  // namespace

shell::Result<void> setup(shell::App& app) {
  // The model is read while the overlay is set up; the pages and the hover tracker wait for
  // it off the UI thread. Not earlier: a program that cannot open its display starts no child.
  machine_model().start();

  if (auto tray = build_tray(app); !tray) return tray;

  auto overlay = app.get_window("main");
  if (!overlay) return shell::fail("the \"main\" window does not exist");
  auto native = overlay->native_window();
  if (!native) return shell::fail(native.error());

  if (auto done = set_overlay_behaviour(*overlay, *native); !done) return done;
  if (auto done = open_setup_window_on_first_run(app); !done) return done;

  const bool built_in_first = platform::current_display_backend() == platform::DisplayBackend::Wayland;
  const OverlayMonitor monitor = overlay_monitor_of(*overlay, built_in_first, DISPLAY_OPTIONS.copy());
  if (auto done = place_overlay(*overlay, *native, monitor); !done) return done;

  start_now_playing_poller(app);
  follow_desktop_appearance();
  auto board = std::make_shared<MonitorBoard>(monitor.area);
  if (auto done = follow_overlay_page(app, *overlay); !done) return done;
  start_hover_tracker(app, *overlay, board, platform::pointer_seen_only_over_own_windows());
  follow_overlay_monitor(app, *overlay, std::move(board), monitor, built_in_first);
  hide_overlay_while_screen_unseen(app);
  return {};
}

}  // namespace vellumbar
