#pragma once
// Native operations on one window, shared by the Window handle and the pages' window
// operations. Main thread only.
#include <optional>
#include <vector>

#include "shell/gtk/app_state.hpp"

namespace shell::window_ops {

double scale_factor(WindowHost& host);
// Both refuse numbers the windowing system does not accept (shell/window_limits.hpp).
Result<void> set_size(WindowHost& host, LogicalSize size);
Result<void> set_position(WindowHost& host, PhysicalPosition position);
std::optional<Monitor> current_monitor(WindowHost& host);
std::optional<Monitor> primary_monitor(WindowHost& host);
std::vector<Monitor> monitors(WindowHost& host);
void set_ignore_cursor_events(WindowHost& host, bool ignore);
void set_input_area(WindowHost& host, LogicalRect area);
void set_focus(WindowHost& host);
// Both fail as not supported on Wayland, where the compositor places windows.
Result<void> center(WindowHost& host);
Result<void> start_dragging(WindowHost& host);

PhysicalSize inner_size(WindowHost& host);
PhysicalSize outer_size(WindowHost& host);
// Not supported on Wayland, which tells a program nothing of where its windows are.
Result<PhysicalPosition> inner_position(WindowHost& host);
Result<PhysicalPosition> outer_position(WindowHost& host);

Json to_json(const Monitor& monitor);
Json to_json(PhysicalSize size);
Json to_json(PhysicalPosition position);

}  // namespace shell::window_ops
